#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "quillaro/engine/AudioCapture.h"
#include "quillaro/engine/DetachedAudioBuffer.h"

namespace quillaro {

// The consumers of the microphone, by name. Shared between the tap's owner (the main thread) and
// the capture thread; the lock covers only the table, never a sink call.
class SinkRegistry {
public:
    // May be called on any thread; must hand real work elsewhere.
    using Sink = std::function<void(const DetachedAudioBuffer&, const AudioTime&)>;

    // Replaces a sink under the same name.
    void add(const std::string& name, Sink sink);
    // Removes the name, if registered; returns how many sinks are left.
    std::size_t remove(const std::string& name);
    std::size_t count() const;
    // Copies the buffer once and hands the copy to every sink registered now. A buffer that
    // cannot be copied reaches no sink.
    void deliver(const CapturedAudio& buffer, const AudioTime& time) const;

private:
    mutable std::mutex lock_;
    std::map<std::string, std::shared_ptr<const Sink>> sinks_;
};

// The one microphone tap: buffers of exactly 2048 frames in the input's own format, fanned out to
// named sinks ("speech", "claps", "meter", "recorder"). It records exactly while at least one sink
// is registered. The input is chosen by the sound server's source name; none is the default
// input. Used on the main thread.
class AudioTap : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isRunning READ isRunning NOTIFY isRunningChanged)

public:
    using Sink = SinkRegistry::Sink;
    static constexpr int bufferFrames = 2048;

    explicit AudioTap(std::shared_ptr<AudioCapture> capture = AudioCapture::soundServer(),
                      QObject* parent = nullptr);
    ~AudioTap() override;

    bool isRunning() const { return isRunning_; }
    const std::optional<std::string>& deviceUID() const { return deviceUID_; }
    // The chosen input's format, read afresh on every call.
    AudioFormat format() const;

    // Registers the sink (replacing one of the same name) and starts recording if stopped. When
    // recording cannot start, this sink is removed again and the AudioError is thrown.
    void addSink(const std::string& name, Sink sink);
    // Removes the sink, if any; recording stops with the last one.
    void removeSink(const std::string& name);
    // Chooses the input; a running tap moves to it with its sinks. An input that is gone or
    // refuses to record leaves the tap on the input it used before, or on the default input.
    // When no input can record, the tap stays stopped with its sinks, reports interrupted() and
    // throws the AudioError.
    void use(const std::optional<std::string>& deviceUID);

signals:
    void isRunningChanged(bool isRunning);
    void deviceUIDChanged();
    // Recording ended for every sink because no input could be started; the text says why.
    void interrupted(const QString& message);

private:
    void start();
    void stop();
    void setRunning(bool running);

    std::shared_ptr<AudioCapture> capture_;
    std::shared_ptr<SinkRegistry> sinks_ = std::make_shared<SinkRegistry>();
    bool isRunning_ = false;
    std::optional<std::string> deviceUID_;
    // The input of the last successful start, tried when a newly chosen input fails.
    std::optional<std::optional<std::string>> lastStarted_;
};

}  // namespace quillaro
