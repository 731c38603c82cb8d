/*
 * Writes one take, picture and sound or sound alone, into a movie file while it is being recorded.
 * The append methods stamp and queue media under a lock and return without encoding; a thread of
 * the writer's own takes the items in order, converts and encodes them and hands them to the
 * output. The first accepted medium sets the zero of the movie's time, and all later times are
 * counted from it. The file grows under a hidden temporary name and gets its real one in finish,
 * once the thread has drained the queue and closed it. A writer destroyed without a successful
 * finish removes the temporary file.
 */
#include "quillaro/engine/RecordingWriter.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <variant>
#include <vector>

extern "C" {
#include <libavutil/opt.h>
}

#include "MovieFileOutput.h"
#include "MovieFilePicture.h"
#include "RecordingLog.h"
#include "quillaro/core/VideoBitrate.h"
#include "quillaro/engine/EncoderSpeed.h"
#include "quillaro/engine/Ffmpeg.h"
#include "quillaro/engine/RecorderTexts.h"
#include "quillaro/platform/Files.h"
#include "quillaro/platform/Uuid.h"

namespace quillaro {

namespace {

// Ticks per second for picture times: a picture at 0.5 s gets 45000.
constexpr AVRational pictureTimeBase{1, 90000};

std::string text(std::string_view t) { return std::string(t); }

// Odd sizes are refused because NV12 stores colour at half the width and height. Throws
// unsupportedVideo when the encoder is absent or refuses the settings.
ffmpeg::CodecContext openVideoEncoder(int width, int height, int frameRate) {
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (!codec || width < 2 || height < 2 || width % 2 || height % 2 || frameRate < 1)
        throw RecordingError(RecordingError::Case::unsupportedVideo);
    ffmpeg::CodecContext c(avcodec_alloc_context3(codec));
    c->width = width;
    c->height = height;
    // The camera's own layout: a camera frame of the take's size goes to the encoder uncopied.
    c->pix_fmt = AV_PIX_FMT_NV12;
    // Pictures carry their real camera times in these ticks, so uneven spacing and dropped frames
    // do not shift the rest of the movie.
    c->time_base = pictureTimeBase;
    c->framerate = {frameRate, 1};
    c->bit_rate = VideoBitrate::forSize(Size{double(width), double(height)}, frameRate);
    // At 30 frames a second a key frame comes at least every 60 frames, or two seconds.
    c->gop_size = 2 * frameRate;
    // No reordering: the end of a take can then be cut at any packet.
    c->max_b_frames = 0;
    c->color_primaries = AVCOL_PRI_BT709;
    c->color_trc = AVCOL_TRC_BT709;
    c->colorspace = AVCOL_SPC_BT709;
    c->color_range = AVCOL_RANGE_MPEG;
    // Puts the codec's parameters into the stream header, where MOV and MP4 files expect them.
    c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    const std::string_view preset = EncoderSpeed::h264Preset(width, height, frameRate, EncoderSpeed::cores());
    av_opt_set(c->priv_data, "preset", std::string(preset).c_str(), 0);
    // The fastest preset leaves out the 8×8 transform, which is what makes a stream High profile.
    if (preset == "ultrafast") av_opt_set(c->priv_data, "x264-params", "8x8dct=1", 0);
    av_opt_set(c->priv_data, "profile", "high", 0);
    recordingLog().info("H.264 preset ", preset, " for ", width, "x", height, " at ", frameRate,
                        " frames a second (cores: ", EncoderSpeed::cores(), ")");
    if (avcodec_open2(c.get(), codec, nullptr) < 0) throw RecordingError(RecordingError::Case::unsupportedVideo);
    return c;
}

// The rate must be a whole number, as the time base is one tick per sample: 44100.0 passes,
// 44100.5 throws unsupportedAudio.
ffmpeg::CodecContext openAudioEncoder(double sampleRate, int channels) {
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    const int rate = int(std::lround(sampleRate));
    if (!codec || channels < 1 || channels > 8 || rate < 1 || double(rate) != sampleRate)
        throw RecordingError(RecordingError::Case::unsupportedAudio);
    ffmpeg::CodecContext c(avcodec_alloc_context3(codec));
    c->sample_fmt = AV_SAMPLE_FMT_FLTP;
    c->sample_rate = rate;
    av_channel_layout_default(&c->ch_layout, channels);
    c->bit_rate = RecordingWriter::soundBitRate;
    c->time_base = {1, rate};
    c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(c.get(), codec, nullptr) < 0) throw RecordingError(RecordingError::Case::unsupportedAudio);
    return c;
}

}  // namespace

