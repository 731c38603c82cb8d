#include "quillaro/engine/ClapListener.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <mutex>
#include <optional>

#include "quillaro/engine/AudioError.h"

namespace quillaro {

// One listening session, owned by its sink. The detector is fed on the audio thread under the
// lock; `current` is read and written on the main thread only.
struct ClapListener::SharedDetector {
    std::mutex lock;
    ClapDetector detector;
    double sampleRate;
    bool current = true;

    explicit SharedDetector(double rate) : detector(rate), sampleRate(rate) {}
};

ClapListener::ClapListener(AudioTap& tap, QObject* parent) : QObject(parent), tap_(tap) {}

ClapListener::~ClapListener() {
    stop();
}

void ClapListener::listen(OnGesture onGesture) {
    if (isListening_) return;
    std::shared_ptr<SharedDetector> shared;
    try {
        shared = std::make_shared<SharedDetector>(tap_.format().sampleRate);
    } catch (const ClapDetectorSampleRateError&) {
        return;  // no input can be read, so none could be recorded either
    }
    auto sink = [shared, onGesture = std::move(onGesture)](const DetachedAudioBuffer& buffer,
                                                           const AudioTime& time) {
        const auto samples = buffer.channel(0);
        std::optional<ClapGesture> gesture;
        {
            std::lock_guard guard(shared->lock);
            // A tap moved to another input may record at another rate than the one read at start.
            if (buffer.format().sampleRate != shared->sampleRate) {
                try {
                    shared->detector = ClapDetector(buffer.format().sampleRate);
                    shared->sampleRate = buffer.format().sampleRate;
                } catch (const ClapDetectorSampleRateError&) {
                    return;
                }
            }
            gesture = shared->detector.feed(samples, time.hostSeconds);
        }
        if (!gesture) return;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [shared, onGesture, gesture = *gesture] {
                if (shared->current) onGesture(gesture);
            },
            Qt::QueuedConnection);
    };
    try {
        tap_.addSink(sinkName, std::move(sink));
    } catch (const AudioError&) {
        return;  // stays off
    }
    detector_ = std::move(shared);
    setListening(true);
}

void ClapListener::stop() {
    if (!isListening_) return;
    tap_.removeSink(sinkName);
    detector_->current = false;
    detector_.reset();
    setListening(false);
}

void ClapListener::setListening(bool listening) {
    if (isListening_ == listening) return;
    isListening_ = listening;
    emit isListeningChanged(listening);
}

}  // namespace quillaro
