#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "quillaro/engine/CameraFrame.h"
#include "quillaro/platform/Error.h"

namespace quillaro {

// The writer cannot take the microphone's format or the picture settings. The message is the
// recorder's text for the case.
class RecordingError : public Error {
public:
    enum class Case { unsupportedAudio, unsupportedVideo };

    explicit RecordingError(Case which);
    Case which() const { return which_; }

private:
    Case which_;
};

// Writes one take: a QuickTime movie with H.264 High picture and AAC sound (128 kbit/s) for a
// camera take, or an M4A file with the sound alone. Appends come from the capture queue and the
// audio thread and never wait: they queue the buffer (or drop it when the queue is full) for the
// writer's own thread, which encodes and writes. Until the take is saved the file is a hidden
// temporary file beside `url`, so a failed or abandoned take never leaves a broken file there.
//
// Times are host-clock seconds. The first camera frame starts a camera take; sound that arrives
// before it is dropped. A sound-only take starts at its first sound buffer.
class RecordingWriter {
public:
    enum class FileType { quickTimeMovie, appleM4A };

    // Encoded media stays this long in memory before it is written, so that a take that ends at
    // an earlier time (a double clap) can still drop what was recorded after that time.
    static constexpr double holdBackSeconds = 3.0;
    // Buffers waiting for the writer's thread; beyond these, appends are dropped. About a second
    // of camera frames, so the moments when other work takes the cores from the encoder cost no
    // frame (1080p: 100 MB at most).
    static constexpr std::size_t queuedFrames = 32;
    static constexpr std::size_t queuedSoundBuffers = 256;
    static constexpr std::int64_t soundBitRate = 128'000;

    // Throws RecordingError for a format the encoders refuse, and Error when the file cannot be
    // created (the folder is missing or not writable, or something is already at `url`).
    RecordingWriter(std::filesystem::path url, int width, int height, bool soundOnly, int frameRate,
                    double sampleRate, int channels, double audioDelay, FileType fileType);
    // A writer dropped without finish() abandons the take and removes what it wrote.
    ~RecordingWriter();
    RecordingWriter(const RecordingWriter&) = delete;
    RecordingWriter& operator=(const RecordingWriter&) = delete;

    const std::filesystem::path& url() const;

    // One camera frame (capture queue). Ignored for a sound-only take.
    void appendVideo(const CameraFrame& frame);
    // One microphone buffer: `frames` frames of interleaved float samples in the writer's sound
    // format, the first captured at `hostSeconds` (audio thread). The sound delay is added.
    void appendAudio(std::span<const float> interleaved, std::int64_t frames, double hostSeconds);

    // Waits until the writer's thread has taken every queued buffer: for feeding media faster
    // than a camera and a microphone deliver it, as benchmarks and tests do.
    void waitForQueue() const;

    // Host-clock seconds (with the sound delay) of the first sound buffer taken; none before.
    std::optional<double> firstSound() const;
    // Camera frames dropped because the queue was full: the encoder fell behind the camera. The
    // first drop and the take's count at finish() go to the log.
    std::int64_t droppedFrames() const;

    // Ends the take at `endingAt` (host-clock seconds) or at its last buffer, and waits until the
    // file is written. None when the take was saved at url(); else the failure text, and no file.
    std::optional<std::string> finish(std::optional<double> endingAt);

    // Cuts a sound file to its first `seconds` (whole AAC packets), replacing it atomically with
    // its mode and "user." attributes kept. Does nothing when the target is not above 0, not below
    // the file's duration, or anything fails.
    static void trim(const std::filesystem::path& file, double seconds);

private:
    class State;
    std::unique_ptr<State> state_;
};

}  // namespace quillaro
