// Preview packets to samples and into a movie: real movies from our encoder's packets and from
// ffmpeg's H.264 and HEVC streams, read back with ffprobe and ffmpeg; the writer's rules on a
// sink that refuses and holds back.

#include "quillaro/link-transport/PreviewTakeWriter.h"

#include <atomic>
#include <fstream>
#include <mutex>

#include <gtest/gtest.h>

#include "LinkTestSupport.h"
#include "PreviewTestSupport.h"
#include "ScratchFolder.h"
#include "quillaro/link-transport/PreviewSampleBuffers.h"

namespace quillaro {
namespace {

using namespace std::chrono_literals;
using Result = PreviewTakeWriter::Result;

// 45 pictures of 320 by 240 from our encoder, 1/30 s apart from 100 s, a keyframe every 30.
const std::vector<PreviewPacket>& ourPackets() {
    // The packets are encoded once, at the first call, and shared by every test in the process, so
    // a test that changes a packet works on a copy.
    static const auto packets = test::encoded(PreviewQuality::hd720, 320, 240, 45).packets;
    return packets;
}

// The packet comes by value, so a new time never touches the shared one.
PreviewPacket at(PreviewPacket packet, double time) {
    packet.presentationTime = time;
    return packet;
}

// An empty result means that no movie was begun. The tests that expect one assert on the optional
// itself.
std::optional<Result> finish(PreviewTakeWriter& writer) { return test::run(writer.finish()); }

// What the writer did to its sink, seen from the test's thread.
struct SinkLog {
    // Guards the plain fields, which the sink changes while a test may be looking. The tests read
    // most of them without it, but only after finish() has returned. The atomics need no lock, so
    // a test can turn `ready` while samples are still coming.
    std::mutex mutex;
    int opened = 0;
    std::vector<PreviewTransform> transforms;
    std::vector<std::int64_t> starts;
    std::vector<std::int64_t> appended;  // presentation times
    std::vector<bool> keyframes;
    std::atomic<bool> ready = true;
    std::atomic<int> readyAfterPolls = 0;  // once not ready: ready again after this many looks
    // Also how a test knows that the samples it sent have been looked at, before it changes what
    // the sink answers.
    std::atomic<int> polls = 0;
    std::vector<std::int64_t> refuse;  // presentation times refused once
    bool finished = false;

    std::vector<std::int64_t> times() {
        std::lock_guard lock(mutex);
        return appended;
    }
};

// Stands in for a movie file and writes nothing to disk. The log is shared with the test, so it
// can still be read whatever becomes of the sink.
struct FakeSink final : PreviewTakeSink {
    std::shared_ptr<SinkLog> log;
    bool open(const std::filesystem::path&, const PreviewFormat&, const PreviewTransform& transform,
              std::int64_t start) override {
        std::lock_guard lock(log->mutex);
        ++log->opened;
        log->transforms.push_back(transform);
        log->starts.push_back(start);
        return true;
    }
    bool isReadyForMoreMediaData() const override {
        const int polls = ++log->polls;
        // The limit counts every look since the sink was made, not those since the limit was set.
        // Once reached, the sink stays ready.
        if (!log->ready && log->readyAfterPolls > 0 && polls >= log->readyAfterPolls) log->ready = true;
        return log->ready;
    }
    bool append(const PreviewSample& sample) override {
        std::lock_guard lock(log->mutex);
        if (auto it = std::find(log->refuse.begin(), log->refuse.end(), sample.presentationTime); it != log->refuse.end()) {
            // Taken off the list, so the same time would be accepted if it came again.
            log->refuse.erase(it);
            return false;
        }
        log->appended.push_back(sample.presentationTime);
        log->keyframes.push_back(sample.isKeyframe);
        return true;
    }
    bool finish() override {
        std::lock_guard lock(log->mutex);
        log->finished = true;
        return true;
    }
};

// A writer on a fake sink and a manual clock. The order of the members matters: options() reads
// `log` and `clock` while `writer` is being made, and its sleep uses the rig itself, so `writer`
// comes last and is destroyed first.
struct FakeSinkRig {
    test::ScratchFolder folder;
    std::shared_ptr<SinkLog> log = std::make_shared<SinkLog>();
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::atomic<int> sleeps = 0;
    PreviewTakeWriter writer{folder / "take.preview.mov", options()};

