#pragma once

#include <optional>
#include <vector>

#include "quillaro/link/PreviewPacket.h"
#include "quillaro/platform/Bytes.h"

namespace quillaro::transport_detail {

// The decoder configuration record of a stream with 4-byte NAL lengths, from its bare parameter
// sets: "avcC" (ISO/IEC 14496-15, 5.3.3) from H.264's SPS and PPS, "hvcC" (8.3.3) from HEVC's
// VPS, SPS and PPS. Nothing when a kind is missing or the SPS cannot be read that far.
std::optional<Bytes> decoderConfiguration(PreviewPacket::Codec codec, const std::vector<Bytes>& parameterSets);

// Whether libavcodec decodes the keyframe (NAL units behind 4-byte lengths) to a picture with the
// record. Opening alone proves nothing: the decoder opens on sets it could not read, logging them.
bool decodesWith(PreviewPacket::Codec codec, const Bytes& configuration, const Bytes& keyframe);

}  // namespace quillaro::transport_detail
