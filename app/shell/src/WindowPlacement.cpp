#include "WindowPlacement.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

#include "quillaro/platform/Error.h"
#include "quillaro/platform/UserDefaults.h"

namespace quillaro {

namespace {
constexpr std::string_view geometryKey = "mainWindowGeometry";
}  // namespace

void keepWindowPlacement(QWidget& window, UserDefaults& defaults) {
    if (const auto stored = defaults.stringValue(geometryKey))
        // Qt moves a frame whose screen is gone onto one that is there.
        window.restoreGeometry(QByteArray::fromBase64(QByteArray::fromStdString(*stored)));
    const QPointer<QWidget> kept(&window);
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, &window, [kept, &defaults] {
        if (!kept) return;
        try {
            defaults.set(geometryKey, kept->saveGeometry().toBase64().toStdString());
        } catch (const Error&) {
            // An unwritable settings file keeps the last placement; the program still ends.
        }
    });
}

}  // namespace quillaro
