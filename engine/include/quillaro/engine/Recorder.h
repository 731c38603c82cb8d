#pragma once

#include <QObject>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "quillaro/engine/AudioTap.h"
#include "quillaro/engine/RecorderCamera.h"
#include "quillaro/platform/Json.h"

namespace quillaro {

class CutoutWriter;
class RecordingWriter;

// Records the computer's own takes: a camera take (the cropped picture and the microphone in a
// QuickTime movie, with a cut-out movie beside it when the camera's adjustment asks for one) or
// a sound-only take (an M4A file). Lives on the main thread.
class Recorder : public QObject {
    Q_OBJECT

public:
    // Below this much free space a take does not start.
    static constexpr std::int64_t requiredFreeBytes = 1'000'000'000;
    static inline const std::string sinkName = "recorder";

    using FreeSpaceProbe = std::function<std::optional<std::int64_t>(const std::filesystem::path&)>;

    // The free-space probe is the volume's (FreeSpace::bytes) unless one is given.
    Recorder(AudioTap& tap, RecorderCamera& camera, FreeSpaceProbe freeSpace = {},
             QObject* parent = nullptr);
    ~Recorder() override;

    bool isRecording() const { return isRecording_; }
    const std::optional<Date>& startedAt() const { return startedAt_; }
    const std::optional<std::string>& failure() const { return failure_; }
    const std::optional<std::filesystem::path>& lastRecording() const { return lastRecording_; }

    // The problem that stops a camera take (or a sound-only take) into the folder, or none.
    std::optional<std::string> precheck(const std::filesystem::path& folder) const;
    std::optional<std::string> precheckSound(const std::filesystem::path& folder) const;

    // Starts a camera take named after the script and the date; problems go to failure().
    void start(const std::filesystem::path& folder, const std::optional<std::string>& script, Date at);
    // Starts a sound-only take named after the script and the date, or into that exact file.
    void startSound(const std::filesystem::path& folder, const std::optional<std::string>& script, Date at);
    void startSound(const std::filesystem::path& file, Date at);

    // Host-clock seconds of the first sound of the running take (with the picture delay).
    std::optional<double> firstSoundTime() const;

    // Ends the take, at `endingAt` (host-clock seconds) when given, and finishes its files away
    // from the main thread; the task ends back on it, after failure() or lastRecording() has
    // been set (when the recorder is still there).
    QCoro::Task<> stop(std::optional<double> endingAt = std::nullopt);

    // Seconds since the take started, never below 0; 0 when not recording.
    double elapsed(Date at) const;
    void dismissFailure();

signals:
    void isRecordingChanged();
    void startedAtChanged();
    void failureChanged();
    void lastRecordingChanged();

private:
    std::optional<std::string> folderProblem(const std::filesystem::path& folder) const;
    std::shared_ptr<RecordingWriter> makeWriter(const std::filesystem::path& file, int width, int height,
                                                bool soundOnly, int frameRate, double audioDelay);
    bool connectSound(const std::shared_ptr<RecordingWriter>& writer);
    void began(std::shared_ptr<RecordingWriter> writer, std::shared_ptr<CutoutWriter> cutout, Date at);

    void setRecording(bool value);
    void setStartedAt(std::optional<Date> value);
    void setFailure(std::optional<std::string> value);
    void setLastRecording(std::optional<std::filesystem::path> value);

    AudioTap& tap_;
    RecorderCamera& camera_;
    FreeSpaceProbe freeSpace_;
    bool isRecording_ = false;
    std::optional<Date> startedAt_;
    std::optional<std::string> failure_;
    std::optional<std::filesystem::path> lastRecording_;
    std::shared_ptr<RecordingWriter> writer_;
    std::shared_ptr<CutoutWriter> cutout_;
};

}  // namespace quillaro
