#include "FfmpegAfterFirstPaint.h"

#include <QEvent>
#include <QThreadPool>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "quillaro/ffmpeg/FfmpegLibraries.h"

namespace quillaro {
namespace {

// Sees the window's first exposure; the paint it brings is done by the time the queued call runs.
class FirstExposure final : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                QThreadPool::globalInstance()->start([] {
                    // A missing library is reported where FFmpeg is first used.
                    try {
                        ffmpeg::open();
                    } catch (const FfmpegMissing&) {
                    }
                });
                deleteLater();
            });
        }
        return false;
    }
};

}  // namespace

void openFfmpegAfterFirstPaint(QWidget& window) {
    QWindow* handle = window.windowHandle();
    if (handle) handle->installEventFilter(new FirstExposure(handle));
}

}  // namespace quillaro
