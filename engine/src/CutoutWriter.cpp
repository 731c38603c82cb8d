/*
 * Encodes camera cut-outs with their alpha as ProRes 4444 into a hidden temporary movie, and moves
 * it to its final name once it is complete. append() queues frames for one worker thread, which
 * converts, encodes and writes them. finish() lets the worker drain the queue, joins it and moves
 * the file; a writer destroyed without a successful finish() cancels the worker and deletes the
 * temporary file. The queue, status, flags and counts are shared under lock_, while the encoder
 * and output are used by the worker alone once it has started.
 */
#include "quillaro/engine/CutoutWriter.h"

#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

extern "C" {
#include <libavutil/opt.h>
}

#include "MovieFileOutput.h"
#include "MovieFilePicture.h"
#include "RecordingLog.h"
#include "quillaro/engine/EncoderSpeed.h"
#include "quillaro/engine/RecordingWriter.h"
#include "quillaro/engine/RecorderTexts.h"
#include "quillaro/platform/Files.h"
#include "quillaro/platform/Uuid.h"

namespace quillaro {

namespace {

// Fine enough for common rates to fall on whole ticks: a frame lasts 3000 ticks at 30 frames a
// second and 1500 at 60.
constexpr AVRational timeBase{1, 90000};

ffmpeg::CodecContext openEncoder(int width, int height, int frameRate) {
    const AVCodec* codec = avcodec_find_encoder_by_name("prores_ks");
    if (!codec || width < 2 || height < 2 || frameRate < 1) throw RecordingError(RecordingError::Case::unsupportedVideo);
    ffmpeg::CodecContext c(avcodec_alloc_context3(codec));
    c->width = width;
    c->height = height;
    c->pix_fmt = AV_PIX_FMT_YUVA444P10LE;
    c->time_base = timeBase;
    c->framerate = {frameRate, 1};
    c->color_primaries = AVCOL_PRI_BT709;
    c->color_trc = AVCOL_TRC_BT709;
    c->colorspace = AVCOL_SPC_BT709;
    av_opt_set(c->priv_data, "profile", "4444", 0);
    av_opt_set(c->priv_data, "vendor", "apl0", 0);
    av_opt_set_int(c->priv_data, "alpha_bits", 16, 0);
    // The encoder's search for a quantiser per slice costs five times the encoding itself: at a
    // fixed fine quantiser, on every core, a 1080p cut-out keeps up with the camera. The alpha
    // plane is coded losslessly either way.
    c->flags |= AV_CODEC_FLAG_QSCALE;
    // The quality is given in FFmpeg's lambda units, so quantiser 4 is multiplied by 118 and
    // stored as 472. It takes effect through the QSCALE flag set above.
    c->global_quality = FF_QP2LAMBDA * 4;
    c->thread_count = EncoderSpeed::proresThreads(EncoderSpeed::cores());
    if (avcodec_open2(c.get(), codec, nullptr) < 0) throw RecordingError(RecordingError::Case::unsupportedVideo);
    return c;
}

}  // namespace

class CutoutWriter::State {
public:
    // The temporary file lies in the target's own folder, so the final move stays within it. A
    // target that already exists is refused before any output is opened.
    State(std::filesystem::path file, int frameRate, int width, int height)
        : url(std::move(file)),
          interval_(EncoderSpeed::cutoutInterval(width, height, frameRate, EncoderSpeed::cores())),
          temporary_(url.parent_path() / ("." + Uuid::random().text() + ".mov")) {
        ffmpeg::quietLogs();
        recordingLog().info("ProRes cut-out for ", width, "x", height, " at ", frameRate,
                            " frames a second: one of every ", interval_, " camera frames (cores: ",
                            EncoderSpeed::cores(), ")");
        encoder_ = openEncoder(width, height, frameRate);
        picture_ = std::make_unique<MovieFilePicture>(width, height, AV_PIX_FMT_YUVA444P10LE);
        if (files::exists(url)) throw Error(std::string(recorderText::cannotStart));
        try {
            output_ = std::make_unique<MovieFileOutput>(temporary_, "mov", RecordingWriter::holdBackSeconds);
            stream_ = output_->addStream(encoder_.get());
            output_->begin();
        } catch (...) {
            // A constructor that throws gets no destructor call, so the half-made file has to be
            // closed and deleted here.
            if (output_) output_->close();
            remove();
            throw;
        }
        // Started last, since run() uses the encoder, picture and output straight away.
        thread_ = std::thread([this] { run(); });
    }

    // The worker is joined before the file is deleted, so it is not still writing to it.
    ~State() {
        stop();
        if (!saved_) remove();
    }

    // A null cutout still counts: the first call sets the start of the movie's clock, and each
    // call moves the interval on. With an interval of 3, offers 0, 3 and 6 are taken; if offer 3
    // is null, offer 4 does not replace it.
    void append(const CameraFrame* cutout, double time) {
        std::lock_guard g(lock_);
        if (finished_ || status_ != Status::writing) return;
        if (!started_) {
            started_ = true;
            start_ = time;
        }
        // Camera frames between the ones this machine has time to encode are left out evenly.
        if (offered_++ % interval_ != 0 || !cutout) return;
        // A full queue drops the new frame instead of making the caller wait. Only the first drop
        // is logged; the others are just counted.
        if (queue_.size() >= queuedFrames) {
            if (dropped_++ == 0) recordingLog().notice("The cut-out writer fell behind: dropping cut-out frames");
            return;
        }
        CameraFrame frame = *cutout;
        frame.time = time;
        queue_.push_back(std::move(frame));
        ++frames_;
        wake_.notify_one();
    }

