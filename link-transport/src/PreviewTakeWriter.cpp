/*
 * Records preview packets into a movie file on a thread of its own. The public methods only queue
 * calls to a worker, which turns each packet into a sample, puts it in a queue and hands the queue
 * to the sink while that is ready. The sink is opened by the first keyframe that gives a sample.
 * Finishing drains what still waits for a limited time, closes the sink and reports the file with
 * the time of its first packet.
 */
#include "quillaro/link-transport/PreviewTakeWriter.h"

#include <deque>
#include <thread>

#include <QObject>

#include "OwnThread.h"
#include "quillaro/link-transport/AsyncResult.h"

namespace quillaro {
namespace transport_detail {

// The writer's state, on its thread.
class PreviewTakeWorker final : public QObject {
public:
    PreviewTakeWorker(std::filesystem::path url, PreviewTakeWriter::Options options)
        : url_(std::move(url)), options_(std::move(options)) {
        if (!options_.clock) options_.clock = SystemClock::shared();
        if (!options_.sleep) options_.sleep = [](std::chrono::nanoseconds pause) { std::this_thread::sleep_for(pause); };
    }

    void append(const PreviewPacket& packet);
    void finish(AsyncResult<std::optional<PreviewTakeWriter::Result>> done);

private:
    bool open(const PreviewPacket& packet, const PreviewSample& sample);
    void drain();
    void dropWaiting() {
        waiting_.clear();
        // Later samples may refer to the dropped ones, so nothing is queued again before the next
        // keyframe.
        needsKeyframe_ = true;
    }

    std::filesystem::path url_;
    PreviewTakeWriter::Options options_;
    PreviewSampleBuffers buffers_;
    std::unique_ptr<PreviewTakeSink> sink_;
    bool writing_ = false;
    std::optional<double> start_;
    std::optional<double> last_;
    std::deque<PreviewSample> waiting_;
    bool needsKeyframe_ = false;
};

void PreviewTakeWorker::append(const PreviewPacket& packet) {
    auto sample = buffers_.sampleBuffer(packet);
    if (!sample) return;
    if (!sink_) {
        // A failed open leaves the sink empty, so the next keyframe simply tries again.
        if (!packet.isKeyframe || !open(packet, *sample)) return;
    }
    if (!writing_) return;
    // Times must strictly rise: after a sample at 2.0, another at 2.0 or 1.9 is dropped.
    if (last_ && packet.presentationTime <= *last_) return;
    if (needsKeyframe_) {
        if (!packet.isKeyframe) return;
        needsKeyframe_ = false;
    }
    waiting_.push_back(std::move(*sample));
    last_ = packet.presentationTime;
    drain();
}

bool PreviewTakeWorker::open(const PreviewPacket& packet, const PreviewSample& sample) {
    std::error_code ignored;
    std::filesystem::remove(url_, ignored);
    auto sink = options_.makeSink();
    const auto transform = PreviewTransform::rotation(packet.rotation, packet.width, packet.height);
    if (!sink || !sink->open(url_, *sample.format, transform, sample.presentationTime)) return false;
    sink_ = std::move(sink);
    writing_ = true;
    start_ = packet.presentationTime;
    return true;
}

void PreviewTakeWorker::drain() {
    if (!sink_) return;
    while (!waiting_.empty()) {
        if (!sink_->isReadyForMoreMediaData()) break;
        if (!sink_->append(waiting_.front())) {
            dropWaiting();
            return;
        }
        waiting_.pop_front();
    }
    // Samples are left only when the sink was not ready. Past the backlog the whole queue goes,
    // not just its oldest part, since what remained could not be decoded without it.
    if (waiting_.size() > PreviewTakeWriter::backlog) dropWaiting();
}

void PreviewTakeWorker::finish(AsyncResult<std::optional<PreviewTakeWriter::Result>> done) {
    if (!sink_ || !start_ || !writing_) {
        done.resolve(std::nullopt);
        return;
    }
    const auto deadline = options_.clock->now() + PreviewTakeWriter::finishWait;
    // This wait blocks the worker's thread, so packets appended meanwhile run after it and are
    // refused. A sink that fails an append empties the queue, which ends the loop early.
    while (!waiting_.empty() && options_.clock->now() < deadline) {
        drain();
        if (!waiting_.empty()) options_.sleep(PreviewTakeWriter::finishStep);
    }
    waiting_.clear();
    // The sink stays set while writing ends: a later keyframe then cannot open a new file over
    // this one, and a second finish gives no result.
    writing_ = false;
    if (!sink_->finish()) {
        done.resolve(std::nullopt);
        return;
    }
    done.resolve(PreviewTakeWriter::Result{url_, *start_});
}

}  // namespace transport_detail

PreviewTakeWriter::PreviewTakeWriter(std::filesystem::path url, Options options)
    : url_(std::move(url)), thread_(std::make_unique<transport_detail::OwnThread>("com.tovanely.preview-take")) {
    worker_ = new transport_detail::PreviewTakeWorker(url_, std::move(options));
    thread_->adopt(worker_);
}

PreviewTakeWriter::~PreviewTakeWriter() = default;

void PreviewTakeWriter::append(PreviewPacket packet) {
    auto* worker = worker_;
    QMetaObject::invokeMethod(
        worker, [worker, packet = std::move(packet)] { worker->append(packet); }, Qt::QueuedConnection);
}

QCoro::Task<std::optional<PreviewTakeWriter::Result>> PreviewTakeWriter::finish() {
    AsyncResult<std::optional<Result>> done;
    auto* worker = worker_;
    QMetaObject::invokeMethod(worker, [worker, done] { worker->finish(done); }, Qt::QueuedConnection);
    co_return co_await done;
}

}  // namespace quillaro