RecordingError::RecordingError(Case which)
    : Error(std::string(which == Case::unsupportedAudio ? recorderText::microphoneFormat
                                                        : recorderText::cameraFormat)),
      which_(which) {}

// Shared by the threads that append, the one that finishes and the writer's own. Encoders, FIFO
// and output belong to the writer's thread while it runs; others touch them only before it starts
// or after it is joined.
class RecordingWriter::State {
public:
    State(std::filesystem::path url, int width, int height, bool soundOnly, int frameRate, double sampleRate,
          int channels, double audioDelay, FileType fileType);
    ~State();

    void appendVideo(const CameraFrame& frame);
    void appendAudio(std::span<const float> samples, std::int64_t frames, double hostSeconds);
    std::optional<double> firstSound() const {
        std::lock_guard g(lock_);
        return firstSound_;
    }
    std::int64_t droppedFrames() const {
        std::lock_guard g(lock_);
        return droppedFrames_;
    }
    std::optional<std::string> finish(std::optional<double> endingAt);
    // An empty queue means that the last item was taken, not that it is encoded already.
    void waitForQueue() const {
        std::unique_lock g(lock_);
        taken_.wait(g, [&] { return queue_.empty() || status_ != Status::writing || cancelled_; });
    }

    const std::filesystem::path url;

private:
    struct Picture {
        CameraFrame frame;
    };
    struct Sound {
        // Interleaved and copied, so the caller's buffer may be reused once appendAudio returns.
        std::vector<float> samples;
        // Samples per channel: 480 in stereo means 960 floats.
        std::int64_t frames;
        double stamp;  // host seconds, delay included
    };
    using Item = std::variant<Picture, Sound>;
    // Leaving writing makes both append methods refuse media. done means the temporary file is
    // complete; finish turns it into failed if the move then fails.
    enum class Status { writing, failed, done };

    void run();
    void process(Picture& item);
    void process(Sound& item);
    void pushSound(const float* samples, std::int64_t frames);
    void encodeSound(bool all);
    void conclude(std::optional<double> endingAt);
    void stopThread();
    void removeTemporary() const;

    // Set at construction, then read by every thread.
    const bool hasVideo_;
    const FileType fileType_;
    const double audioDelay_;
    const int channels_;
    // In the target's own folder, so the final move stays on one file system. It is built from
    // url, which must stay declared before it.
    const std::filesystem::path temporary_;

    // Owned by the writer's thread once it runs.
    ffmpeg::CodecContext videoEncoder_;
    ffmpeg::CodecContext audioEncoder_;
    std::unique_ptr<MovieFilePicture> picture_;
    std::unique_ptr<MovieFileOutput> output_;
    ffmpeg::Swr swr_;
    // Cuts sound buffers of any length into the frame size the encoder demands.
    ffmpeg::AudioFifo fifo_;
    int videoStream_ = -1;
    int audioStream_ = -1;
    // Starts at -1 so that the first picture, at 0, counts as newer.
    std::int64_t lastPicturePts_ = -1;
    std::optional<std::int64_t> nextSoundPts_;  // of the next sample to enter the FIFO
    double latest_ = 0;                         // movie time of the newest media taken

