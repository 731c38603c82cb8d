/*
 * Turns preview packets into samples a decoder can take, each paired with the stream format it
 * needs. The format is built from a keyframe's parameter sets and kept for the packets after it,
 * so packets must be passed in stream order. Until a first format has been accepted, no packet
 * gives a sample.
 */
#include "quillaro/link-transport/PreviewSampleBuffers.h"

#include <cmath>

#include "DecoderConfiguration.h"

namespace quillaro {

std::optional<PreviewFormat> PreviewFormat::make(PreviewPacket::Codec codec, const std::vector<Bytes>& parameterSets,
                                                 int width, int height, const Bytes& keyframe) {
    auto configuration = transport_detail::decoderConfiguration(codec, parameterSets);
    if (!configuration || !transport_detail::decodesWith(codec, *configuration, keyframe)) return std::nullopt;
    return PreviewFormat{codec, parameterSets, std::move(*configuration), width, height};
}

std::optional<PreviewSample> PreviewSampleBuffers::sampleBuffer(const PreviewPacket& packet) {
    if (packet.isKeyframe && !packet.parameterSets.empty()) {
        // The same sets again, as every keyframe of a stream brings them, need no new decoder.
        const bool same = format_ && format_->codec == packet.codec && format_->parameterSets == packet.parameterSets &&
                          format_->width == packet.width && format_->height == packet.height;
        if (!same) {
            if (auto made = PreviewFormat::make(packet.codec, packet.parameterSets, packet.width, packet.height,
                                                     packet.payload)) {
                // A new shared object, not a change in place: samples handed out earlier go on
                // pointing at the format they were made with.
                format_ = std::make_shared<const PreviewFormat>(std::move(*made));
            }
        }
    }
    if (!format_ || packet.payload.empty()) return std::nullopt;
    // A time no media clock can hold is no time (and no integer to convert to).
    if (!std::isfinite(packet.presentationTime) || std::abs(packet.presentationTime) > 1e11) return std::nullopt;
    PreviewSample sample;
    sample.format = format_;
    sample.data = packet.payload;
    // Seconds become whole ticks. With the bound of 1e11 above, the product fits 64 bits as long
    // as the timescale stays below about 92 million.
    sample.presentationTime = std::llround(packet.presentationTime * double(PreviewSample::timescale));
    sample.isKeyframe = packet.isKeyframe;
    return sample;
}

}  // namespace quillaro
