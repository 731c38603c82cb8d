/*
 * Shares one audio capture among named sinks. AudioTap starts the capture with the first sink and
 * stops it with the last, while SinkRegistry hands each captured buffer to the sinks registered at
 * that moment. The registry has its own lock because buffers arrive on the capture thread; the
 * tap's other state has none.
 */
#include "quillaro/engine/AudioTap.h"

#include "quillaro/engine/AudioError.h"

namespace quillaro {

void SinkRegistry::add(const std::string& name, Sink sink) {
    auto shared = std::make_shared<const Sink>(std::move(sink));
    std::lock_guard guard(lock_);
    // A second sink under the same name replaces the first.
    sinks_[name] = std::move(shared);
}

std::size_t SinkRegistry::remove(const std::string& name) {
    std::lock_guard guard(lock_);
    sinks_.erase(name);
    return sinks_.size();
}

std::size_t SinkRegistry::count() const {
    std::lock_guard guard(lock_);
    return sinks_.size();
}

void SinkRegistry::deliver(const CapturedAudio& buffer, const AudioTime& time) const {
    // One copy is made for all sinks, so they don't depend on the capture's own buffer; if it
    // can't be made, the buffer is dropped.
    const auto copy = DetachedAudioBuffer::copying(buffer);
    if (!copy) {
        return;
    }
    std::vector<std::shared_ptr<const Sink>> snapshot;
    {
        std::lock_guard guard(lock_);
        snapshot.reserve(sinks_.size());
        for (const auto& [name, sink] : sinks_) {
            snapshot.push_back(sink);
        }
    }
    // Sinks run outside the lock, so one may add or remove sinks without a deadlock. The snapshot
    // keeps them alive, and a sink removed meanwhile can still get this buffer.
    for (const auto& sink : snapshot) {
        (*sink)(*copy, time);
    }
}

AudioTap::AudioTap(std::shared_ptr<AudioCapture> capture, QObject* parent)
    : QObject(parent), capture_(std::move(capture)) {}

AudioTap::~AudioTap() {
    capture_->stop();
}

AudioFormat AudioTap::format() const {
    return capture_->format(deviceUID_);
}

void AudioTap::addSink(const std::string& name, Sink sink) {
    sinks_->add(name, std::move(sink));
    try {
        start();
    } catch (...) {
        // A sink whose capture can't start is not left registered, or count() would keep a tap
        // without sound looking in use.
        sinks_->remove(name);
        throw;
    }
}

void AudioTap::removeSink(const std::string& name) {
    if (sinks_->remove(name) == 0 && sinks_->count() == 0) {
        stop();
    }
}

void AudioTap::use(const std::optional<std::string>& deviceUID) {
    if (deviceUID == deviceUID_) {
        return;
    }
    deviceUID_ = deviceUID;
    emit deviceUIDChanged();
    if (!isRunning_) {
        return;
    }
    stop();
    try {
        start();
    } catch (const AudioError& e) {
        if (sinks_->count() > 0) {
            emit interrupted(QString::fromStdString(e.userMessage()));
        }
        throw;
    }
}

void AudioTap::start() {
    if (isRunning_ || sinks_->count() == 0) {
        return;
    }
    // The registry, not the tap, is held by the capture thread.
    auto deliver = [registry = sinks_](const CapturedAudio& buffer, const AudioTime& time) {
        registry->deliver(buffer, time);
    };
    // The chosen input first, then the one that recorded last time, then the default input.
    std::vector<std::optional<std::string>> candidates{deviceUID_};
    // With "b" chosen and "a" recorded last, the order is "b", "a", default. The default is added
    // below only if it is not in the list yet, as the choice itself or as the last input.
    if (lastStarted_ && *lastStarted_ != deviceUID_) {
        candidates.push_back(*lastStarted_);
    }
    if (deviceUID_ && !(lastStarted_ && !lastStarted_->has_value())) {
        candidates.push_back(std::nullopt);
    }
    std::optional<AudioError> failure;
    for (const auto& input : candidates) {
        try {
            capture_->start(input, bufferFrames, deliver);
            lastStarted_ = input;
            setRunning(true);
            return;
        } catch (const AudioError& e) {
            failure = e;
        }
    }
    // The list holds at least the chosen input, so failure is set here, to the last input's error.
    throw *failure;
}

void AudioTap::stop() {
    if (!isRunning_) {
        return;
    }
    capture_->stop();
    setRunning(false);
}

void AudioTap::setRunning(bool running) {
    if (isRunning_ != running) {
        isRunning_ = running;
        emit isRunningChanged(running);
    }
}

}  // namespace quillaro