    // Guards the members from queue_ down, except the constant frameInterval_ and thread_.
    mutable std::mutex lock_;
    std::condition_variable wake_;
    mutable std::condition_variable taken_;
    std::deque<Item> queue_;
    // Pictures and sounds are counted apart, so a backlog of pictures does not use up the room for
    // sound.
    std::size_t queuedPictures_ = 0;
    std::size_t queuedSounds_ = 0;
    Status status_ = Status::writing;
    std::optional<std::string> error_;
    bool sessionStarted_ = false;
    double sessionStart_ = 0;
    // finished_ refuses new media, draining_ lets the thread empty the queue and conclude, and
    // cancelled_ makes it leave with whatever is still queued.
    bool finished_ = false;
    bool draining_ = false;
    bool cancelled_ = false;
    std::optional<double> end_;
    std::int64_t videoFrames_ = 0;
    std::int64_t droppedFrames_ = 0;
    // Frames the camera's rate says came between two pictures handed over: lost before the writer.
    const double frameInterval_;
    // Time of the last picture offered, dropped ones included, so that a frame dropped here is not
    // also counted as missing.
    std::optional<double> lastPicture_;
    std::int64_t missingFrames_ = 0;
    // Counts accepted buffers, not samples; finish needs to know whether there were any.
    std::int64_t audioSamples_ = 0;
    std::optional<double> firstSound_;
    std::thread thread_;
};

// Encoders and converter are set up before a file is made, so an unsupported format leaves nothing
// on disk.
RecordingWriter::State::State(std::filesystem::path file, int width, int height, bool soundOnly, int frameRate,
                              double sampleRate, int channels, double audioDelay, FileType fileType)
    : url(std::move(file)),
      hasVideo_(!soundOnly),
      fileType_(fileType),
      audioDelay_(audioDelay),
      channels_(channels),
      temporary_(url.parent_path() /
                 ("." + Uuid::random().text() + (fileType == FileType::appleM4A ? ".m4a" : ".mov"))),
      frameInterval_(frameRate > 0 ? 1.0 / frameRate : 0) {
    ffmpeg::quietLogs();
    audioEncoder_ = openAudioEncoder(sampleRate, channels);
    if (hasVideo_) {
        videoEncoder_ = openVideoEncoder(width, height, frameRate);
        picture_ = std::make_unique<MovieFilePicture>(width, height, AV_PIX_FMT_NV12);
    }
    // Rate and layout are the same on both sides; only interleaved floats become planar ones. As
    // many samples come out as go in.
    SwrContext* swr = nullptr;
    if (swr_alloc_set_opts2(&swr, &audioEncoder_->ch_layout, AV_SAMPLE_FMT_FLTP, audioEncoder_->sample_rate,
                            &audioEncoder_->ch_layout, AV_SAMPLE_FMT_FLT, audioEncoder_->sample_rate, 0,
                            nullptr) < 0 ||
        swr_init(swr) < 0) {
        swr_free(&swr);
        throw RecordingError(RecordingError::Case::unsupportedAudio);
    }
    swr_.reset(swr);
    fifo_.reset(av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, channels, audioEncoder_->frame_size * 4));

    // An existing recording is refused here and again by the move in finish, as a file may appear
    // in between.
    if (files::exists(url)) throw Error(text(recorderText::cannotStart));
    try {
        output_ = std::make_unique<MovieFileOutput>(
            temporary_, fileType == FileType::appleM4A ? "ipod" : "mov", holdBackSeconds);
        if (hasVideo_) videoStream_ = output_->addStream(videoEncoder_.get());
        audioStream_ = output_->addStream(audioEncoder_.get());
        output_->begin();
    } catch (...) {
        // The destructor does not run when a constructor throws, so the file must be closed and
        // removed here.
        if (output_) output_->close();
        removeTemporary();
        throw;
    }
    // Last, because run uses every member set up above.
    thread_ = std::thread([this] { run(); });
}

// Once the take is done there is no temporary file left to remove, as finish has moved it.
RecordingWriter::State::~State() {
    stopThread();
    {
        std::lock_guard g(lock_);
        if (status_ == Status::done) return;
    }
    removeTemporary();
}

