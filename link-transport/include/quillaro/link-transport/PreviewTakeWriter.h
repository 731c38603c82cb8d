#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include <QCoro/QCoroTask>

#include "quillaro/link-transport/PreviewTakeSink.h"
#include "quillaro/link/PreviewPacket.h"
#include "quillaro/platform/Clock.h"

namespace quillaro {

namespace transport_detail {
class PreviewTakeWorker;
class OwnThread;
}  // namespace transport_detail

struct PreviewTakeWriterOptions {
    std::function<std::unique_ptr<PreviewTakeSink>()> makeSink = PreviewTakeSink::movie;
    // The clock and the pause of finish()'s wait for a sink that is not ready.
    std::shared_ptr<const Clock> clock = SystemClock::shared();
    std::function<void(std::chrono::nanoseconds)> sleep;  // the thread's own sleep when empty
};

// The preview packets of one phone take, written into a movie at `url` as they come: nothing is
// decoded, the phone's own stream is copied. The file starts at the first keyframe whose
// parameter sets make a format (a file already at `url` is replaced then, not before); packets
// before it, repeated or older times, and non-keyframes after a refused sample are dropped. At
// most `backlog` samples wait for a sink that is not ready; beyond that all waiting ones are
// dropped and the file goes on at the next keyframe.
//
// Its work runs in call order on its own thread ("com.tovanely.preview-take"); append() never
// waits, and both calls may come from any thread.
class PreviewTakeWriter {
public:
    using Options = PreviewTakeWriterOptions;

    struct Result {
        std::filesystem::path url;
        double start = 0;  // the packets' presentationTime at the movie's time zero
        bool operator==(const Result&) const = default;
    };

    static constexpr std::size_t backlog = 90;
    // How long finish() gives a sink that is not ready, looking every `finishStep`.
    static constexpr std::chrono::seconds finishWait{1};
    static constexpr std::chrono::milliseconds finishStep{5};

    explicit PreviewTakeWriter(std::filesystem::path url, Options options = {});
    ~PreviewTakeWriter();
    PreviewTakeWriter(const PreviewTakeWriter&) = delete;
    PreviewTakeWriter& operator=(const PreviewTakeWriter&) = delete;

    const std::filesystem::path& url() const { return url_; }

    void append(PreviewPacket packet);
    // The movie once complete; nothing when no keyframe ever started it or it did not complete.
    // Call once, after the last append.
    QCoro::Task<std::optional<Result>> finish();

private:
    std::filesystem::path url_;
    std::unique_ptr<transport_detail::OwnThread> thread_;
    transport_detail::PreviewTakeWorker* worker_ = nullptr;  // lives on the thread
};

}  // namespace quillaro
