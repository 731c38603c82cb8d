#include "FileAudioCapture.h"

#include <algorithm>
#include <chrono>

namespace quillaro::follow {

FileAudioCapture::FileAudioCapture(std::shared_ptr<const SoundFile> sound, Pace pace,
                                   std::shared_ptr<Timeline> timeline)
    : sound_(std::move(sound)), pace_(pace), timeline_(std::move(timeline)) {}

FileAudioCapture::~FileAudioCapture() {
    stop();
}

void FileAudioCapture::start(const std::optional<std::string>&, int frames, Deliver deliver) {
    stop();
    {
        std::lock_guard guard(lock_);
        deliver_ = std::move(deliver);
        frames_ = frames;
        startedAt_ = timeline_->uptime();
        buffer_.assign(static_cast<std::size_t>(frames) * static_cast<std::size_t>(sound_->format.channels), 0.0f);
    }
    if (pace_ == Pace::onDemand) {
        return;
    }
    stopping_ = false;
    player_ = std::thread([this] {
        const auto begin = std::chrono::steady_clock::now();
        const double rate = sound_->format.sampleRate;
        while (!stopping_ && !isFinished()) {
            const auto first = next_.load();
            // A buffer is delivered once its last frame would have been captured.
            std::this_thread::sleep_until(begin + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                      std::chrono::duration<double>((first + frames_) / rate)));
            this->deliver(first);
        }
    });
}

void FileAudioCapture::stop() {
    stopping_ = true;
    if (player_.joinable()) {
        player_.join();
    }
    std::lock_guard guard(lock_);
    deliver_ = nullptr;
}

bool FileAudioCapture::deliverNext() {
    if (isFinished()) {
        return false;
    }
    deliver(next_.load());
    return true;
}

void FileAudioCapture::deliver(std::int64_t first) {
    std::lock_guard guard(lock_);
    if (!deliver_) {
        return;
    }
    const int channels = sound_->format.channels;
    const auto count = std::min<std::int64_t>(frames_, sound_->frames() - first);
    const auto* from = sound_->samples.data() + first * channels;
    std::fill(std::copy(from, from + count * channels, buffer_.begin()), buffer_.end(), 0.0f);
    const double rate = sound_->format.sampleRate;
    // Stamped on the session's clock, as the sound server's buffers are on the host clock.
    const AudioTime time{timeline_->uptime() - static_cast<double>(frames_) / rate, first};
    deliver_(CapturedAudio{sound_->format, frames_, buffer_.data()}, time);
    next_ = first + frames_;
}

}  // namespace quillaro::follow
