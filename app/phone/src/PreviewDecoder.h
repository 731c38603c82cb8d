#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include <QImage>

#include "quillaro/link-transport/PreviewSampleBuffers.h"

namespace quillaro::phone_detail {

// The live preview's decoder: libavcodec on the format's decoder configuration record, low delay
// and slice threads only, every sample decoded in order on its own thread. A decode error, or a
// backlog of more than `backlog` samples, flushes the decoder and waits for the next keyframe; the
// last picture stays. Each picture replaces the newest one, and `pictureReady` says so on the
// decoding thread.
class PreviewDecoder {
public:
    static constexpr std::size_t backlog = 4;

    explicit PreviewDecoder(std::function<void()> pictureReady);
    ~PreviewDecoder();
    PreviewDecoder(const PreviewDecoder&) = delete;
    PreviewDecoder& operator=(const PreviewDecoder&) = delete;

    void decode(PreviewSample sample);
    // Drops what waits and the newest picture; pictures of samples before it never come.
    void clear();
    // The newest picture, taken: null when none came since the last take.
    QImage takePicture();

private:
    struct Codec;
    void run();
    void decodeOne(const PreviewSample& sample, std::uint64_t generation);

    std::function<void()> pictureReady_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<PreviewSample> waiting_;
    std::uint64_t generation_ = 0;  // raised by clear()
    bool flush_ = false;            // the decoder flushes before the next sample
    bool stopping_ = false;
    QImage newest_;
    std::unique_ptr<Codec> codec_;  // the decoding thread's only
    std::thread thread_;
};

}  // namespace quillaro::phone_detail
