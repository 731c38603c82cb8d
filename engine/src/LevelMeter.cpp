/*
 * Turns audio from a tap into a level that observers can follow. While metering is on, the sink
 * measures channel 0 of a buffer and queues the number to the application object's thread, where
 * setLevel() stores it and signals a change. start() and stop() add and remove the sink, and
 * isMetering_ decides whether a queued level still counts.
 */
#include "quillaro/engine/LevelMeter.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

#include "quillaro/core/ClapDetector.h"
#include "quillaro/engine/AudioError.h"
#include "quillaro/engine/MicrophonePermission.h"

namespace quillaro {

LevelMeter::LevelMeter(AudioTap& tap, Access access, QObject* parent)
    : QObject(parent), tap_(tap), access_(access ? std::move(access) : MicrophonePermission::current) {}

LevelMeter::~LevelMeter() {
    stop();
}

void LevelMeter::start() {
    if (isMetering_ || access_() != MicrophoneAccess::authorized) return;
    // The queued call may run after the meter is destroyed; the QPointer is null by then and the
    // level is dropped.
    QPointer<LevelMeter> meter(this);
    auto sink = [meter](const DetachedAudioBuffer& buffer, const AudioTime&) {
        const double level = AudioLevel::meter(buffer.channel(0));
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [meter, level] {
                // A level measured before stop() would otherwise show on a meter that is off.
                if (meter && meter->isMetering_) meter->setLevel(level);
            },
            Qt::QueuedConnection);
    };
    try {
        tap_.addSink(sinkName, std::move(sink));
    } catch (const AudioError&) {
        return;  // stays off
    }
    setMetering(true);
}

void LevelMeter::stop() {
    if (!isMetering_) return;
    tap_.removeSink(sinkName);
    setMetering(false);
    setLevel(0);
}

void LevelMeter::setLevel(double level) {
    if (level_ == level) return;
    level_ = level;
    emit levelChanged(level);
}

void LevelMeter::setMetering(bool metering) {
    if (isMetering_ == metering) return;
    isMetering_ = metering;
    emit isMeteringChanged(metering);
}

}  // namespace quillaro
