/*
 * Checks how two devices relate their clocks. A Ping carries its sending time, the Pong returns it
 * with two times from the other side, and ClockSample::from turns these and the time of arrival
 * into an offset and a delay. ClockOffset keeps a window of samples and converts times with the
 * least delayed one, while MacClockGuess has only one-way messages to go by. The first tests cover
 * LinkClock, which reads the host clock and turns media times into seconds.
 */
#include "quillaro/link/ClockOffset.h"
#include "quillaro/link/LinkClock.h"
#include "quillaro/platform/Clock.h"

#include <unordered_set>

#include <gtest/gtest.h>

namespace quillaro {
namespace {

TEST(LinkClock, IsTheMonotonicHostClock) {
    SystemClock host;
    // Reading the host clock before and after brackets the LinkClock value, which holds only if
    // both count from the same origin.
    const double before = host.seconds();
    const double now = LinkClock::now();
    const double after = host.seconds();
    EXPECT_LE(before, now);
    EXPECT_LE(now, after);
    EXPECT_DOUBLE_EQ(LinkClock::seconds(std::uint64_t{1'500'000'000}), 1.5);
    // A day in nanoseconds plus 123: the conversion has to keep the last digits, which single
    // precision would lose.
    EXPECT_DOUBLE_EQ(LinkClock::seconds(std::uint64_t{86'400'000'000'123}), 86400.000000123);
}

TEST(LinkClock, MediaTimesOnAClock) {
    // A time without a finite value gives nothing. That includes a timescale of zero, where value
    // over timescale has no meaning.
    EXPECT_EQ(LinkClock::seconds(MediaTime{}, MediaClock::host()), std::nullopt);
    EXPECT_EQ(LinkClock::seconds(MediaTime::indefinite(), MediaClock::host()), std::nullopt);
    EXPECT_EQ(LinkClock::seconds(MediaTime{1, 1, MediaTime::Kind::positiveInfinity}, MediaClock::host()),
              std::nullopt);
    EXPECT_EQ(LinkClock::seconds(MediaTime::make(5, 0), MediaClock::host()), std::nullopt);
    EXPECT_EQ(LinkClock::seconds(MediaTime::make(144000, 48000), MediaClock::host()), 3.0);
    // 144000 / 48000 is 3 seconds, and the clock's 1000.5 is added to it.
    EXPECT_EQ(LinkClock::seconds(MediaTime::make(144000, 48000), MediaClock{1000.5}), 1003.5);
}

TEST(ClockExchange, PingAndPongJson) {
    const Pong pong{10.0, 110.25, 110.5};
    EXPECT_EQ(json::dump(Ping{10.5}.toJson()), R"({"sentAt":10.5})");
    EXPECT_EQ(json::dump(pong.toJson()), R"({"sentAt":10.0,"receivedAt":110.25,"repliedAt":110.5})");
    // Keys are found by name, so their order and the extra "x" do not matter, and the whole number
    // 10 reads as 10.0.
    EXPECT_EQ(Pong::fromJson(json::parse(R"({"repliedAt":110.5,"sentAt":10,"receivedAt":110.25,"x":1})")), pong);
    EXPECT_EQ(Ping::fromJson(json::parse(R"({"sentAt":3})")), Ping{3});
    EXPECT_THROW(Pong::fromJson(json::parse(R"({"sentAt":10,"receivedAt":110})")), JsonError);
    EXPECT_THROW(Ping::fromJson(json::parse(R"({"sentAt":"10"})")), JsonError);
    EXPECT_THROW(Ping::fromJson(json::parse(R"({})")), JsonError);
    std::unordered_set<Pong> pongs{pong, pong};
    EXPECT_EQ(pongs.size(), 1u);
}

TEST(ClockExchange, SampleFromAPong) {
    // A ping sent at 100.000 is answered at once at phone time 250.010 and back at 100.030.
    const auto sample = ClockSample::from(Pong{100.0, 250.010, 250.010}, 100.030);
    // The offset is the mean of the differences on the way out and back: 250.010 - 100.000 =
    // 150.010 and 250.010 - 100.030 = 149.980 give 149.995.
    EXPECT_NEAR(sample.offset, 149.995, 1e-9);
    EXPECT_NEAR(sample.delay, 0.030, 1e-9);  // the whole round trip
    // The time the phone held the ping is not transit.
    EXPECT_NEAR(ClockSample::from(Pong{10.0, 110.2, 110.3}, 10.5).delay, 0.4, 1e-9);
    // The differences are 110.2 - 10.0 = 100.2 and 110.3 - 10.5 = 99.8, with a mean of 100.0.
    EXPECT_NEAR(ClockSample::from(Pong{10.0, 110.2, 110.3}, 10.5).offset, 100.0, 1e-9);

    ClockOffset clock(16);
    clock.add(sample);
    // Local time is remote time less the offset: 251.0 - 149.995 = 101.005. remoteTime adds it
    // back.
    EXPECT_NEAR(*clock.localTime(251.0), 101.005, 1e-9);
    EXPECT_NEAR(*clock.remoteTime(101.005), 251.0, 1e-9);
}

TEST(ClockOffset, LeastDelayedSampleOfTheWindow) {
    ClockOffset empty(16);
    EXPECT_EQ(empty.best(), std::nullopt);
    EXPECT_EQ(empty.offset(), std::nullopt);
    EXPECT_EQ(empty.localTime(1), std::nullopt);
    EXPECT_EQ(empty.remoteTime(1), std::nullopt);

    ClockOffset ties(16);
    ties.add({5, 0.02});
    ties.add({7, 0.02});
    ties.add({9, 0.03});
    EXPECT_EQ(ties.best(), (ClockSample{5, 0.02}));  // the older of equal delays

    ClockOffset window(16);
    // Delays fall from 1.00 to 0.84. The 17th sample pushes out the oldest, which leaves offsets 1
    // to 16, and the newest has the least delay.
    for (int i = 0; i < 17; ++i) window.add({double(i), 1.0 - i * 0.01});
    ASSERT_EQ(window.samples().size(), 16u);
    EXPECT_EQ(window.samples().front().offset, 1);
    EXPECT_EQ(window.samples().back().offset, 16);
    EXPECT_EQ(window.offset(), 16);

    // A window of zero keeps nothing, so it answers as an empty one does.
    ClockOffset none(0);
    none.add({1, 0.01});
    EXPECT_TRUE(none.samples().empty());
    EXPECT_EQ(none.best(), std::nullopt);
    EXPECT_EQ(none.localTime(3), std::nullopt);
}

TEST(MacClockGuess, LargestGapOfTheLastPings) {
    MacClockGuess guess(2);
    EXPECT_EQ(guess.macNow(300), std::nullopt);
    guess.heard(100.0, 250.0);  // gap -150, soon out of the window
    guess.heard(150.0, 300.02);
    // The gaps left are -150.02 and -149.99. Time spent on the way only makes a gap smaller, so
    // the largest is nearest the truth: 300 - 149.99 = 150.01.
    guess.heard(160.0, 309.99);
    EXPECT_EQ(guess.gaps().size(), 2u);
    EXPECT_NEAR(*guess.macNow(300.0), 150.01, 1e-9);

    MacClockGuess none(0);
    none.heard(1, 2);
    EXPECT_EQ(none.macNow(3), std::nullopt);
}

}  // namespace
}  // namespace quillaro
