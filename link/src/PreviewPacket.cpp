/*
 * Packs one preview picture into big-endian bytes and reads it back. The fixed fields take 26
 * bytes: version, codec and flags, three 16-bit numbers, two doubles and the count of parameter
 * sets. Each set follows behind a 16-bit length, and the payload is whatever remains, with no
 * length of its own. fromBytes and bytes walk through this layout in the same order and must
 * change together.
 */
#include "quillaro/link/PreviewPacket.h"

#include <array>
#include <limits>
#include <stdexcept>

#include "BigEndian.h"
#include "LinkTexts.h"

namespace quillaro {
namespace {

std::string_view describe(PreviewPacket::Failure::Case reason) {
    switch (reason) {
        case PreviewPacket::Failure::Case::unsupportedVersion: return linkTexts::previewVersion;
        case PreviewPacket::Failure::Case::unknownCodec: return linkTexts::previewCodec;
        case PreviewPacket::Failure::Case::tooShort: break;
    }
    // Stands after the switch so that tooShort and a value outside the cases both get a text.
    return linkTexts::previewTooShort;
}

// Reads the packet front to back; every read past the end fails as tooShort.
class Cursor {
public:
    explicit Cursor(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::span<const std::uint8_t> take(std::size_t count) {
        // at_ never passes the end, so the subtraction cannot wrap, while at_ + count could
        // overflow for a huge count.
        if (bytes_.size() - at_ < count) throw PreviewPacket::Failure::tooShort();
        const auto piece = bytes_.subspan(at_, count);
        at_ += count;
        return piece;
    }
    template <class Unsigned>
    Unsigned number() {
        return bigEndian::read<Unsigned>(take(sizeof(Unsigned)));
    }
    // At the end of the packet this is an empty span, not a failure.
    std::span<const std::uint8_t> rest() { return take(bytes_.size() - at_); }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

// Refuses what does not fit instead of cutting it off: 65536 would otherwise be written as 0.
std::uint16_t sixteenBits(std::int64_t value) {
    if (value < 0 || value > std::numeric_limits<std::uint16_t>::max())
        throw std::out_of_range("A preview packet's rotation, width and height must lie in 0 to 65535.");
    return static_cast<std::uint16_t>(value);
}

}  // namespace

PreviewPacket::Failure::Failure(Case reason, std::uint8_t byte)
    : Error(std::string(describe(reason))), reason_(reason), byte_(byte) {}

PreviewPacket PreviewPacket::fromBytes(std::span<const std::uint8_t> bytes) {
    // Checked before the version, so a packet that is too short fails as tooShort whatever its
    // first byte says.
    if (bytes.size() < headerLength) throw Failure::tooShort();
    Cursor cursor(bytes);
    if (const auto version = cursor.number<std::uint8_t>(); version != 1) throw Failure::unsupportedVersion(version);
    PreviewPacket packet;
    const auto codec = cursor.number<std::uint8_t>();
    // The byte must be known before the cast below, which would accept any number: a 2 fails here
    // as unknownCodec.
    if (!fromRawValue<Codec>(codec)) throw Failure::unknownCodec(codec);
    packet.codec = static_cast<Codec>(codec);
    // Only the lowest bit counts, so 3 also marks a keyframe; the other bits are ignored.
    packet.isKeyframe = (cursor.number<std::uint8_t>() & 1) != 0;
    packet.rotation = cursor.number<std::uint16_t>();
    packet.width = cursor.number<std::uint16_t>();
    packet.height = cursor.number<std::uint16_t>();
    packet.presentationTime = bigEndian::readDouble(cursor.take(8));
    packet.sentAt = bigEndian::readDouble(cursor.take(8));
    const auto count = cursor.number<std::uint8_t>();
    packet.parameterSets.reserve(count);
    for (int i = 0; i < count; ++i) {
        // A length of 0 gives an empty set, and a length beyond the end fails in take.
        const auto length = cursor.number<std::uint16_t>();
        const auto set = cursor.take(length);
        // The set is copied because the span points into the caller's bytes, which the packet may
        // outlive.
        packet.parameterSets.emplace_back(set.begin(), set.end());
    }
    const auto payload = cursor.rest();
    packet.payload.assign(payload.begin(), payload.end());
    return packet;
}

Bytes PreviewPacket::bytes() const {
    if (parameterSets.size() > std::numeric_limits<std::uint8_t>::max())
        throw std::length_error("A preview packet holds at most 255 parameter sets.");
    // Sets of 20 and 4 bytes with a payload of 100 add 22 + 6 + 100 = 128 to the header, so out
    // need not grow while it is filled.
    std::size_t size = headerLength + payload.size();
    for (const auto& set : parameterSets) size += 2 + set.size();
    Bytes out;
    out.reserve(size);
    out.push_back(1);
    out.push_back(static_cast<std::uint8_t>(codec));
    out.push_back(isKeyframe ? 1 : 0);
    bigEndian::append(out, sixteenBits(rotation));
    bigEndian::append(out, sixteenBits(width));
    bigEndian::append(out, sixteenBits(height));
    bigEndian::appendDouble(out, presentationTime);
    bigEndian::appendDouble(out, sentAt);
    out.push_back(static_cast<std::uint8_t>(parameterSets.size()));
    for (const auto& set : parameterSets) {
        if (set.size() > std::numeric_limits<std::uint16_t>::max())
            throw std::length_error("A preview packet's parameter set must be shorter than 64 KiB.");
        bigEndian::append(out, static_cast<std::uint16_t>(set.size()));
        out.insert(out.end(), set.begin(), set.end());
    }
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

std::int64_t rawValue(PreviewPacket::Codec codec) { return static_cast<std::int64_t>(codec); }

template <>
std::optional<PreviewPacket::Codec> fromRawValue<PreviewPacket::Codec>(std::int64_t raw) {
    // These numbers travel in the packet. fromBytes casts the byte directly, so they must equal
    // the values of the enum.
    if (raw == 0) return PreviewPacket::Codec::h264;
    if (raw == 1) return PreviewPacket::Codec::hevc;
    return std::nullopt;
}

template <>
std::span<const PreviewPacket::Codec> allCases<PreviewPacket::Codec>() {
    // Static, because the returned span only points at the array and would dangle if it were
    // local.
    static constexpr std::array cases{PreviewPacket::Codec::h264, PreviewPacket::Codec::hevc};
    return cases;
}

}  // namespace quillaro