// Never waits for the encoder: when the queue is full the frame is dropped and the camera's
// callback goes on.
void RecordingWriter::State::appendVideo(const CameraFrame& frame) {
    std::lock_guard g(lock_);
    if (finished_ || status_ != Status::writing || !hasVideo_) return;
    if (!sessionStarted_) {
        sessionStarted_ = true;
        sessionStart_ = frame.time;
    }
    // At 30 frames a second a gap of 0.1 s exceeds the limit of 0.05 s and counts round(3) - 1 = 2
    // missing frames. The half interval of slack absorbs jitter.
    if (lastPicture_ && frameInterval_ > 0 && frame.time - *lastPicture_ > frameInterval_ * 1.5)
        missingFrames_ += std::llround((frame.time - *lastPicture_) / frameInterval_) - 1;
    lastPicture_ = frame.time;
    if (queuedPictures_ >= queuedFrames) {
        if (droppedFrames_++ == 0) recordingLog().notice("The take writer fell behind: dropping camera frames");
        return;
    }
    queue_.push_back(Picture{frame});
    ++queuedPictures_;
    ++videoFrames_;
    wake_.notify_one();
}

void RecordingWriter::State::appendAudio(std::span<const float> samples, std::int64_t frames, double hostSeconds) {
    if (frames < 1 || samples.size() < std::size_t(frames) * std::size_t(channels_)) return;
    std::lock_guard g(lock_);
    // In a movie the first picture opens the session, so earlier sound is dropped; a sound-only
    // take opens with its first buffer.
    if (finished_ || status_ != Status::writing || (hasVideo_ && !sessionStarted_)) return;
    // A dropped buffer leaves a gap in the stamps, which process later fills with silence.
    if (queuedSounds_ >= queuedSoundBuffers) return;
    const double stamp = hostSeconds + audioDelay_;
    if (!sessionStarted_) {
        sessionStarted_ = true;
        sessionStart_ = stamp;
    }
    queue_.push_back(Sound{std::vector<float>(samples.begin(), samples.begin() + frames * channels_), frames, stamp});
    ++queuedSounds_;
    if (audioSamples_ == 0) firstSound_ = stamp;
    ++audioSamples_;
    wake_.notify_one();
}

// An Error from encoding ends the loop and is kept in error_ for finish, since it cannot leave
// this thread.
void RecordingWriter::State::run() {
    try {
        for (;;) {
            Item item;
            {
                std::unique_lock g(lock_);
                wake_.wait(g, [&] { return cancelled_ || draining_ || !queue_.empty(); });
                // Tested before the queue, so a cancelled take does not encode what is left.
                if (cancelled_) return;
                if (queue_.empty()) break;  // draining, and everything is taken
                item = std::move(queue_.front());
                queue_.pop_front();
                if (std::holds_alternative<Picture>(item)) --queuedPictures_;
                else --queuedSounds_;
            }
            taken_.notify_all();
            // Encoding runs without the lock, so appending is not held up by it.
            std::visit([this](auto& i) { process(i); }, item);
            output_->release(latest_);
        }
        std::optional<double> end;
        {
            std::lock_guard g(lock_);
            // From host time to movie time: a session begun at 100.0 and ended at 112.5 gives
            // 12.5.
            if (end_ && sessionStarted_) end = *end_ - sessionStart_;
        }
        conclude(end);
        std::lock_guard g(lock_);
        status_ = Status::done;
    } catch (const Error& e) {
        // The file is closed before the failure is published and the temporary file removed.
        output_->close();
        std::lock_guard g(lock_);
        status_ = Status::failed;
        error_ = e.what();
    }
    taken_.notify_all();
}

void RecordingWriter::State::process(Picture& item) {
    double start;
    {
        std::lock_guard g(lock_);
        start = sessionStart_;
    }
    const double seconds = item.frame.time - start;
    const std::int64_t pts = std::llround(seconds / av_q2d(pictureTimeBase));
    // The encoder needs rising times, so a picture that is not newer than the last one is skipped.
    if (pts <= lastPicturePts_) return;
    ffmpeg::Frame frame = picture_->convert(item.frame);
    if (!frame) return;
    frame->pts = pts;
    lastPicturePts_ = pts;
    output_->encode(videoStream_, frame.get());
    latest_ = std::max(latest_, seconds);
}

