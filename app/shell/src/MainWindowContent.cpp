#include "quillaro/shell/MainWindowContent.h"

#include <QIcon>
#include <QTimer>

#include "quillaro/shell/CuelineApp.h"
#include "quillaro/shell/MainWindow.h"
#include "quillaro/shell/MenuActions.h"

namespace quillaro {

std::unique_ptr<MainWindow> makeMainWindow(CuelineApp& app) {
    auto window = std::make_unique<MainWindow>();
    window->setWindowIcon(QIcon(QStringLiteral(":/quillaro/com.tovanely.Quillaro.svg")));
    window->setMenuBar(new MenuBar(menuActions(app, *window), {}, window.get()));
    QPointer<CuelineApp> target = &app;
    // The launch work runs once the window is on screen, after the first paint.
    QObject::connect(window.get(), &MainWindow::firstShown, window.get(), [target] {
        QTimer::singleShot(0, target, [target] {
            if (target) target->launchTask();
        });
    });
    return window;
}

}  // namespace quillaro