    PreviewTakeWriter::Options options() {
        PreviewTakeWriter::Options o;
        o.makeSink = [log = log] {
            auto sink = std::make_unique<FakeSink>();
            sink->log = log;
            return sink;
        };
        o.clock = clock;
        // A pause moves the manual clock on instead of waiting, so a second of patience costs the
        // test no real time. The rig is captured by address and must stay where it was made.
        o.sleep = [this](std::chrono::nanoseconds pause) {
            ++sleeps;
            clock->advance(pause);
        };
        return o;
    }
    void append(const std::vector<PreviewPacket>& packets) {
        for (const auto& p : packets) writer.append(p);
    }
};

// One picture at 30 a second, in units of the sample clock: 90'000 / 30 = 3'000.
constexpr std::int64_t tick = PreviewSample::timescale / 30;

TEST(PreviewSampleBuffers, AFormatComesOnlyFromParameterSetsItsKeyframeDecodesWith) {
    const auto& packets = ourPackets();
    PreviewSampleBuffers buffers;
    EXPECT_FALSE(buffers.sampleBuffer(packets[1])) << "before any keyframe";
    PreviewPacket cut = packets[0];
    cut.parameterSets[0].resize(4);  // the profile and level, and no more of the set
    EXPECT_FALSE(buffers.sampleBuffer(cut)) << "a keyframe whose sets do not decode, and no format before";
    PreviewPacket broken = packets[0];
    // Each byte becomes 0x67, whose low five bits are 7, the type of an H.264 sequence parameter
    // set. The set keeps its length and a plausible first byte, but its contents mean nothing.
    broken.parameterSets[0].assign(broken.parameterSets[0].size(), 0x67);
    EXPECT_FALSE(buffers.sampleBuffer(broken)) << "sets the decoder opens on, but cannot read";
    PreviewPacket none = packets[0];
    none.parameterSets.clear();
    EXPECT_FALSE(buffers.sampleBuffer(none)) << "a keyframe without sets";

    const auto first = buffers.sampleBuffer(packets[0]);
    ASSERT_TRUE(first);
    const auto format = buffers.format();
    EXPECT_EQ(first->format, format);
    EXPECT_EQ(format->configuration[0], 1) << "an avcC record";
    // The low two bits hold the length size less one, so 3 stands for 4 bytes; the six bits above
    // them are reserved and set.
    EXPECT_EQ(format->configuration[4], 0xFF) << "4-byte NAL lengths";
    EXPECT_EQ(first->presentationTime, std::llround(packets[0].presentationTime * 90'000));
    EXPECT_TRUE(first->isKeyframe);
    EXPECT_TRUE(first->displayImmediately);
    EXPECT_EQ(first->data, packets[0].payload);

    // The same packet was refused above. The only difference now is that a good keyframe has come
    // before it.
    const auto later = buffers.sampleBuffer(broken);
    ASSERT_TRUE(later) << "the last good format serves";
    EXPECT_EQ(later->format, format);
    EXPECT_TRUE(buffers.sampleBuffer(packets[1]));
}

TEST(PreviewTakeWriter, NothingBeforeTheFirstUsableKeyframe) {
    FakeSinkRig rig;
    const auto& packets = ourPackets();
    rig.append({packets[1], packets[2]});
    PreviewPacket broken = packets[0];
    // Both sets are spoiled but the packet is still marked as a keyframe, so this shows that the
    // mark alone does not open the sink.
    broken.parameterSets[1].assign(3, 0xFF);
    broken.parameterSets[0].assign(3, 0x67);
    rig.writer.append(broken);
    EXPECT_EQ(finish(rig.writer), std::nullopt);
    EXPECT_EQ(rig.log->opened, 0);
    EXPECT_FALSE(std::filesystem::exists(rig.writer.url()));
}

TEST(PreviewTakeWriter, TimesThatDoNotMoveOnAreDropped) {
    FakeSinkRig rig;
    const auto& p = ourPackets();
    // In ticks these are 900'000, 900'000 again, 903'000, 810'000 and 906'000. The second and the
    // fourth do not pass the last time taken and are left out. Unlike a refused sample, they do
    // not make the writer wait for a keyframe: the fifth still goes in.
    rig.append({at(p[0], 10), at(p[1], 10), at(p[2], 10 + 1.0 / 30), at(p[3], 9), at(p[4], 10 + 2.0 / 30)});
    const auto result = finish(rig.writer);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->start, 10);
    EXPECT_EQ(result->url, rig.writer.url());
    EXPECT_EQ(rig.log->times(), (std::vector<std::int64_t>{900'000, 900'000 + tick, 900'000 + 2 * tick}));
    EXPECT_EQ(rig.log->starts, std::vector<std::int64_t>{900'000});
    EXPECT_TRUE(rig.log->finished);
}

TEST(PreviewTakeWriter, ARefusedSampleDropsWhatWaitsUntilTheNextKeyframe) {
    FakeSinkRig rig;
    const auto& p = ourPackets();
    const std::size_t refused = 5;
    std::size_t next = refused + 1;  // the encoder may put a keyframe before the group ends
    while (next < p.size() && !p[next].isKeyframe) ++next;
    // Five packets from that keyframe on must exist. With a keyframe at 30, packets 30 to 34 are
    // sent last and the expected times are those of 0 to 4 and 30 to 34.
    ASSERT_LT(next + 5, p.size());
    // Set before the first packet is sent, while nothing else uses the log, so no lock is taken.
    rig.log->refuse = {std::llround(p[refused].presentationTime * 90'000)};
    rig.append(std::vector<PreviewPacket>(p.begin(), p.begin() + std::ptrdiff_t(next + 5)));
    ASSERT_TRUE(finish(rig.writer));
    std::vector<std::int64_t> expected;
    for (std::size_t i = 0; i < refused; ++i) expected.push_back(std::llround(p[i].presentationTime * 90'000));
    for (std::size_t i = next; i < next + 5; ++i) expected.push_back(std::llround(p[i].presentationTime * 90'000));
    EXPECT_EQ(rig.log->times(), expected);
}

TEST(PreviewTakeWriter, NinetySamplesWaitForABusySinkAndOneMoreDropsThemAll) {
    for (const int count : {90, 91}) {
        SCOPED_TRACE(count);
        FakeSinkRig rig;
        rig.log->ready = false;
        // The same keyframe again and again, a thirtieth apart, with nothing taken; each is
        // judged after one look at the sink.
        for (int i = 0; i < count; ++i) rig.writer.append(at(ourPackets()[0], 1 + i / 30.0));
        // Without this wait the sink could turn ready while samples are still on their way, and
        // some would pass without ever having waited.
        ASSERT_TRUE(test::waitUntil([&] { return rig.log->polls == count; }));
        rig.log->ready = true;
        ASSERT_TRUE(finish(rig.writer));
        // The 91st goes with the ninety before it, although it is a keyframe itself. finish()
        // still gives a result, because the sink had been opened.
        EXPECT_EQ(rig.log->times().size(), count == 90 ? 90u : 0u);
    }
}

TEST(PreviewTakeWriter, FinishGivesABusySinkASecondInFiveMillisecondSteps) {
    {
        SCOPED_TRACE("ready again after a few looks");
        FakeSinkRig rig;
        rig.log->ready = false;
        rig.append({ourPackets()[0], ourPackets()[1], ourPackets()[2]});
        ASSERT_TRUE(test::waitUntil([&] { return rig.log->polls == 3; }));
        // Three looks are already counted, so the sink turns ready at the tenth look from here.
        // Ten looks have at most nine pauses between them, hence the bound on the sleeps below.
        rig.log->readyAfterPolls = 13;
        ASSERT_TRUE(finish(rig.writer));
        EXPECT_EQ(rig.log->times().size(), 3u);
        EXPECT_LT(rig.sleeps, 10);
    }
    {
        SCOPED_TRACE("never ready");
        FakeSinkRig rig;
        rig.log->ready = false;
        rig.append({ourPackets()[0], ourPackets()[1]});
        ASSERT_TRUE(finish(rig.writer)) << "finished all the same, without what waited";
        EXPECT_TRUE(rig.log->times().empty());
        // 200 pauses of 5 ms make the one second, measured on the manual clock.
        EXPECT_EQ(rig.sleeps, 200);
        EXPECT_TRUE(rig.log->finished);
    }
}

TEST(PreviewTakeWriter, RotationTurnsTheTrack) {
    struct Case {
        int degrees;
        PreviewTransform transform;
    };
    const int w = 320, h = 240;
    // The last two numbers move the turned picture back to where no coordinate is negative: at 90
    // degrees (x, y) goes to (240 - y, x), so the corner (320, 240) lands on (0, 320). Whole turns
    // are taken off first, which makes 450 the same as 90 and -90 the same as 270. An angle that
    // is no quarter turn, such as 45, leaves the picture as it is.
    for (const Case& c : {Case{90, {0, 1, -1, 0, h, 0}}, Case{180, {-1, 0, 0, -1, w, h}}, Case{270, {0, -1, 1, 0, 0, w}},
                          Case{-90, {0, -1, 1, 0, 0, w}}, Case{450, {0, 1, -1, 0, h, 0}}, Case{45, {}}, Case{0, {}},
                          Case{-360, {}}}) {
        SCOPED_TRACE(c.degrees);
        EXPECT_EQ(PreviewTransform::rotation(c.degrees, w, h), c.transform);
        FakeSinkRig rig;
        PreviewPacket first = ourPackets()[0];
        first.rotation = c.degrees;
        rig.writer.append(first);
        ASSERT_TRUE(finish(rig.writer));
        // A single entry also shows that the sink was opened just once.
        EXPECT_EQ(rig.log->transforms, std::vector<PreviewTransform>{c.transform});
    }
}

// A movie of the packets, checked as ffprobe and ffmpeg read it.
void expectMovieOf(const std::vector<PreviewPacket>& packets, const std::filesystem::path& source,
                   const std::string& codec, const std::string& tag, const std::filesystem::path& movie) {
    PreviewTakeWriter writer(movie);
    for (const auto& p : packets) writer.append(p);
    const auto result = finish(writer);
    ASSERT_TRUE(result);
    // The result keeps the time of the first packet on the sender's clock, while the movie's own
    // time begins at zero, as checked below.
    EXPECT_EQ(result->start, packets.front().presentationTime);
    const Json probed = test::probe(movie);
    ASSERT_EQ(probed["streams"].size(), 1u);
    const Json& video = probed["streams"][0];
    EXPECT_EQ(video["codec_name"], codec);
    EXPECT_EQ(video["codec_tag_string"], tag);
    EXPECT_EQ(video["time_base"], "1/90000");
    EXPECT_EQ(video["start_time"], "0.000000");
    EXPECT_EQ(video["nb_frames"], std::to_string(packets.size()));
    EXPECT_EQ(video["width"], packets.front().width);
    EXPECT_EQ(video["height"], packets.front().height);
    EXPECT_EQ(probed["format"]["format_name"], "mov,mp4,m4a,3gp,3g2,mj2");
    const auto digests = test::pictureDigests(movie);
    // Checked apart from the comparison below, which two empty lists would pass.
    EXPECT_EQ(digests.size(), packets.size());
    EXPECT_EQ(digests, test::pictureDigests(source)) << "the pictures are the source's own";
}

TEST(PreviewTakeWriter, WritesTheStreamItIsGivenIntoAMovie) {
    test::ScratchFolder folder;
    {
        SCOPED_TRACE("our encoder");
        const auto source = folder / "ours.h264";
        // The same packets as a plain stream, which ffmpeg decodes without the writer having had a
        // part in it.
        test::writeAnnexB(source, ourPackets());
        expectMovieOf(ourPackets(), source, "h264", "avc1", folder / "ours.mov");
    }
    {
        SCOPED_TRACE("H.264 from ffmpeg");
        // packetsOfStream() begins a packet at each access unit delimiter, so ffmpeg has to insert
        // them. It also gives times by position in the stream, which is right only without
        // B-frames (-bf 0), where pictures are stored in the order they are shown.
        const auto source = test::ffmpegStream(
            folder.path(), "ffmpeg.h264", "-c:v libx264 -bf 0 -g 15 -bsf:v h264_metadata=aud=insert -f h264", 40);
        const auto packets = test::packetsOfStream(source, PreviewPacket::Codec::h264, 320, 240, 30);
        ASSERT_EQ(packets.size(), 40u);
        expectMovieOf(packets, source, "h264", "avc1", folder / "h264.mov");
    }
    {
        SCOPED_TRACE("HEVC from ffmpeg");
        const auto source = test::ffmpegStream(
            folder.path(), "ffmpeg.hevc",
            "-c:v libx265 -x265-params bframes=0:keyint=15:log-level=error -bsf:v hevc_metadata=aud=insert -f hevc", 40);
        const auto packets = test::packetsOfStream(source, PreviewPacket::Codec::hevc, 320, 240, 30);
        ASSERT_EQ(packets.size(), 40u);
        ASSERT_TRUE(packets[0].isKeyframe);
        // HEVC has a video parameter set besides the sequence and picture sets that H.264 has.
        ASSERT_EQ(packets[0].parameterSets.size(), 3u);
        expectMovieOf(packets, source, "hevc", "hvc1", folder / "hevc.mov");
    }
}

TEST(PreviewTakeWriter, TheMovieCarriesTheRotation) {
    test::ScratchFolder folder;
    struct Case {
        int degrees;
        int rotation;  // as ffprobe reads the display matrix; 0 when there is none
    };
    // ffprobe counts the angle the other way round, so a turn of 90 is read as -90 and one of 270
    // as 90.
    for (const Case& c : {Case{90, -90}, Case{180, 180}, Case{270, 90}, Case{-90, 90}, Case{450, -90}, Case{45, 0}}) {
        SCOPED_TRACE(c.degrees);
        const auto movie = folder / ("turned" + std::to_string(c.degrees) + ".mov");
        PreviewTakeWriter writer(movie);
        for (int i = 0; i < 3; ++i) {
            PreviewPacket p = ourPackets()[std::size_t(i)];
            p.rotation = c.degrees;
            writer.append(p);
        }
        ASSERT_TRUE(finish(writer));
        const Json video = test::probe(movie)["streams"][0];
        int rotation = 0;
        for (const Json& data : video.value("side_data_list", Json::array()))
            if (data.value("side_data_type", "") == "Display Matrix") rotation = data.value("rotation", 0);
        // A half turn is the same in both directions, so -180 is accepted as 180.
        EXPECT_EQ(std::abs(rotation) == 180 ? 180 : rotation, c.rotation);
    }
}

TEST(PreviewTakeWriter, AFileAtItsPlaceIsReplacedAtTheFirstKeyframe) {
    test::ScratchFolder folder;
    const auto movie = folder / "take.preview.mov";
    std::ofstream(movie) << "an older preview";
    PreviewTakeWriter writer(movie);
    EXPECT_TRUE(std::filesystem::exists(movie)) << "not when the writer is made";
    writer.append(ourPackets()[1]);
    // The condition never holds, so this just gives the writer 100 ms in which it could wrongly
    // touch the file.
    test::waitUntil([] { return false; }, 100ms);
    EXPECT_EQ(std::filesystem::file_size(movie), std::string("an older preview").size()) << "not before a keyframe";
    // This keyframe is earlier than the packet sent before it and is taken all the same: a packet
    // skipped for want of a keyframe does not count as the last time. The movie therefore holds
    // two pictures, not three.
    writer.append(ourPackets()[0]);
    writer.append(ourPackets()[1]);
    ASSERT_TRUE(finish(writer));
    EXPECT_EQ(test::probe(movie)["streams"][0]["nb_frames"], "2");
}

}  // namespace
}  // namespace quillaro
