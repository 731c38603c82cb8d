/*
 * Folds the signals Qt sends as screens come, go or change their geometry into one
 * screensChanged(). Each of them runs changed(), which posts one queued call and ignores further
 * signals until the event loop has run it.
 */
#include "quillaro/display/ScreenChanges.h"

#include <QGuiApplication>
#include <QScreen>

namespace quillaro {

ScreenChanges::ScreenChanges(QObject* parent) : QObject(parent) {
    auto* app = qGuiApp;
    if (!app) return;  // no screens to watch without a GUI application
    connect(app, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
        watch(screen);
        changed();
    });
    connect(app, &QGuiApplication::screenRemoved, this, &ScreenChanges::changed);
    connect(app, &QGuiApplication::primaryScreenChanged, this, &ScreenChanges::changed);
    for (QScreen* screen : QGuiApplication::screens()) watch(screen);
}

void ScreenChanges::watch(QScreen* screen) {
    connect(screen, &QScreen::geometryChanged, this, &ScreenChanges::changed);
    connect(screen, &QScreen::availableGeometryChanged, this, &ScreenChanges::changed);
}

void ScreenChanges::changed() {
    if (pending_) return;
    pending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the emit, so a change that a receiver sets off posts a new call
            // instead of being dropped.
            pending_ = false;
            emit screensChanged();
        },
        Qt::QueuedConnection);
}

}  // namespace quillaro
