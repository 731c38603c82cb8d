#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "quillaro/core/RawValue.h"
#include "quillaro/link/LinkFrame.h"
#include "quillaro/platform/Bytes.h"
#include "quillaro/platform/Error.h"

namespace quillaro {

// One encoded picture of the phone's live preview, the whole payload of one preview-channel
// frame. Layout, version 1, big-endian: version, codec, flags (bit 0 keyframe), rotation, width
// and height (16 bits each), the bit patterns of presentationTime and sentAt, a count of
// parameter sets each with a 16-bit length, and the payload to the end.
struct PreviewPacket {
    enum class Codec : std::uint8_t { h264 = 0, hevc = 1 };

    // A preview payload that can't be read.
    class Failure : public Error {
    public:
        enum class Case { unsupportedVersion, unknownCodec, tooShort };

        static Failure unsupportedVersion(std::uint8_t version) { return {Case::unsupportedVersion, version}; }
        static Failure unknownCodec(std::uint8_t codec) { return {Case::unknownCodec, codec}; }
        static Failure tooShort() { return {Case::tooShort, 0}; }

        Case reason() const { return reason_; }
        // The offending version or codec byte; 0 for tooShort.
        std::uint8_t byte() const { return byte_; }
        bool operator==(const Failure& other) const { return reason_ == other.reason_ && byte_ == other.byte_; }

    private:
        Failure(Case reason, std::uint8_t byte);
        Case reason_;
        std::uint8_t byte_;
    };

    static constexpr std::size_t headerLength = 26;

    Codec codec = Codec::h264;
    bool isKeyframe = false;
    int rotation = 0;  // degrees clockwise that turn the decoded picture upright
    int width = 0;
    int height = 0;
    double presentationTime = 0;  // seconds on the sender's capture timeline
    double sentAt = 0;            // the sender's link clock
    // Bare NAL units (no start code, no length): H.264 SPS then PPS; HEVC VPS, SPS, PPS.
    std::vector<Bytes> parameterSets;
    // NAL units, each after a 4-byte big-endian length.
    Bytes payload;

    // Throws Failure; never reads past the buffer. The packet owns copies of what it read.
    static PreviewPacket fromBytes(std::span<const std::uint8_t> bytes);
    // Rotation, width and height must lie in 0 ... 65,535, with at most 255 parameter sets of at
    // most 65,535 bytes each. The phone's encoder makes nothing else, so other values are a
    // programming error (std::out_of_range, std::length_error), never written cut short.
    Bytes bytes() const;
    // The preview-channel frame carrying the bytes.
    LinkFrame frame() const { return {LinkChannel::preview, bytes()}; }

    bool operator==(const PreviewPacket&) const = default;
};

std::int64_t rawValue(PreviewPacket::Codec codec);
template <>
std::optional<PreviewPacket::Codec> fromRawValue<PreviewPacket::Codec>(std::int64_t raw);
template <>
std::span<const PreviewPacket::Codec> allCases<PreviewPacket::Codec>();

}  // namespace quillaro
