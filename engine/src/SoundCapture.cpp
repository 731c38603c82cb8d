/*
 * Records from a PulseAudio source and hands out buffers of a fixed frame count, each with the
 * host time of its first frame. start opens the stream and waits until it runs; from then on the
 * server's event thread calls read, which passes each fragment to take, where samples are
 * gathered, the time line is adjusted through anchor and full buffers are delivered. The callbacks
 * run with the server's lock held, and start and stop take the same lock before they change the
 * stream, so the delivery callback must not call stop.
 */
#include "SoundCapture.h"

#include <chrono>
#include <cmath>

#include "SoundSources.h"
#include "quillaro/engine/AudioError.h"

namespace quillaro {
namespace {

double hostSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Each read estimates when frame 0 was captured. Late reads only make the estimate later, so the
// time line keeps the earliest estimate, moving earlier once it is this far ahead of a read. It
// moves later only when the server reports lost sound: frames in between are 1/rate apart.
constexpr double earlierLimit = 0.02;

// The chosen input, or the default one when it is gone.
std::optional<SoundSource> chosenOrDefaultSource(const SoundServer& server, const std::optional<std::string>& input) {
    auto source = readSoundSource(server, input);
    if (!source && input) {
        source = readSoundSource(server, std::nullopt);
    }
    return source;
}

// Unhooks the callbacks first, so nothing calls into the capture once it lets go; under the lock.
void dropStream(pa_stream* stream) {
    pa_stream_set_state_callback(stream, nullptr, nullptr);
    pa_stream_set_read_callback(stream, nullptr, nullptr);
    pa_stream_set_overflow_callback(stream, nullptr, nullptr);
    pa_stream_disconnect(stream);
    pa_stream_unref(stream);
}

}  // namespace

std::shared_ptr<AudioCapture> AudioCapture::soundServer() {
    return std::make_shared<SoundCapture>();
}

SoundCapture::~SoundCapture() {
    stop();
}

AudioFormat SoundCapture::format(const std::optional<std::string>& input) {
    const auto server = SoundServer::shared();
    const auto source = chosenOrDefaultSource(*server, input);
    return source ? source->format : AudioFormat{};
}

void SoundCapture::start(const std::optional<std::string>& input, int frames, Deliver deliver) {
    stop();
    auto server = SoundServer::shared();
    if (!server->isReady()) {
        throw AudioError(server->failureText());
    }
    const auto source = chosenOrDefaultSource(*server, input);
    if (!source || source->format.sampleRate <= 0 || source->format.channels <= 0) {
        throw AudioError("No microphone is connected");
    }

    // Declared after the local server pointer, so it is released first: the connection outlives
    // the lock even when the failure path below resets server_.
    SoundServer::Lock lock(*server);
    pa_sample_spec sampleFormat{PA_SAMPLE_FLOAT32NE, static_cast<std::uint32_t>(source->format.sampleRate),
                        static_cast<std::uint8_t>(source->format.channels)};
    pa_channel_map map;
    pa_channel_map_init_auto(&map, sampleFormat.channels, PA_CHANNEL_MAP_DEFAULT);
    pa_stream* stream = pa_stream_new(server->context(), "Microphone", &sampleFormat, &map);
    if (stream == nullptr) {
        throw AudioError("The microphone could not be opened");
    }
    // All state is set before the callbacks are hooked up, because onState goes through server_
    // and a read uses the format, the counters and pending_.
    server_ = server;
    stream_ = stream;
    deliver_ = std::move(deliver);
    format_ = source->format;
    frames_ = frames;
    pending_.clear();
    pending_.reserve(static_cast<std::size_t>(frames) * static_cast<std::size_t>(sampleFormat.channels) * 2);
    framesTaken_ = 0;
    framesDelivered_ = 0;
    firstFrameHost_.reset();
    reanchor_ = false;

    pa_stream_set_state_callback(stream, &SoundCapture::onState, this);
    pa_stream_set_read_callback(stream, &SoundCapture::onRead, this);
    pa_stream_set_overflow_callback(stream, &SoundCapture::onOverflow, this);
    // Fragments of half a buffer keep the delay of each buffer near its own length.
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<std::uint32_t>(-1);
    // For 960 stereo frames of 8 bytes this is 3840 bytes, or 480 frames: 10 ms at 48000 Hz.
    attr.fragsize = static_cast<std::uint32_t>(pa_frame_size(&sampleFormat) * static_cast<std::size_t>(frames) / 2);
    const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_AUTO_TIMING_UPDATE |
                                                      PA_STREAM_INTERPOLATE_TIMING);
    bool failed = pa_stream_connect_record(stream, source->name.c_str(), &attr, flags) < 0;
    if (!failed) {
        // The wait gives up the lock while it sleeps, so onState can run and wake it. It also ends
        // when the connection breaks, and the state check after it then counts as failure.
        server->waitFor([&] {
            const auto state = pa_stream_get_state(stream);
            return state == PA_STREAM_READY || !PA_STREAM_IS_GOOD(state);
        });
        failed = pa_stream_get_state(stream) != PA_STREAM_READY;
    }
    if (failed) {
        // Read before the stream is dropped, since disconnecting may replace the context's last
        // error.
        const std::string reason = pa_strerror(pa_context_errno(server->context()));
        dropStream(stream);
        stream_ = nullptr;
        deliver_ = nullptr;
        server_.reset();
        throw AudioError("The microphone could not be started (" + reason + ")");
    }
}

