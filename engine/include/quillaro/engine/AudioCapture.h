#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "quillaro/engine/AudioFormat.h"
#include "quillaro/engine/DetachedAudioBuffer.h"

namespace quillaro {

// Where the tap's sound comes from: one recording stream at a time from an input of the sound
// server. The real one records through PulseAudio; tests put a fake in its place.
class AudioCapture {
public:
    // Called on the capture thread with exactly `frames` frames per buffer and the host time of
    // the buffer's first frame. The samples are valid only during the call.
    using Deliver = std::function<void(const CapturedAudio&, const AudioTime&)>;

    virtual ~AudioCapture() = default;

    // The input's own format; none chooses the default input, and an input that does not
    // exist reads as the default one. A rate of 0 when no input can be read.
    virtual AudioFormat format(const std::optional<std::string>& input) = 0;
    // Starts recording from the input (none, or one that does not exist: the default input).
    // Throws AudioError when the stream cannot be opened. Only one stream at a time.
    virtual void start(const std::optional<std::string>& input, int frames, Deliver deliver) = 0;
    // Ends the stream; no delivery runs after it returns. Harmless when stopped.
    virtual void stop() = 0;

    // Records through the sound server (PulseAudio, or PipeWire's pulse server).
    static std::shared_ptr<AudioCapture> soundServer();
};

}  // namespace quillaro
