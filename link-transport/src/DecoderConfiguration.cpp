/*
 * Builds the configuration record a decoder needs from a stream's bare parameter sets, and
 * test-decodes a keyframe with such a record. decoderConfiguration() turns away oversized sets,
 * then picks the H.264 or the HEVC builder; both sort the sets by NAL type and copy them whole
 * behind 16-bit lengths. H.264 takes its profile fields straight from the SPS bytes, while HEVC
 * first has the SPS unescaped and parsed bit by bit. decodesWith() shares no state with that path:
 * it hands a record and a keyframe to libavcodec and reports whether an uncorrupted picture comes
 * out.
 */
#include "DecoderConfiguration.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace quillaro::transport_detail {
namespace {

// Big-endian, as the records require. Higher bits are dropped, which is why decoderConfiguration()
// refuses sets longer than 0xFFFF bytes.
void put16(Bytes& out, std::size_t value) {
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}

// The payload of a NAL unit without its emulation-prevention bytes (00 00 03).
Bytes rbsp(const Bytes& nal, std::size_t headerLength) {
    Bytes out;
    int zeros = 0;
    for (std::size_t i = headerLength; i < nal.size(); ++i) {
        // The 3 is dropped and the run of zeros starts over, so 00 00 03 01 becomes 00 00 01.
        // Without this, every field after an escape would be read eight bits off.
        if (zeros >= 2 && nal[i] == 3) {
            zeros = 0;
            continue;
        }
        zeros = nal[i] == 0 ? zeros + 1 : 0;
        out.push_back(nal[i]);
    }
    return out;
}

// Reads bits and Exp-Golomb numbers; reading past the end sets `failed`.
class BitReader {
public:
    // Keeps a reference, so the bytes must outlive the reader.
    explicit BitReader(const Bytes& bytes) : bytes_(bytes) {}
    std::uint32_t bits(int count) {
        std::uint32_t value = 0;
        for (int i = 0; i < count; ++i) {
            // The position stays at the end after a failure, so later reads yield 0 too. Callers
            // can therefore read a whole run of fields and check `failed` once.
            if (position_ >= bytes_.size() * 8) {
                failed = true;
                return 0;
            }
            value = (value << 1) | ((bytes_[position_ / 8] >> (7 - position_ % 8)) & 1u);
            ++position_;
        }
        return value;
    }
    void skip(int count) {
        for (int i = 0; i < count; ++i) bits(1);
    }
    // Counts the zeros before the first 1 bit, then reads as many bits again. For 00101 there are
    // two zeros, and the value is (4 - 1) + 1 = 4.
    std::uint32_t golomb() {
        int zeros = 0;
        while (!failed && bits(1) == 0) {
            // Corrupt data could hold a longer run of zeros; at 32 the shift below would exceed
            // the width of the integer.
            if (++zeros > 31) {
                failed = true;
                return 0;
            }
        }
        return ((1u << zeros) - 1) + bits(zeros);
    }
    bool failed = false;

private:
    const Bytes& bytes_;
    std::size_t position_ = 0;
};

// The type is the low five bits of the first byte: 0x67 gives 7, an SPS. An empty unit gives -1,
// which matches no type.
int h264Type(const Bytes& nal) { return nal.empty() ? -1 : nal[0] & 0x1F; }
// HEVC has a two-byte header with the type in six bits above the lowest: 0x42 gives 33, an SPS.
int hevcType(const Bytes& nal) { return nal.size() < 2 ? -1 : (nal[0] >> 1) & 0x3F; }

std::optional<Bytes> avcConfiguration(const std::vector<Bytes>& sets) {
    std::vector<const Bytes*> sps, pps;
    for (const auto& set : sets) {
        if (h264Type(set) == 7) sps.push_back(&set);
        if (h264Type(set) == 8) pps.push_back(&set);
    }
    // The first SPS must reach its level byte at index 3, and the count of SPS has only five bits
    // in the record.
    if (sps.empty() || pps.empty() || sps.front()->size() < 4 || sps.size() > 31) return std::nullopt;
    const Bytes& first = *sps.front();
    // Version 1, then the profile, compatibility and level bytes that follow the SPS's NAL header.
    // 0xFF holds six reserved bits and the NAL length size minus one, 3 for 4-byte lengths. One
    // SPS makes the last byte 0xE1.
    Bytes out{1, first[1], first[2], first[3], 0xFF, static_cast<std::uint8_t>(0xE0 | sps.size())};
    for (const auto* set : sps) {
        put16(out, set->size());
        out.insert(out.end(), set->begin(), set->end());
    }
    out.push_back(static_cast<std::uint8_t>(pps.size()));
    for (const auto* set : pps) {
        put16(out, set->size());
        out.insert(out.end(), set->begin(), set->end());
    }
    return out;
}

// What hvcC repeats of the SPS.
struct HevcSequence {
    Bytes profileTierLevel;  // the 12 bytes of the general profile, tier and level
    // One more than the coded value, so 1 to 8.
    std::uint32_t subLayers = 0;
    bool temporalIdNested = false;
    std::uint32_t chromaFormat = 0;
    // 0 stands for 8-bit samples and 2 for 10-bit.
    std::uint32_t lumaDepthMinus8 = 0;
    std::uint32_t chromaDepthMinus8 = 0;
};

// Reads the SPS only as far as the bit depths. The fields have no fixed offsets, so those that the
// record does not need must still be stepped over in exact order.
std::optional<HevcSequence> readHevcSequence(const Bytes& sps) {
    const Bytes data = rbsp(sps, 2);
    // One byte of leading fields and the 12 copied bytes must be there before the direct copy
    // below.
    if (data.size() < 13) return std::nullopt;
    BitReader reader(data);
    HevcSequence sequence;
    reader.skip(4);  // sps_video_parameter_set_id
    const std::uint32_t maxSubLayersMinus1 = reader.bits(3);
    sequence.subLayers = maxSubLayersMinus1 + 1;
    sequence.temporalIdNested = reader.bits(1) != 0;
    sequence.profileTierLevel.assign(data.begin() + 1, data.begin() + 13);
    // Steps the reader over the same 12 bytes that were just copied from the buffer.
    reader.skip(96);
    std::vector<bool> profilePresent, levelPresent;
    for (std::uint32_t i = 0; i < maxSubLayersMinus1; ++i) {
        profilePresent.push_back(reader.bits(1) != 0);
        levelPresent.push_back(reader.bits(1) != 0);
    }
    // Padding fills the flags up to eight pairs, present only when there are further sub-layers.
    // With two of them, 4 flag bits and 12 padding bits make 16.
    if (maxSubLayersMinus1 > 0)
        for (std::uint32_t i = maxSubLayersMinus1; i < 8; ++i) reader.skip(2);
    for (std::uint32_t i = 0; i < maxSubLayersMinus1; ++i) {
        if (profilePresent[i]) reader.skip(88);
        if (levelPresent[i]) reader.skip(8);
    }
    reader.golomb();  // sps_seq_parameter_set_id
    sequence.chromaFormat = reader.golomb();
    if (sequence.chromaFormat == 3) reader.skip(1);
    reader.golomb();  // width
    reader.golomb();  // height
    // A conformance window, when present, adds four offsets.
    if (reader.bits(1)) {
        for (int i = 0; i < 4; ++i) reader.golomb();
    }
    sequence.lumaDepthMinus8 = reader.golomb();
    sequence.chromaDepthMinus8 = reader.golomb();
    // Values beyond these limits would spill out of their two- or three-bit fields in the record.
    if (reader.failed || sequence.chromaFormat > 3 || sequence.lumaDepthMinus8 > 7 || sequence.chromaDepthMinus8 > 7)
        return std::nullopt;
    return sequence;
}

std::optional<Bytes> hevcConfiguration(const std::vector<Bytes>& sets) {
    constexpr int vps = 32, pps = 34;
    std::vector<const Bytes*> byType[3];
    for (const auto& set : sets) {
        const int type = hevcType(set);
        // VPS, SPS and PPS have the consecutive types 32, 33 and 34, so they land in slots 0, 1
        // and 2; other units are ignored.
        if (type >= vps && type <= pps) byType[type - vps].push_back(&set);
    }
    if (byType[0].empty() || byType[1].empty() || byType[2].empty()) return std::nullopt;
    // Only the first SPS is parsed; further ones are copied into the record but do not affect its
    // fields.
    const auto sequence = readHevcSequence(*byType[1].front());
    if (!sequence) return std::nullopt;
    Bytes out{1};
    out.insert(out.end(), sequence->profileTierLevel.begin(), sequence->profileTierLevel.end());
    put16(out, 0xF000);  // no minimum spatial segmentation
    out.push_back(0xFC);  // parallelism unknown
    out.push_back(static_cast<std::uint8_t>(0xFC | sequence->chromaFormat));
    out.push_back(static_cast<std::uint8_t>(0xF8 | sequence->lumaDepthMinus8));
    out.push_back(static_cast<std::uint8_t>(0xF8 | sequence->chromaDepthMinus8));
    put16(out, 0);  // average frame rate unknown
    // The sub-layer count sits in three bits, hence the cap at 7. The final 3 again means 4-byte
    // NAL lengths. One nested sub-layer gives 8 + 4 + 3 = 15.
    out.push_back(static_cast<std::uint8_t>((std::min<std::uint32_t>(sequence->subLayers, 7) << 3) |
                                            (sequence->temporalIdNested ? 4 : 0) | 3));
    // The number of arrays that follow, one for each kind of set.
    out.push_back(3);
    for (int kind = 0; kind < 3; ++kind) {
        out.push_back(static_cast<std::uint8_t>(0x80 | (vps + kind)));  // complete: no sets in the stream
        put16(out, byType[kind].size());
        for (const auto* set : byType[kind]) {
            put16(out, set->size());
            out.insert(out.end(), set->begin(), set->end());
        }
    }
    return out;
}

// libav's free functions take the address of a pointer and null it; here that is the operator's
// own copy.
struct ContextFree {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct PacketFree {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct FrameFree {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};

}  // namespace

std::optional<Bytes> decoderConfiguration(PreviewPacket::Codec codec, const std::vector<Bytes>& parameterSets) {
    for (const auto& set : parameterSets)
        if (set.size() > 0xFFFF) return std::nullopt;
    return codec == PreviewPacket::Codec::hevc ? hevcConfiguration(parameterSets) : avcConfiguration(parameterSets);
}

bool decodesWith(PreviewPacket::Codec codec, const Bytes& configuration, const Bytes& keyframe) {
    const AVCodec* decoder =
        avcodec_find_decoder(codec == PreviewPacket::Codec::hevc ? AV_CODEC_ID_HEVC : AV_CODEC_ID_H264);
    // An empty packet would tell the decoder that the stream has ended, so an empty keyframe is
    // refused here.
    if (!decoder || keyframe.empty()) return false;
    std::unique_ptr<AVCodecContext, ContextFree> context(avcodec_alloc_context3(decoder));
    if (!context) return false;
    // libavcodec may read past the end of the extradata, so zeroed padding is required. The
    // context owns the buffer and frees it with itself, on early returns too.
    context->extradata = static_cast<std::uint8_t*>(av_mallocz(configuration.size() + AV_INPUT_BUFFER_PADDING_SIZE));
    if (!context->extradata) return false;
    std::memcpy(context->extradata, configuration.data(), configuration.size());
    context->extradata_size = static_cast<int>(configuration.size());
    // Makes the decoder report errors it would otherwise conceal, so damage shows up as a failure.
    context->err_recognition = AV_EF_EXPLODE;
    context->thread_count = 1;  // one picture, decoded at once
    if (avcodec_open2(context.get(), decoder, nullptr) < 0) return false;
    std::unique_ptr<AVPacket, PacketFree> packet(av_packet_alloc());
    std::unique_ptr<AVFrame, FrameFree> frame(av_frame_alloc());
    if (!packet || !frame || av_new_packet(packet.get(), static_cast<int>(keyframe.size())) < 0) return false;
    std::memcpy(packet->data, keyframe.data(), keyframe.size());
    packet->flags |= AV_PKT_FLAG_KEY;
    if (avcodec_send_packet(context.get(), packet.get()) < 0) return false;
    // A null packet starts draining. A decoder may hold a picture back for reordering, and without
    // this the single keyframe might yield no frame.
    avcodec_send_packet(context.get(), nullptr);
    return avcodec_receive_frame(context.get(), frame.get()) >= 0 && !(frame->flags & AV_FRAME_FLAG_CORRUPT);
}

}  // namespace quillaro::transport_detail
