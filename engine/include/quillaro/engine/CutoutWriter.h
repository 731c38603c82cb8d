#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "quillaro/engine/CameraFrame.h"

namespace quillaro {

// Writes the cut-out movie beside a camera take: the person over transparency, as ProRes 4444
// with alpha in a QuickTime movie, at the camera's frame rate or, where the machine cannot encode
// that many, at an even half or third of it. Its time line starts at the take's first camera frame, with
// or without a cut-out for it, so it stays in step with the take's movie. Appends queue the
// frame for the writer's own thread and never wait; until it is finished the movie is a hidden
// temporary file beside `url`.
class CutoutWriter {
public:
    static constexpr std::size_t queuedFrames = 8;

    // Throws RecordingError (unsupportedVideo) when the encoder refuses the size or rate, and
    // Error when the file cannot be created.
    CutoutWriter(std::filesystem::path url, int frameRate, int width, int height);
    // A writer dropped without finish() removes what it wrote.
    ~CutoutWriter();
    CutoutWriter(const CutoutWriter&) = delete;
    CutoutWriter& operator=(const CutoutWriter&) = delete;

    const std::filesystem::path& url() const;

    // Called once per camera frame of the take with the frame's time and its cut-out, if any.
    // Of every interval() camera frames, the first is encoded (EncoderSpeed::cutoutInterval).
    void append(const CameraFrame* cutout, double time);
    int interval() const;
    // Waits until the writer's thread has taken every queued frame.
    void waitForQueue() const;
    // Cut-outs dropped because the queue was full; logged as the take's writer logs its own.
    std::int64_t droppedFrames() const;
    // True when a complete movie is at url(); false when no cut-out was ever taken or writing
    // failed, and then no file is left.
    bool finish(std::optional<double> endingAt);

private:
    class State;
    std::unique_ptr<State> state_;
};

}  // namespace quillaro
