#include "PhoneWiring.h"

#include <QPointer>

#include "quillaro/shell/CuelineApp.h"
#include "quillaro/shell/MainWindow.h"

namespace quillaro {

std::unique_ptr<PhoneLink> makePhoneLink(PhoneLink::Services services) {
    return std::make_unique<PhoneLink>(std::move(services));
}

void startPhoneLink(CuelineApp& app, MainWindow& window) {
    QPointer<PhoneLink> phone(&app.phone());
    QObject::connect(&window, &MainWindow::firstShown, &window, [phone] {
        if (phone && !phone->peers().all.empty()) phone->start();
    });
}

}  // namespace quillaro
