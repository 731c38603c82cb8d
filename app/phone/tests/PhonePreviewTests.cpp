// The live preview: packets from the phone's own encoder shown one by one, and the fake phone's
// preview over loopback TLS, with its picture of four coloured quarters.

#include <algorithm>
#include <random>

#include "HevcPackets.h"
#include "PhoneTestSupport.h"
#include "PreviewPictures.h"
#include "quillaro/phone/PhonePreview.h"

namespace quillaro {
namespace {

using test::FakePhoneProcess, test::waitUntil, test::showsQuarters;

// How often the signal came since the count began.
template <class Signal>
std::shared_ptr<int> count(PhonePreview& preview, Signal signal) {
    // The counter is shared with the lambda, so it stays valid even if the caller drops its
    // pointer first. Signals sent before this call are not counted.
    auto n = std::make_shared<int>(0);
    QObject::connect(&preview, signal, [n] { ++*n; });
    return n;
}

// A preview whose arrival times the test gives, and what reached its record.
struct Shown {
    // The preview's clock reads this value through the object's address, so a case sets it before
    // each display() and a Shown must stay where it was made.
    double arrival = 0;
    PhonePreview preview{[this] { return arrival; }};
    std::vector<PreviewPacket> recorded;

    Shown() {
        preview.setRecord([this](const PreviewPacket& packet) { recorded.push_back(packet); });
    }
};

TEST(PhonePreview, NothingShowsBeforeAKeyframeWithItsSetsButEveryPacketIsRecorded) {
    const auto packets = test::quarterPackets(4);
    ASSERT_EQ(packets.size(), 4u);
    ASSERT_TRUE(packets[0].isKeyframe && !packets[0].parameterSets.empty());
    Shown shown;
    // Leaves out the keyframe at index 0, so the three packets shown here have nothing to be
    // decoded from.
    for (std::size_t i = 1; i < packets.size(); ++i) shown.preview.display(packets[i]);
    EXPECT_EQ(shown.recorded.size(), 3u);
    EXPECT_FALSE(shown.preview.isShowing());
    EXPECT_FALSE(shown.preview.jitterMilliseconds());

    shown.preview.display(packets[0]);
    EXPECT_TRUE(shown.preview.isShowing());
    // isShowing() is true as soon as the keyframe is accepted, but the picture comes from the
    // decoder later and has to be waited for.
    EXPECT_TRUE(waitUntil([&] { return showsQuarters(shown.preview.picture()); }));
    EXPECT_EQ(shown.preview.picture().size(), QSize(packets[0].width, packets[0].height));
}

TEST(PhonePreview, AnHevcPreviewShowsToo) {
    const auto packets = test::hevcQuarterPackets(5);
    ASSERT_FALSE(packets.empty()) << "libx265 made nothing";
    ASSERT_TRUE(packets[0].isKeyframe);
    ASSERT_EQ(packets[0].parameterSets.size(), 3u) << "VPS, SPS and PPS";
    Shown shown;
    // One at a time: a burst beyond the decoder's backlog waits for the next keyframe.
    for (const auto& packet : packets) {
        shown.preview.display(packet);
        EXPECT_TRUE(waitUntil([&] { return showsQuarters(shown.preview.picture()); }));
    }
    EXPECT_TRUE(shown.preview.isShowing());
}

TEST(PhonePreview, AFrameWithAnotherVersionOrCodecIsNeitherShownNorRecorded) {
    const Bytes good = test::quarterPackets(1)[0].bytes();
    // One byte of a good packet changes at a time, the first to 2 or 0 and the second to 2 or 255.
    // Each change alone must be enough to refuse the frame.
    for (const auto& [at, value] : {std::pair{0, 2}, std::pair{0, 0}, std::pair{1, 2}, std::pair{1, 255}}) {
        Shown shown;
        Bytes bad = good;
        bad[std::size_t(at)] = std::uint8_t(value);
        shown.preview.display(LinkFrame{LinkChannel::preview, bad});
        EXPECT_TRUE(shown.recorded.empty()) << at << " " << value;
        EXPECT_FALSE(shown.preview.isShowing()) << at << " " << value;
    }
    Shown shown;
    // The first ten bytes of a good packet, then the whole of it: a single record shows that only
    // the second was taken.
    shown.preview.display(LinkFrame{LinkChannel::preview, Bytes(good.begin(), good.begin() + 10)});
    shown.preview.display(LinkFrame{LinkChannel::preview, good});
    EXPECT_EQ(shown.recorded.size(), 1u) << "a short payload is no packet";
    EXPECT_TRUE(shown.preview.isShowing());
}

struct FiguresCase {
    const char* name;
    bool clock;
    std::vector<double> delaysMs;  // each packet's arrival after its sending
    std::optional<int> latency, jitter;
};

TEST(PhonePreview, TheFiguresFollowTheShownPackets) {
    // Forty delays, the ten old ones at 1000 ms and the thirty new ones at 10 ms. The median would
    // be 10 either way, so the jitter is what tells: counting all forty, the single jump of 990 ms
    // over 39 changes would give about 25 instead of 0.
    std::vector<double> stale(10, 1000.0), fresh(30, 10.0);
    std::vector<double> forty = stale;
    forty.insert(forty.end(), fresh.begin(), fresh.end());
    // Jitter is the mean absolute change between neighbouring delays: 10, 14, 16, 22 change by 4,
    // 2 and 6, which gives 4, and 30, 10, 20 change by 20 and 10, which gives 15. Latency is the
    // middle of the sorted delays, and of four values the third, here 30. It needs a clock; jitter
    // does not.
    const std::vector<FiguresCase> cases = {
        {"no clock: jitter only, from the mean change of transit", false, {10, 14, 16, 22}, std::nullopt, 4},
        {"one packet has no jitter", false, {10}, std::nullopt, std::nullopt},
        {"the upper median of four", true, {10, 20, 30, 40}, 30, 10},
        {"the median of three", true, {30, 10, 20}, 20, 15},
        {"only the newest 30 count", true, forty, 10, 0},
    };
    for (const auto& c : cases) {
        Shown shown;
        if (c.clock) {
            ClockOffset clock(16);
            // With this sample both clocks count as equal, so the latency comes out as the very
            // delays of the table.
            clock.add(ClockSample{0.0, 0.001});
            shown.preview.setClock(clock);
        }
        const auto packets = test::quarterPackets(int(c.delaysMs.size()));
        ASSERT_EQ(packets.size(), c.delaysMs.size()) << c.name;
        for (std::size_t i = 0; i < packets.size(); ++i) {
            PreviewPacket packet = packets[i];
            // Packets are sent one second apart; with a delay of 14 ms the second one leaves at
            // 101 and arrives at 101.014. The spacing must not show in the jitter, which compares
            // transit times and not arrivals.
            packet.sentAt = 100.0 + double(i);
            shown.arrival = packet.sentAt + c.delaysMs[i] / 1000.0;
            shown.preview.display(packet);
        }
        EXPECT_EQ(shown.preview.latencyMilliseconds(), c.latency) << c.name;
        EXPECT_EQ(shown.preview.jitterMilliseconds(), c.jitter) << c.name;
    }
}

TEST(PhonePreview, TheSameRotationAgainNotifiesNobody) {
    const auto packets = test::quarterPackets(3, 640, 360, PreviewQuality::hd720, 90);
    Shown shown;
    // Connected before the first packet, so the one change to 90 is counted and the two packets
    // that repeat it must add nothing.
    const auto rotations = count(shown.preview, &PhonePreview::rotationChanged);
    const auto showing = count(shown.preview, &PhonePreview::isShowingChanged);
    for (const auto& packet : packets) shown.preview.display(packet);
    EXPECT_EQ(shown.preview.rotation(), 90);
    EXPECT_EQ(*rotations, 1);
    EXPECT_EQ(*showing, 1);
}

TEST(PhonePreview, RandomPayloadsAndDamagedPicturesNeverStopThePicture) {
    const auto packets = test::quarterPackets(30);
    Shown shown;
    // A fixed seed gives the same noise on every run, so a failure can be repeated.
    std::mt19937 random(53);
    for (int i = 0; i < 2000; ++i) {
        Bytes noise(std::size_t(random() % 200), 0);
        for (auto& b : noise) b = std::uint8_t(random());
        // The first two bytes get values that the version and codec check accepts, so the noise
        // reaches the parsing behind it. The lengths run from 0 to 199, which covers empty and
        // one-byte payloads too.
        if (!noise.empty()) noise[0] = 1;
        if (noise.size() > 1) noise[1] = std::uint8_t(random() % 2);
        shown.preview.display(LinkFrame{LinkChannel::preview, noise});
    }
    // A keyframe with its parameter sets cut short anywhere.
    const Bytes keyframe = packets[0].bytes();
    // About 300 cuts spread over the keyframe: at 6000 bytes the step is 20, and below 600 bytes
    // every length is tried. The step is at least 1, or the loop would not end.
    for (std::size_t cut = 0; cut < keyframe.size(); cut += std::max<std::size_t>(1, keyframe.size() / 300))
        shown.preview.display(
            LinkFrame{LinkChannel::preview, Bytes(keyframe.begin(), keyframe.begin() + std::ptrdiff_t(cut))});
    // Damaged pictures after a good keyframe: bytes of their NAL units overwritten.
    shown.preview.display(packets[0]);
    for (std::size_t i = 1; i < packets.size(); ++i) {
        PreviewPacket damaged = packets[i];
        // The first four bytes stay as they are, then every seventh byte is overwritten.
        for (std::size_t at = 4; at < damaged.payload.size(); at += 7) damaged.payload[at] = std::uint8_t(random());
        shown.preview.display(damaged);
    }
    // A good keyframe after all the damage gives the decoder a fresh start, and the picture must
    // be right again.
    shown.preview.display(packets[0]);
    EXPECT_TRUE(waitUntil([&] { return showsQuarters(shown.preview.picture()); }));
}

// The fake phone's preview over loopback TLS, each connection played as the phone link plays it.
struct PhoneFeed {
    // Declared before the phone, which is given its path, so the folder also outlives the process.
    test::ScratchFolder state;
    FakePhoneProcess phone{{"--state", state.path().string(), "--preview", "--quarters"}};
    PairedPeer peer = test::pair(phone);

