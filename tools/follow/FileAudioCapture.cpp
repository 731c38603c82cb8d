/*
 * Plays a decoded sound to a callback as a capture device would, block by block. With
 * Pace::onDemand the caller draws each block through deliverNext; otherwise a thread sleeps until
 * each is due. Both ways end in deliver, which holds lock_ while it decodes, calls back and moves
 * next_ on.
 */
#include "FileAudioCapture.h"

#include <algorithm>
#include <chrono>

namespace quillaro::follow {

FileAudioCapture::FileAudioCapture(std::unique_ptr<SoundSource> sound, Pace pace, std::shared_ptr<Timeline> timeline)
    : sound_(std::move(sound)),
      format_(sound_->format()),
      frames_(sound_->frames()),
      pace_(pace),
      timeline_(std::move(timeline)) {}

FileAudioCapture::~FileAudioCapture() {
    stop();
}

void FileAudioCapture::start(const std::optional<std::string>&, int frames, Deliver deliver) {
    // Ends an earlier player first: assigning to a std::thread that is still joinable terminates
    // the program.
    stop();
    {
        std::lock_guard guard(lock_);
        deliver_ = std::move(deliver);
        bufferFrames_ = frames;
        startedAt_ = timeline_->uptime();
        buffer_.assign(static_cast<std::size_t>(frames) * static_cast<std::size_t>(format_.channels), 0.0f);
    }
    if (pace_ == Pace::onDemand) {
        return;
    }
    // stop() has just set this, and the new thread would leave its loop at once.
    stopping_ = false;
    player_ = std::thread([this] {
        const auto begin = std::chrono::steady_clock::now();
        const double rate = format_.sampleRate;
        try {
            while (!stopping_ && !isFinished()) {
                const auto first = next_.load();
                // A buffer is delivered once its last frame would have been captured.
                std::this_thread::sleep_until(
                    begin + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                std::chrono::duration<double>((first + bufferFrames_) / rate)));
                // The deadline counts from `begin`, so lateness does not add up: block 4800 of 480
                // frames at 48000 Hz is due after 0.11 s.
                this->deliver(first);
            }
        } catch (...) {
            // An exception leaving the thread would terminate the program, so it is kept for
            // failure().
            std::lock_guard guard(lock_);
            failure_ = std::current_exception();
        }
    });
}

void FileAudioCapture::stop() {
    stopping_ = true;
    if (player_.joinable()) {
        // Joined without lock_, which the player may need to finish its block.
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

std::exception_ptr FileAudioCapture::failure() const {
    std::lock_guard guard(lock_);
    return failure_;
}

void FileAudioCapture::deliver(std::int64_t first) {
    std::lock_guard guard(lock_);
    if (!deliver_) {
        return;
    }
    // The next block is decoded only now, into the one buffer the tap copies from.
    const auto count = sound_->read(buffer_);
    // A short read leaves old samples behind it: 100 stereo frames read means silence from sample
    // 200 on.
    std::fill(buffer_.begin() + count * format_.channels, buffer_.end(), 0.0f);
    const double rate = format_.sampleRate;
    // Stamped on the session's clock, as the sound server's buffers are on the host clock.
    const AudioTime time{timeline_->uptime() - static_cast<double>(bufferFrames_) / rate, first};
    // The samples lie in buffer_, which the next block overwrites, so the receiver must copy what
    // it keeps.
    deliver_(CapturedAudio{format_, bufferFrames_, buffer_.data()}, time);
    next_ = first + bufferFrames_;
}

}  // namespace quillaro::follow