    std::int64_t droppedFrames() const {
        std::lock_guard g(lock_);
        return dropped_;
    }

    // Returns once the queue is empty, although the frame taken last may still be encoding. A
    // failed or cancelled writer also ends the wait, as its queue may never empty.
    void waitForQueue() const {
        std::unique_lock g(lock_);
        taken_.wait(g, [&] { return queue_.empty() || status_ != Status::writing || cancelled_; });
    }

    // True only when the movie stands at url. A second call, a failed worker or a take without a
    // queued frame gives false and removes the temporary file.
    bool finish(std::optional<double> endingAt) {
        bool go;
        {
            std::lock_guard g(lock_);
            go = !finished_ && status_ == Status::writing && frames_ > 0;
            finished_ = true;
            logFrameCounts("cut-out", frames_, dropped_);
            if (go) {
                draining_ = true;
                // The movie's clock begins at zero: with a start at 12.0 and an ending at 15.5 the
                // end is 3.5 seconds.
                if (endingAt) end_ = *endingAt - start_;
            }
        }
        if (!go) {
            stop();
            remove();
            return false;
        }
        wake_.notify_all();
        thread_.join();
        {
            std::lock_guard g(lock_);
            if (status_ != Status::done) {
                remove();
                return false;
            }
        }
        try {
            // The target was free at construction but may have been created since; the move then
            // fails and the recording is discarded.
            files::moveNoReplace(temporary_, url);
        } catch (const Error&) {
            remove();
            return false;
        }
        saved_ = true;
        return true;
    }

    // Declared before temporary_, which is built from it: members are initialised in the order of
    // their declaration.
    const std::filesystem::path url;
    const int interval_;

private:
    enum class Status { writing, failed, done };

    void run() {
        try {
            std::int64_t last = -1;
            double latest = 0;
            for (;;) {
                CameraFrame frame;
                double start;
                {
                    std::unique_lock g(lock_);
                    wake_.wait(g, [&] { return cancelled_ || draining_ || !queue_.empty(); });
                    // Cancelling is tested before the queue and abandons what is left in it;
                    // draining leaves the loop only once the queue is empty.
                    if (cancelled_) return;
                    if (queue_.empty()) break;
                    frame = std::move(queue_.front());
                    queue_.pop_front();
                    start = start_;
                }
                taken_.notify_all();
                const double seconds = frame.time - start;
                const std::int64_t pts = std::llround(seconds / av_q2d(timeBase));
                // Times written must rise strictly. Starting from -1, this also leaves out frames
                // from before the start, and a second frame that rounds to the same tick: 0.000004
                // seconds is 0.36 of a tick and becomes 0 again.
                if (pts <= last) continue;
                ffmpeg::Frame converted = picture_->convert(frame);
                if (!converted) continue;
                converted->pts = last = pts;
                output_->encode(stream_, converted.get());
                latest = std::max(latest, seconds);
                output_->release(latest);
            }
            // A null frame flushes the pictures the encoder still holds, so it has to come before
            // the output is ended.
            output_->encode(stream_, nullptr);
            std::optional<double> end;
            {
                std::lock_guard g(lock_);
                end = end_;
            }
            output_->end(end);
            std::lock_guard g(lock_);
            status_ = Status::done;
        } catch (const Error&) {
            output_->close();
            std::lock_guard g(lock_);
            status_ = Status::failed;
        }
        // Wakes waitForQueue() after a failure too, when frames may remain in the queue that
        // nobody will take.
        taken_.notify_all();
    }

    // Cancels only a worker that is still writing. The joinable() test lets the destructor call
    // this after finish() has already joined the thread.
    void stop() {
        {
            std::lock_guard g(lock_);
            if (status_ == Status::writing) cancelled_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

    void remove() const {
        std::error_code ignored;
        std::filesystem::remove(temporary_, ignored);
    }

    const std::filesystem::path temporary_;
    ffmpeg::CodecContext encoder_;
    std::unique_ptr<MovieFilePicture> picture_;
    std::unique_ptr<MovieFileOutput> output_;
    int stream_ = -1;

    mutable std::mutex lock_;
    // The worker waits on wake_ for frames or a change of flags; waitForQueue() waits on taken_
    // for the worker's progress.
    std::condition_variable wake_;
    mutable std::condition_variable taken_;
    std::deque<CameraFrame> queue_;
    Status status_ = Status::writing;
    bool started_ = false;
    double start_ = 0;
    bool finished_ = false;
    bool draining_ = false;
    bool cancelled_ = false;
    bool saved_ = false;
    std::optional<double> end_;
    std::int64_t frames_ = 0;
    std::int64_t dropped_ = 0;
    std::int64_t offered_ = 0;  // camera frames of the take so far
    std::thread thread_;
};

CutoutWriter::CutoutWriter(std::filesystem::path url, int frameRate, int width, int height)
    : state_(std::make_unique<State>(std::move(url), frameRate, width, height)) {}

// Defaulted here, where State is a complete type, as destroying the unique_ptr needs its
// definition.
CutoutWriter::~CutoutWriter() = default;

const std::filesystem::path& CutoutWriter::url() const { return state_->url; }

void CutoutWriter::append(const CameraFrame* cutout, double time) { state_->append(cutout, time); }

void CutoutWriter::waitForQueue() const { state_->waitForQueue(); }

int CutoutWriter::interval() const { return state_->interval_; }

std::int64_t CutoutWriter::droppedFrames() const { return state_->droppedFrames(); }

bool CutoutWriter::finish(std::optional<double> endingAt) { return state_->finish(endingAt); }

}  // namespace quillaro