void RecordingWriter::State::process(Sound& item) {
    double start;
    {
        std::lock_guard g(lock_);
        start = sessionStart_;
    }
    const int rate = audioEncoder_->sample_rate;
    const double seconds = item.stamp - start;
    const std::int64_t pts = std::llround(seconds * rate);
    // The first buffer fixes the sound's position, which is negative if its stamp lies before the
    // first picture.
    if (!nextSoundPts_) nextSoundPts_ = pts;
    // Buffers lost on the way leave a hole: fill it with silence so the sound stays in step
    // with the picture. Small jitter of the stamps is ignored.
    if (pts > *nextSoundPts_ + item.frames / 2) {
        // With buffers of 480 and 4800 expected, a stamp of 5280 is 480 late, over the limit of
        // 240, and gets 480 samples of silence. One of 5000 is 200 late and is simply appended.
        const std::vector<float> silence(std::size_t(pts - *nextSoundPts_) * channels_, 0.0f);
        pushSound(silence.data(), pts - *nextSoundPts_);
    }
    const float* samples = item.samples.data();
    std::int64_t frames = item.frames;
    // Sound from before the first picture is not part of the take.
    if (*nextSoundPts_ < 0) {
        // With -200 expected and 480 samples at hand, 200 are skipped and 280 go in from 0. At
        // -1000 the whole buffer is skipped and -520 remains for the next one.
        const std::int64_t skip = std::min(frames, -*nextSoundPts_);
        samples += skip * channels_;
        frames -= skip;
        *nextSoundPts_ += skip;
    }
    if (frames > 0) pushSound(samples, frames);
    latest_ = std::max(latest_, seconds + double(item.frames) / rate);
    encodeSound(false);
}

// Everything that enters the FIFO passes through here, silence too, so nextSoundPts_ moves on by
// exactly what was written.
void RecordingWriter::State::pushSound(const float* samples, std::int64_t frames) {
    std::vector<float> planar(std::size_t(frames) * channels_);
    std::vector<std::uint8_t*> out(channels_);
    // Channels lie one after another: with 480 frames the second channel starts at float 480.
    for (int c = 0; c < channels_; ++c) out[c] = reinterpret_cast<std::uint8_t*>(planar.data() + c * frames);
    const std::uint8_t* in[1] = {reinterpret_cast<const std::uint8_t*>(samples)};
    const int converted = swr_convert(swr_.get(), out.data(), int(frames), in, int(frames));
    if (converted < 0) throw MovieFileError("The sound could not be converted: " + ffmpeg::errorText(converted) + ".");
    if (av_audio_fifo_write(fifo_.get(), reinterpret_cast<void**>(out.data()), converted) < converted)
        throw MovieFileError("The sound could not be buffered.");
    *nextSoundPts_ += converted;
}

// Encodes full frames and leaves the remainder for the next buffer; with all set, the last short
// frame goes out too.
void RecordingWriter::State::encodeSound(bool all) {
    const int size = audioEncoder_->frame_size;
    for (;;) {
        const int available = av_audio_fifo_size(fifo_.get());
        if (available == 0 || (available < size && !all)) return;
        const int take = std::min(available, size);
        ffmpeg::Frame frame = ffmpeg::makeFrame();
        frame->nb_samples = take;
        frame->format = AV_SAMPLE_FMT_FLTP;
        frame->sample_rate = audioEncoder_->sample_rate;
        av_channel_layout_copy(&frame->ch_layout, &audioEncoder_->ch_layout);
        if (av_frame_get_buffer(frame.get(), 0) < 0) throw MovieFileError("The sound could not be buffered.");
        // The time of the oldest sample in the FIFO. With 5000 next and 1480 waiting, a frame of
        // 1024 starts at 3520; then 456 wait and the following one starts at 4544.
        frame->pts = *nextSoundPts_ - available;
        if (av_audio_fifo_read(fifo_.get(), reinterpret_cast<void**>(frame->data), take) < take)
            throw MovieFileError("The sound could not be buffered.");
        output_->encode(audioStream_, frame.get());
    }
}