    std::shared_ptr<LinkConnection> connect() {
        // Can be called again after the phone closed a connection: the port and the paired key
        // still hold.
        auto connection = test::connectTo(test::portOf(phone.waitForLine("paired", 1)),
                                          LinkParameters::client(test::computer, peer.key));
        test::run(connection->exchangeHello(helloFromThisApp(test::computer, "Test computer")));
        return connection;
    }
};

TEST(PhonePreview, ThePhonesQuartersShowTurnAndEndInBlackAndANewConnectionForgetsTheFormat) {
    PhoneFeed feed;
    PhonePreview preview;
    auto playing = test::begin(preview.play(feed.connect()));
    ASSERT_TRUE(waitUntil([&] { return showsQuarters(preview.picture()); }));
    EXPECT_TRUE(preview.isShowing());
    // Jitter needs two shown packets, so it may come a little after the first picture.
    EXPECT_TRUE(waitUntil([&] { return preview.jitterMilliseconds().has_value(); }));
    EXPECT_FALSE(preview.latencyMilliseconds()) << "no clock sample yet";

    const auto rotations = count(preview, &PhonePreview::rotationChanged);
    feed.phone.write("rotate 90");
    ASSERT_TRUE(waitUntil([&] { return preview.rotation() == 90; }));
    waitUntil([] { return false; }, std::chrono::milliseconds(300));  // more packets at 90
    EXPECT_EQ(*rotations, 1) << "every later packet says 90 again";

    feed.phone.write("close");
    ASSERT_TRUE(waitUntil([&] { return playing->done; }));
    // The end of play() clears the picture and the figures, but the last rotation stays at 90.
    EXPECT_TRUE(preview.picture().isNull()) << "black";
    EXPECT_FALSE(preview.isShowing());
    EXPECT_FALSE(preview.latencyMilliseconds());
    EXPECT_FALSE(preview.jitterMilliseconds());
    EXPECT_EQ(preview.rotation(), 90);

    // The previous connection's format no longer counts: a picture without sets shows nothing.
    playing = test::begin(preview.play(feed.connect()));
    // Shown straight after play() has begun, with no wait in between, so that the phone's own
    // keyframe does not bring the missing sets first.
    preview.display(test::quarterPackets(2)[1]);
    EXPECT_FALSE(preview.isShowing());
    EXPECT_TRUE(waitUntil([&] { return preview.isShowing(); })) << "the phone's first keyframe";
}

}  // namespace
}  // namespace quillaro