void SoundCapture::stop() {
    if (stream_ == nullptr) {
        return;
    }
    {
        SoundServer::Lock lock(*server_);
        dropStream(stream_);
        stream_ = nullptr;
    }
    deliver_ = nullptr;
    // Let go outside the lock: this may be the last reference, and the server's destructor has to
    // stop the event thread, which cannot be done while holding it.
    server_.reset();
}

void SoundCapture::onState(pa_stream*, void* self) {
    static_cast<SoundCapture*>(self)->server_->signal();
}

void SoundCapture::onOverflow(pa_stream*, void* self) {
    // Only leaves a note; the next take with a known latency sets the time line anew, past the
    // lost frames.
    static_cast<SoundCapture*>(self)->reanchor_ = true;
}

void SoundCapture::onRead(pa_stream*, std::size_t, void* self) {
    static_cast<SoundCapture*>(self)->read();
}

void SoundCapture::read() {
    const std::size_t frameBytes = sizeof(float) * static_cast<std::size_t>(format_.channels);
    for (;;) {
        const void* data = nullptr;
        std::size_t bytes = 0;
        // Zero bytes means nothing is left to read, and there is then no fragment to drop.
        if (pa_stream_peek(stream_, &data, &bytes) < 0 || bytes == 0) {
            return;
        }
        const std::size_t count = bytes / sizeof(float);
        if (data == nullptr) {
            // A hole in the stream: keep the time line whole with silence.
            const std::vector<float> silence(count - count % static_cast<std::size_t>(format_.channels), 0.0f);
            take(silence.data(), silence.size());
        } else {
            take(static_cast<const float*>(data), count - count % (frameBytes / sizeof(float)));
        }
        // Holes have to be dropped as well, or the next peek would return the same one again.
        pa_stream_drop(stream_);
    }
}

void SoundCapture::anchor(double measured) {
    // The first estimate, and the first after an overflow, is taken as it is, even if it is later
    // than the present one.
    if (!firstFrameHost_ || reanchor_) {
        firstFrameHost_ = measured;
        reanchor_ = false;
        return;
    }
    // With frame 0 at 10.000, an estimate of 9.985 changes nothing, 9.970 moves it there, and
    // 10.050 is ignored as a late read.
    if (*firstFrameHost_ - measured > earlierLimit) {
        firstFrameHost_ = measured;
    }
}

void SoundCapture::take(const float* samples, std::size_t count) {
    const auto channels = static_cast<std::size_t>(format_.channels);
    framesTaken_ += static_cast<std::int64_t>(count / channels);

    // The newest frame was captured `latency` ago.
    pa_usec_t latency = 0;
    int negative = 0;
    const double rate = format_.sampleRate;
    if (pa_stream_get_latency(stream_, &latency, &negative) == 0) {
        const double lag = negative ? 0.0 : static_cast<double>(latency) / 1e6;
        // At 100.00 s with 0.03 s of latency and 48000 frames taken at 48000 Hz, frame 0 was
        // captured at 98.97.
        anchor(hostSeconds() - lag - static_cast<double>(framesTaken_) / rate);
    } else if (!firstFrameHost_) {
        firstFrameHost_ = hostSeconds() - static_cast<double>(framesTaken_) / rate;
    }

    pending_.insert(pending_.end(), samples, samples + count);
    const std::size_t bufferSamples = static_cast<std::size_t>(frames_) * channels;
    std::size_t offset = 0;
    // For 960 stereo frames a buffer is 1920 samples, so 5000 pending samples give two buffers and
    // leave 1160 for the next call.
    while (pending_.size() - offset >= bufferSamples) {
        const CapturedAudio captured{format_, frames_, pending_.data() + offset};
        const AudioTime time{*firstFrameHost_ + static_cast<double>(framesDelivered_) / rate, framesDelivered_};
        if (deliver_) {
            deliver_(captured, time);
        }
        framesDelivered_ += frames_;
        offset += bufferSamples;
    }
    // Erased once after the loop, because the pointers passed to deliver_ lead into pending_ and
    // erasing would shift the samples.
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(offset));
}

}  // namespace quillaro
