/*
 * Checks the byte form of preview packets and the figures of the preview qualities. Literal byte
 * arrays pin the layout, and the reader and writer are then run against each other, with limit
 * values and with malformed input. The last packet test sends a real H.264 stream the whole way:
 * ffmpeg encodes it, AnnexB cuts it into packets, each packet goes through bytes() and
 * fromBytes(), AnnexB joins the results again, and the frames decoded from both files are
 * compared. That test needs an ffmpeg with libx264 to run.
 */
#include "quillaro/link/PreviewPacket.h"
#include "quillaro/link/PreviewQuality.h"

#include <bit>
#include <fstream>
#include <iterator>
#include <unordered_set>

#include <gtest/gtest.h>

#include "Command.h"
#include "ScratchFolder.h"

namespace quillaro {
namespace {

using Failure = PreviewPacket::Failure;

// Turns the outcome of a parse into a value, so a table can hold it: nullopt means the bytes were
// accepted. An exception of another type is not caught here and fails the test.
std::optional<Failure> failureOf(const Bytes& bytes) {
    try {
        PreviewPacket::fromBytes(bytes);
    } catch (const Failure& failure) {
        return failure;
    }
    return std::nullopt;
}

// Builds the 26 fixed bytes of a packet: three given bytes, zeros up to index 24, and the number
// of parameter sets at index 25. Rotation, size and both times are therefore 0, and sets or
// payload can be appended.
Bytes header(std::uint8_t version, std::uint8_t codec, std::uint8_t flags, std::uint8_t count) {
    Bytes out{version, codec, flags};
    out.resize(25, 0);
    out.push_back(count);
    return out;
}

TEST(PreviewPacket, GoldenBytes) {
    // Numbers are big-endian: rotation 90 is 00 5A, width 1280 is 05 00, height 720 is 02 D0. The
    // two times follow as eight-byte doubles, 1.5 being 3F F8 and then zeros. Next come the set
    // count, a two-byte length before each set, and the payload, which has no length and runs to
    // the end.
    const PreviewPacket packet{PreviewPacket::Codec::h264, true, 90, 1280, 720, 1.5, 2.25, {{0x67, 0x42}},
                               {0x00, 0x00, 0x00, 0x01, 0x65}};
    const Bytes golden{0x01, 0x00, 0x01, 0x00, 0x5A, 0x05, 0x00, 0x02, 0xD0, 0x3F, 0xF8, 0x00,
                       0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                       0x00, 0x01, 0x00, 0x02, 0x67, 0x42, 0x00, 0x00, 0x00, 0x01, 0x65};
    EXPECT_EQ(packet.bytes(), golden);
    EXPECT_EQ(PreviewPacket::fromBytes(golden), packet);
    EXPECT_EQ(packet.frame(), (LinkFrame{LinkChannel::preview, golden}));

    // 26 fixed bytes, 2 + 20 and 2 + 5 for the sets, and 1000 of payload make 1055.
    const PreviewPacket keyframe{PreviewPacket::Codec::h264, true, 0, 8, 8, 0, 0, {Bytes(20, 1), Bytes(5, 2)},
                                 Bytes(1000, 3)};
    EXPECT_EQ(keyframe.bytes().size(), 1055u);
}

TEST(PreviewPacket, RoundTripsEveryValueBitForBit) {
    // The values sit at the edges of their fields: 65535 for 16-bit numbers and for a set's
    // length, 255 sets for the one-byte count. The payload of 70,000 bytes shows that it is not
    // bound by a 16-bit length.
    const std::vector<PreviewPacket> packets = {
        {PreviewPacket::Codec::hevc, false, 65535, 65535, 65535, -0.0, std::numeric_limits<double>::infinity(),
         {Bytes(3, 1), {}, Bytes(65535, 7)}, {}},
        {PreviewPacket::Codec::h264, true, 270, 0, 1, std::nan("1"), -std::numeric_limits<double>::infinity(),
         {}, Bytes(70'000, 4)},
        {PreviewPacket::Codec::h264, false, 0, 0, 0, 0, 0, std::vector<Bytes>(255, Bytes{9}), Bytes{5}},
    };
    for (const auto& packet : packets) {
        const auto read = PreviewPacket::fromBytes(packet.bytes());
        EXPECT_EQ(read.codec, packet.codec);
        EXPECT_EQ(read.isKeyframe, packet.isKeyframe);
        EXPECT_EQ(read.rotation, packet.rotation);
        EXPECT_EQ(read.width, packet.width);
        EXPECT_EQ(read.height, packet.height);
        // Comparing the bits is needed because NaN is unequal to itself, while -0.0 equals 0.0 and
        // a lost sign would go unnoticed.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(read.presentationTime), std::bit_cast<std::uint64_t>(packet.presentationTime));
        EXPECT_EQ(std::bit_cast<std::uint64_t>(read.sentAt), std::bit_cast<std::uint64_t>(packet.sentAt));
        EXPECT_EQ(read.parameterSets, packet.parameterSets);
        EXPECT_EQ(read.payload, packet.payload);
    }
}

TEST(PreviewPacket, ReaderCases) {
    struct Case {
        const char* name;
        Bytes bytes;
        std::optional<Failure> failure;
    };
    // The set claims 0x000A, that is 10 bytes, but 4 follow.
    Bytes declaredTooLong = header(1, 0, 0, 1);
    declaredTooLong.insert(declaredTooLong.end(), {0x00, 0x0A, 1, 2, 3, 4});
    Bytes secondSetMissing = header(1, 0, 0, 2);
    secondSetMissing.insert(secondSetMissing.end(), {0x00, 0x01, 0xAA});
    Bytes lengthCut = header(1, 0, 0, 1);
    lengthCut.push_back(0x00);
    // Nine sets are announced and none follows, yet the version is what must be reported, so it
    // has to be checked before the sets are read.
    Bytes badVersionAndShort = header(2, 0, 0, 9);
    // Without the count byte the header is one byte short. The length is checked before the
    // version, as the case with 25 bytes of 9 shows.
    Bytes short25 = header(1, 0, 0, 0);
    short25.pop_back();
    const std::vector<Case> cases = {
        {"empty", {}, Failure::tooShort()},
        {"25 bytes, version 1", short25, Failure::tooShort()},
        {"25 bytes, version 9", Bytes(25, 9), Failure::tooShort()},
        {"version 2", header(2, 0, 0, 0), Failure::unsupportedVersion(2)},
        {"version 0", header(0, 0, 0, 0), Failure::unsupportedVersion(0)},
        {"version first, the sets later", badVersionAndShort, Failure::unsupportedVersion(2)},
        {"codec 2", header(1, 2, 0, 0), Failure::unknownCodec(2)},
        {"codec 255", header(1, 255, 0, 0), Failure::unknownCodec(255)},
        {"a set longer than the rest", declaredTooLong, Failure::tooShort()},
        {"second set missing", secondSetMissing, Failure::tooShort()},
        {"a set length cut in half", lengthCut, Failure::tooShort()},
        {"26 bytes, nothing else", header(1, 0, 0, 0), std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(failureOf(c.bytes), c.failure) << c.name;
    // Equality covers the value a failure carries, so the table above also checks which codec or
    // version was reported.
    EXPECT_FALSE(Failure::unknownCodec(2) == Failure::unknownCodec(3));

    const auto bare = PreviewPacket::fromBytes(header(1, 1, 0, 0));
    EXPECT_EQ(bare.codec, PreviewPacket::Codec::hevc);
    EXPECT_TRUE(bare.payload.empty());
    // Bit 0 of the flags marks a keyframe. The other bit tried here is ignored: 3 gives a
    // keyframe, 2 does not.
    EXPECT_TRUE(PreviewPacket::fromBytes(header(1, 0, 3, 0)).isKeyframe);
    EXPECT_FALSE(PreviewPacket::fromBytes(header(1, 0, 2, 0)).isKeyframe);

    // A set of length 0 is valid and stays in the list as an empty entry. The byte after it
    // already belongs to the payload.
    Bytes emptySet = header(1, 0, 0, 1);
    emptySet.insert(emptySet.end(), {0x00, 0x00, 0xAB});
    const auto read = PreviewPacket::fromBytes(emptySet);
    EXPECT_EQ(read.parameterSets, std::vector<Bytes>{Bytes{}});
    EXPECT_EQ(read.payload, Bytes{0xAB});
}

// Each change puts one value just outside its field, such as 65536 for 16 bits or 256 sets for a
// one-byte count. The writer must throw, since a silently cut value would read back as a different
// packet.
TEST(PreviewPacket, WriterRefusesWhatItCannotExpress) {
    const PreviewPacket fine{};
    for (auto change : std::vector<void (*)(PreviewPacket&)>{
             [](PreviewPacket& p) { p.rotation = 65536; }, [](PreviewPacket& p) { p.width = -1; },
             [](PreviewPacket& p) { p.height = 70000; },
             [](PreviewPacket& p) { p.parameterSets.assign(256, {}); },
             [](PreviewPacket& p) { p.parameterSets = {Bytes(65536, 0)}; }}) {
        PreviewPacket packet = fine;
        change(packet);
        EXPECT_THROW(packet.bytes(), std::logic_error);
    }
    EXPECT_EQ(fromRawValue<PreviewPacket::Codec>(std::int64_t{1}), PreviewPacket::Codec::hevc);
    EXPECT_EQ(fromRawValue<PreviewPacket::Codec>(std::int64_t{2}), std::nullopt);
}

// H.264 in Annex B, cut into access units the way the phone's encoder hands them over.
struct AnnexB {
    // Finds each 00 00 01 and returns the bytes between one start code and the next. Anything
    // before the first start code is dropped, and a stream without one gives an empty list.
    static std::vector<Bytes> units(const Bytes& stream) {
        std::vector<Bytes> units;
        std::size_t start = std::string::npos;
        for (std::size_t i = 0; i + 2 < stream.size(); ++i) {
            if (stream[i] == 0 && stream[i + 1] == 0 && stream[i + 2] == 1) {
                if (start != std::string::npos) units.push_back(trimmed(stream, start, i));
                start = i + 3;
                // Together with the loop's own step this moves past the three bytes of the start
                // code.
                i += 2;
            }
        }
        if (start != std::string::npos) units.push_back(trimmed(stream, start, stream.size()));
        return units;
    }
    static Bytes trimmed(const Bytes& stream, std::size_t from, std::size_t to) {
        while (to > from && stream[to - 1] == 0) --to;  // a four-byte start code's leading zero
        return Bytes(stream.begin() + static_cast<std::ptrdiff_t>(from), stream.begin() + static_cast<std::ptrdiff_t>(to));
    }
    // The low five bits of a unit's first byte are its H.264 type: 1 and 5 are slices (5 of an IDR
    // picture), 6 is SEI, 7 and 8 are parameter sets, 9 is a delimiter. The unit must not be
    // empty.
    static int type(const Bytes& unit) { return unit[0] & 0x1F; }
    static bool isSlice(const Bytes& unit) { return type(unit) == 1 || type(unit) == 5; }
    // first_mb_in_slice is 0 exactly when its Exp-Golomb code starts with a 1 bit.
    static bool startsPicture(const Bytes& unit) { return isSlice(unit) && (unit[1] & 0x80); }

    // Groups the units into one packet per picture. Parameter sets go into their own list, and
    // each other unit goes into the payload behind a four-byte length.
    static std::vector<PreviewPacket> packets(const Bytes& stream) {
        std::vector<PreviewPacket> packets;
        bool pictureHasSlice = false;
        for (const auto& unit : units(stream)) {
            const bool opensUnit = type(unit) == 9 || type(unit) == 7 || type(unit) == 8 || type(unit) == 6;
            // A new packet starts only once the current one holds a slice. Delimiter, parameter
            // sets and SEI that precede a picture thus stay with it, and further slices of the
            // same picture do not split it.
            if (packets.empty() || (pictureHasSlice && (opensUnit || startsPicture(unit)))) {
                packets.push_back({PreviewPacket::Codec::h264, false, 90, 320, 240, 0.1 * double(packets.size()), 5.0, {}, {}});
                pictureHasSlice = false;
            }
            auto& packet = packets.back();
            if (type(unit) == 7 || type(unit) == 8) {
                packet.parameterSets.push_back(unit);
                continue;
            }
            pictureHasSlice = pictureHasSlice || isSlice(unit);
            packet.isKeyframe = packet.isKeyframe || type(unit) == 5;
            // Writes the length with the highest byte first: a unit of 300 bytes gets 00 00 01 2C.
            for (int shift = 24; shift >= 0; shift -= 8) packet.payload.push_back(static_cast<std::uint8_t>(unit.size() >> shift));
            packet.payload.insert(packet.payload.end(), unit.begin(), unit.end());
        }
        return packets;
    }

    // The reverse of packets(): writes the parameter sets first, then the payload's units, each
    // behind a four-byte start code. It expects payloads in the length-prefixed form that
    // packets() builds. The result may differ in bytes from a stream that used three-byte start
    // codes.
    static Bytes stream(const std::vector<PreviewPacket>& packets) {
        Bytes out;
        const Bytes startCode{0, 0, 0, 1};
        for (const auto& packet : packets) {
            for (const auto& set : packet.parameterSets) {
                out.insert(out.end(), startCode.begin(), startCode.end());
                out.insert(out.end(), set.begin(), set.end());
            }
            for (std::size_t at = 0; at + 4 <= packet.payload.size();) {
                // The bytes are widened before shifting, because a top byte of 0x80 or more would
                // not fit a 32-bit int after a shift by 24.
                const std::size_t length = std::size_t{packet.payload[at]} << 24 | std::size_t{packet.payload[at + 1]} << 16 |
                                           std::size_t{packet.payload[at + 2]} << 8 | packet.payload[at + 3];
                out.insert(out.end(), startCode.begin(), startCode.end());
                out.insert(out.end(), packet.payload.begin() + static_cast<std::ptrdiff_t>(at + 4),
                           packet.payload.begin() + static_cast<std::ptrdiff_t>(at + 4 + length));
                at += 4 + length;
            }
        }
        return out;
    }
};

// A file that cannot be opened gives empty bytes, which the packet count in the test below then
// catches.
Bytes readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Decodes the stream and returns one line per frame with the MD5 of its picture, so two streams
// compare by what they show and not by their bytes.
std::string frameDigests(const std::filesystem::path& stream) {
    const auto result = test::runQuietly("ffmpeg -nostdin -loglevel error -f h264 -i " + test::shellQuoted(stream.string()) +
                                         " -f framemd5 -");
    EXPECT_EQ(result.status, 0);
    std::string digests;  // without the header's comment lines
    std::size_t from = 0;
    while (from < result.output.size()) {
        const auto to = result.output.find('\n', from);
        const auto line = result.output.substr(from, to - from);
        if (!line.empty() && line[0] != '#') digests += line + "\n";
        if (to == std::string::npos) break;
        from = to + 1;
    }
    return digests;
}

TEST(PreviewPacket, AnH264StreamSurvivesTheWire) {
    test::ScratchFolder folder;
    const auto original = folder / "original.h264";
    // 24 frames with a keyframe interval of 8 put keyframes at 0, 8 and 16, hence the 3 expected
    // below.
    ASSERT_EQ(test::runQuietly("ffmpeg -nostdin -loglevel error -f lavfi -i testsrc=size=320x240:rate=10 -frames:v 24 "
                               "-c:v libx264 -preset ultrafast -g 8 -bf 2 -pix_fmt yuv420p -f h264 " +
                               test::shellQuoted(original.string()))
                  .status,
              0);
    const auto packets = AnnexB::packets(readFile(original));
    ASSERT_EQ(packets.size(), 24u);
    int keyframes = 0;
    std::vector<PreviewPacket> received;
    for (const auto& packet : packets) {
        keyframes += packet.isKeyframe;
        EXPECT_EQ(packet.isKeyframe, !packet.parameterSets.empty());
        received.push_back(PreviewPacket::fromBytes(packet.bytes()));
        EXPECT_EQ(received.back(), packet);
    }
    EXPECT_EQ(keyframes, 3);
    const auto rebuilt = folder / "rebuilt.h264";
    const auto bytes = AnnexB::stream(received);
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // ffmpeg reads it.
    std::ofstream(rebuilt, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    const auto expected = frameDigests(original);
    // Without this count, two failed decodes with empty output would pass as equal.
    EXPECT_EQ(std::count(expected.begin(), expected.end(), '\n'), 24);
    EXPECT_EQ(frameDigests(rebuilt), expected);
}

TEST(PreviewQuality, SizesAndNames) {
    using Q = PreviewQuality;
    struct Case {
        Q quality;
        CameraResolution source, size;
    };
    // The shorter side is brought down to 720 or 1080, and smaller sources are not enlarged. The
    // other side goes to the nearest even number: 1366 · 720 / 768 is 1280.6 and gives 1280, 999 ·
    // 720 / 721 is 997.6 and gives 998. In the last case the product of width and 720 does not fit
    // 64 bits, but the result must still be exact.
    const std::vector<Case> cases = {
        {Q::hd720, {1920, 1080}, {1280, 720}},  {Q::hd720, {1366, 768}, {1280, 720}},
        {Q::hd1080, {4032, 3024}, {1440, 1080}}, {Q::hd1080, {1080, 1920}, {1080, 1920}},
        {Q::hd720, {1280, 720}, {1280, 720}},   {Q::hd720, {640, 480}, {640, 480}},
        {Q::hd720, {721, 999}, {720, 998}},
        {Q::hd720, {INT64_MAX, 1440}, {std::int64_t{1} << 62, 720}},
    };
    for (const auto& c : cases) EXPECT_EQ(size(c.quality, c.source), c.size) << c.source.id();

    EXPECT_EQ(title(Q::hd720), "720p");
    EXPECT_EQ(title(Q::hd1080), "1080p");
    EXPECT_EQ(bitrate(Q::hd720), 2'500'000);
    EXPECT_EQ(bitrate(Q::hd1080), 4'000'000);
    // Lookup goes by the raw name, not by the title shown to the user.
    EXPECT_EQ(fromRawValue<Q>("hd1080"), Q::hd1080);
    EXPECT_EQ(fromRawValue<Q>("1080p"), std::nullopt);
    EXPECT_EQ(std::vector<Q>(allCases<Q>().begin(), allCases<Q>().end()), (std::vector<Q>{Q::hd720, Q::hd1080}));
    EXPECT_EQ(std::unordered_set<Q>(allCases<Q>().begin(), allCases<Q>().end()).size(), 2u);
}

}  // namespace
}  // namespace quillaro