// A null frame flushes an encoder. Both must give up their last packets before the output is
// ended. Without any sound nextSoundPts_ is empty and encodeSound must not run.
void RecordingWriter::State::conclude(std::optional<double> end) {
    if (nextSoundPts_) encodeSound(true);
    output_->encode(audioStream_, nullptr);
    if (hasVideo_) output_->encode(videoStream_, nullptr);
    output_->end(end);
}

// Can be called repeatedly: a joined thread is not joined again. The flag is set under the lock so
// the thread cannot miss it between its test and its wait.
void RecordingWriter::State::stopThread() {
    {
        std::lock_guard g(lock_);
        if (status_ == Status::writing) cancelled_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void RecordingWriter::State::removeTemporary() const {
    std::error_code ignored;
    std::filesystem::remove(temporary_, ignored);
}

// Returns nothing on success, otherwise the text for the user. Blocks until the queue is encoded
// and the file closed.
std::optional<std::string> RecordingWriter::State::finish(std::optional<double> endingAt) {
    std::int64_t count;
    bool marked;
    {
        std::lock_guard g(lock_);
        count = hasVideo_ ? videoFrames_ : audioSamples_;
        // False when the thread has already failed or finish was called before; draining would
        // then be pointless.
        marked = !finished_ && status_ == Status::writing;
        finished_ = true;
        if (hasVideo_) {
            logFrameCounts("take", videoFrames_, droppedFrames_);
            logMissingFrames("take", missingFrames_);
        }
    }
    // A take without a single picture, or without sound if sound-only, is not kept.
    if (count < 1) {
        stopThread();
        if (output_) output_->close();
        removeTemporary();
        return text(hasVideo_ ? recorderText::noVideo : recorderText::noSound);
    }
    if (!marked) {
        stopThread();
        removeTemporary();
        std::lock_guard g(lock_);
        if (error_) return error_;
        return text(hasVideo_ ? recorderText::cameraFormat : recorderText::soundStopped);
    }
    {
        std::lock_guard g(lock_);
        // Set after finished_, so nothing can enter the queue behind the last item drained.
        draining_ = true;
        end_ = endingAt;
    }
    wake_.notify_all();
    // Joined without holding the lock, which the thread still needs to empty the queue.
    thread_.join();
    std::optional<double> first;
    {
        std::lock_guard g(lock_);
        if (status_ != Status::done) {
            removeTemporary();
            return error_ ? *error_ : text(recorderText::notSaved);
        }
        first = firstSound_;
    }
    try {
        // The recording appears under its real name only when complete, and never replaces a file
        // already there.
        files::moveNoReplace(temporary_, url);
    } catch (const Error&) {
        removeTemporary();
        std::lock_guard g(lock_);
        status_ = Status::failed;
        return text(recorderText::notSaved);
    }
    // The length passed on counts from the first sound: an end at 112.5 with sound from 100.0
    // gives 12.5.
    if (endingAt && fileType_ == FileType::appleM4A && first) RecordingWriter::trim(url, *endingAt - *first);
    return std::nullopt;
}

RecordingWriter::RecordingWriter(std::filesystem::path url, int width, int height, bool soundOnly, int frameRate,
                                 double sampleRate, int channels, double audioDelay, FileType fileType)
    : state_(std::make_unique<State>(std::move(url), width, height, soundOnly, frameRate, sampleRate, channels,
                                     audioDelay, fileType)) {}

// Defaulted here, where State is complete, as its unique_ptr requires.
RecordingWriter::~RecordingWriter() = default;

const std::filesystem::path& RecordingWriter::url() const { return state_->url; }

void RecordingWriter::appendVideo(const CameraFrame& frame) { state_->appendVideo(frame); }

void RecordingWriter::appendAudio(std::span<const float> interleaved, std::int64_t frames, double hostSeconds) {
    state_->appendAudio(interleaved, frames, hostSeconds);
}

void RecordingWriter::waitForQueue() const { state_->waitForQueue(); }

std::optional<double> RecordingWriter::firstSound() const { return state_->firstSound(); }

std::int64_t RecordingWriter::droppedFrames() const { return state_->droppedFrames(); }

std::optional<std::string> RecordingWriter::finish(std::optional<double> endingAt) {
    return state_->finish(endingAt);
}

}  // namespace quillaro
