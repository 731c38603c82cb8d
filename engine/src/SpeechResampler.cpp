/*
 * Converts interleaved float audio to mono 16-bit samples at outputRate, appending them to the
 * caller's vector. The libswresample context lives on between calls, so samples it holds back come
 * out with a later buffer. A buffer in a new format makes convert rebuild the context through
 * configure, which drops what the old one held.
 */
#include "quillaro/engine/SpeechResampler.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

#include "quillaro/platform/Error.h"

namespace quillaro {

SpeechResampler::SpeechResampler() = default;

SpeechResampler::~SpeechResampler() {
    reset();
}

void SpeechResampler::reset() {
    if (context_ != nullptr) {
        swr_free(&context_);
    }
    format_ = {};
}

void SpeechResampler::configure(const AudioFormat& format) {
    reset();
    AVChannelLayout in;
    AVChannelLayout out;
    av_channel_layout_default(&in, format.channels);
    av_channel_layout_default(&out, 1);
    const int status = swr_alloc_set_opts2(&context_, &out, AV_SAMPLE_FMT_S16, outputRate, &in, AV_SAMPLE_FMT_FLT,
                                           static_cast<int>(format.sampleRate), 0, nullptr);
    av_channel_layout_uninit(&in);
    av_channel_layout_uninit(&out);
    if (status < 0 || swr_init(context_) < 0) {
        // Clearing the context makes the next convert try again instead of using one that failed
        // to initialise.
        swr_free(&context_);
        throw Error("The microphone's sound format cannot be used for speech recognition");
    }
    format_ = format;
}

void SpeechResampler::convert(const DetachedAudioBuffer& buffer, std::vector<std::int16_t>& out) {
    if (buffer.format() != format_ || context_ == nullptr) {
        configure(buffer.format());
    }
    const int inFrames = static_cast<int>(buffer.frameLength());
    // An upper bound that includes samples held back from earlier calls; the vector grows by it
    // and is then trimmed to what was made.
    const int room = swr_get_out_samples(context_, inFrames);
    if (room <= 0) {
        return;
    }
    const std::size_t start = out.size();
    out.resize(start + static_cast<std::size_t>(room));
    auto* outData = reinterpret_cast<std::uint8_t*>(out.data() + start);
    const auto* inData = reinterpret_cast<const std::uint8_t*>(buffer.interleaved().data());
    const int made = swr_convert(context_, &outData, room, &inData, inFrames);
    // A failed conversion restores the vector's old length, leaving earlier samples untouched.
    out.resize(start + static_cast<std::size_t>(made > 0 ? made : 0));
}

}  // namespace quillaro
