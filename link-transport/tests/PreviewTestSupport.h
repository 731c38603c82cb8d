#pragma once

// The preview video's tests: camera pictures made up, our encoder's packets, H.264 and HEVC
// streams made by ffmpeg cut back into packets, and what ffprobe and ffmpeg read of a movie.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Command.h"
#include "quillaro/link-transport/PreviewEncoder.h"
#include "quillaro/platform/Json.h"

namespace quillaro::test {

// An NV12 picture whose bars move with `frame`, so that every picture differs.
struct CameraPicture {
    int width, height;
    std::vector<std::uint8_t> luma, chroma;

    CameraPicture(int w, int h, int frame)
        : width(w), height(h), luma(std::size_t(w) * h), chroma(std::size_t(w) * ((h + 1) / 2)) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) luma[std::size_t(y) * w + x] = std::uint8_t((x + 3 * frame) / 8 * 16 + y / 16);
        for (std::size_t i = 0; i < chroma.size(); ++i) chroma[i] = std::uint8_t(128 + (i % 2 ? frame : -frame));
    }
    PreviewPicture view() const { return {width, height, luma.data(), width, chroma.data(), width}; }
};

struct EncodedRun {
    std::vector<PreviewPacket> packets;
    int empty = 0;  // pictures that gave no packet
};

// `count` pictures of that size through one encoder, 1/rate s apart from `start`.
// An encoder whose packets are kept.
struct EncoderRig {
    EncodedRun run;
    PreviewEncoder encoder;

    explicit EncoderRig(PreviewQuality quality)
        : encoder(quality, [this](std::optional<PreviewPacket> packet) {
              if (packet) run.packets.push_back(std::move(*packet));
              else ++run.empty;
          }) {}
    // `count` pictures of that size, 1/rate s apart from `start`.
    void encode(int width, int height, int count, int rate = 30, int rotation = 0, double start = 0) {
        for (int i = 0; i < count; ++i) {
            const CameraPicture picture(width, height, int(run.packets.size()) + i);
            encoder.encode(picture.view(), start + double(i) / rate, rotation, rate);
        }
        encoder.finish();
    }
};

inline EncodedRun encoded(PreviewQuality quality, int width, int height, int count, int rate = 30, int rotation = 0) {
    EncoderRig rig(quality);
    rig.encode(width, height, count, rate, rotation);
    return rig.run;
}

inline void appendStartCoded(std::string& out, const std::uint8_t* unit, std::size_t size) {
    out.append("\0\0\0\1", 4);
    out.append(reinterpret_cast<const char*>(unit), size);
}

// The packets as an Annex B stream, parameter sets before each keyframe.
inline void writeAnnexB(const std::filesystem::path& file, const std::vector<PreviewPacket>& packets) {
    std::string out;
    for (const auto& packet : packets) {
        if (packet.isKeyframe)
            for (const auto& set : packet.parameterSets) appendStartCoded(out, set.data(), set.size());
        for (std::size_t at = 0; at + 4 <= packet.payload.size();) {
            const std::size_t length = (std::size_t(packet.payload[at]) << 24) | (std::size_t(packet.payload[at + 1]) << 16) |
                                       (std::size_t(packet.payload[at + 2]) << 8) | packet.payload[at + 3];
            appendStartCoded(out, packet.payload.data() + at + 4, length);
            at += 4 + length;
        }
    }
    std::ofstream(file, std::ios::binary) << out;
}

// An Annex B stream that ffmpeg wrote with an access unit delimiter before every picture, as the
// phone's packets: parameter sets apart, the other units behind 4-byte lengths, 1/rate s apart.
inline std::vector<PreviewPacket> packetsOfStream(const std::filesystem::path& file, PreviewPacket::Codec codec,
                                                  int width, int height, int rate) {
    std::ifstream in(file, std::ios::binary);
    const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.data());
    std::vector<std::pair<std::size_t, std::size_t>> units;  // start, end
    for (std::size_t i = 0; i + 3 <= data.size(); ++i) {
        if (bytes[i] == 0 && bytes[i + 1] == 0 && bytes[i + 2] == 1) {
            if (!units.empty()) units.back().second = i > 0 && bytes[i - 1] == 0 ? i - 1 : i;
            units.push_back({i + 3, data.size()});
            i += 2;
        }
    }
    const bool hevc = codec == PreviewPacket::Codec::hevc;
    std::vector<PreviewPacket> packets;
    for (const auto& [start, end] : units) {
        const int type = hevc ? (bytes[start] >> 1) & 0x3F : bytes[start] & 0x1F;
        const bool delimiter = hevc ? type == 35 : type == 9;
        const bool parameterSet = hevc ? (type >= 32 && type <= 34) : (type == 7 || type == 8);
        const bool keyframe = hevc ? (type >= 16 && type <= 21) : type == 5;
        if (delimiter) {
            PreviewPacket packet;
            packet.codec = codec;
            packet.width = width;
            packet.height = height;
            packet.presentationTime = double(packets.size()) / rate;
            packets.push_back(std::move(packet));
            continue;
        }
        if (packets.empty()) continue;
        auto& packet = packets.back();
        if (parameterSet) {
            packet.parameterSets.emplace_back(bytes + start, bytes + end);
            continue;
        }
        packet.isKeyframe = packet.isKeyframe || keyframe;
        const std::size_t length = end - start;
        for (int shift = 24; shift >= 0; shift -= 8) packet.payload.push_back(std::uint8_t(length >> shift));
        packet.payload.insert(packet.payload.end(), bytes + start, bytes + end);
    }
    return packets;
}

// An Annex B stream of `frames` test pictures made by ffmpeg with the encoder and its options.
inline std::filesystem::path ffmpegStream(const std::filesystem::path& folder, const std::string& name,
                                          const std::string& encoding, int frames) {
    const auto file = folder / name;
    run("ffmpeg -v error -y -f lavfi -i testsrc2=size=320x240:rate=30 -frames:v " + std::to_string(frames) + " " +
        encoding + " " + shellQuoted(file.string()));
    return file;
}

inline Json probe(const std::filesystem::path& file) {
    return Json::parse(run("ffprobe -v error -print_format json -show_streams -show_format " + shellQuoted(file.string()))
                           .output);
}

// The digests of the decoded pictures, in order (ffmpeg's framemd5, its hash column).
inline std::vector<std::string> pictureDigests(const std::filesystem::path& file) {
    std::istringstream lines(run("ffmpeg -v error -i " + shellQuoted(file.string()) + " -map 0:v -f framemd5 -").output);
    std::vector<std::string> digests;
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] == '#') continue;
        digests.push_back(line.substr(line.rfind(',') + 1));
    }
    for (auto& d : digests) d.erase(0, d.find_first_not_of(' '));
    return digests;
}

}  // namespace quillaro::test
