/*
 * Tests the phone's decision on an incoming message as a plain function. It takes the message, a
 * snapshot of the camera, the phone's time and an optional guess of the computer's time, and
 * returns a command that describes what to do. Nothing is carried out, so each row of the table
 * stands alone and only compares commands. A second test sends the remaining kinds through several
 * camera states and expects them to be ignored. The comparisons rely on command equality, which
 * has a test of its own.
 */
#include "quillaro/link/PhoneCommands.h"

#include <cmath>
#include <set>

#include <gtest/gtest.h>

#include "LinkSamples.h"

namespace quillaro {
namespace {

using Command = PhoneCommand;

const Uuid t = samples::take;
// Serves only as a second id that stands for a different take.
const Uuid other = samples::phone;
// The phone's time. It differs from the default start time of 480, so a takeStarted reply shows
// which of the two was used.
constexpr double now = 500;

// What the computer asks for. A recording phone answers with samples::settings() instead, the
// settings in force.
CameraSettings wanted() {
    auto s = samples::settings();
    s.frameRate = 60;
    return s;
}

PhoneCameraSnapshot idle(bool open = true) { return {open, samples::settings(), std::nullopt, std::nullopt}; }
// open and the take are independent: the closed-camera rows rely on a take still recording while
// open is false.
PhoneCameraSnapshot recording(const Uuid& take, bool open = true, std::optional<CameraSettings> settings = samples::settings(),
                              std::optional<double> startTime = 480) {
    return {open, std::move(settings), take, startTime};
}

Command reply(LinkMessage m) { return {Command::Reply{std::move(m)}}; }
Command closedError() { return reply(LinkMessage::error(LinkError::cameraClosed())); }
Command busyError() { return reply(LinkMessage::error(LinkError::busy())); }
Command ignore() { return {Command::Ignore{}}; }
Command start(const Uuid& take) { return {Command::StartTake{take}}; }

LinkMessage startAt(const Uuid& take, double macTime) { return LinkMessage::startTake({take, macTime}); }

// Each row of the rules, in the order they are tried for their message.
TEST(PhoneCommands, DecideTable) {
    // The next double above the limit. Its row starts at time 0, so the subtraction is exact and
    // the age exceeds the limit by the smallest possible step.
    const double above = std::nextafter(PhoneCommands::startLimit, 2.0);
    struct Case {
        const char* name;
        LinkMessage message;
        PhoneCameraSnapshot camera;
        // The guess of the computer's clock; nullopt means there is none, and then a start is not
        // judged by age.
        std::optional<double> macNow;
        Command expected;
    };
    // A start's age is macNow minus its own time: sent at 100 and seen at 100.2 it is 0.2 old and
    // starts, while seen at 99 it is -1 and starts too. Age matters only when idle. With a take
    // recording, a start sent at 0 and seen at 100 still gets takeStarted or busy.
    const Case cases[] = {
        {"settings, camera closed, even while recording", LinkMessage::setSettings(wanted()), recording(t, false),
         std::nullopt, closedError()},
        {"settings while idle apply", LinkMessage::setSettings(wanted()), idle(), std::nullopt,
         {Command::Apply{wanted()}}},
        {"settings while recording answer what is in force", LinkMessage::setSettings(wanted()), recording(t),
         std::nullopt, reply(LinkMessage::settingsApplied(samples::settings()))},
        {"settings while recording without known settings", LinkMessage::setSettings(wanted()),
         recording(t, true, std::nullopt), std::nullopt, ignore()},

        {"start, camera closed", startAt(t, 100), idle(false), 100, closedError()},
        {"start, camera closed, for the take recording", startAt(t, 100), recording(t, false), 100, closedError()},
        {"repeated start answers the start time", startAt(t, 100), recording(t), 100,
         reply(LinkMessage::takeStarted({t, 480}))},
        {"repeated start without a start time answers now", startAt(t, 100), recording(t, true, samples::settings(), std::nullopt),
         100, reply(LinkMessage::takeStarted({t, now}))},
        {"stale repeated start still answers", startAt(t, 0), recording(t), 100, reply(LinkMessage::takeStarted({t, 480}))},
        {"start of another take is busy", startAt(t, 100), recording(other), 100, busyError()},
        {"stale start of another take is busy", startAt(t, 0), recording(other), 100, busyError()},
        {"start without a guess of the computer's clock", startAt(t, -1e9), idle(), std::nullopt, start(t)},
        {"start aged exactly the limit", startAt(t, 100), idle(), 100 + PhoneCommands::startLimit, start(t)},
        {"start aged just above the limit", startAt(t, 0), idle(), above, ignore()},
        {"start with a negative age", startAt(t, 100), idle(), 99, start(t)},
        {"fresh start", startAt(t, 100), idle(), 100.2, start(t)},

        {"stop of the take recording, camera closed", LinkMessage::stopTake({t, 1}), recording(t, false), std::nullopt,
         {Command::StopTake{t}}},
        {"stop while idle", LinkMessage::stopTake({t, 1}), idle(), std::nullopt, ignore()},
        {"stop of another take", LinkMessage::stopTake({t, 1}), recording(other), std::nullopt, ignore()},

        {"ping", LinkMessage::ping({12.5}), idle(false), std::nullopt, reply(LinkMessage::pong({12.5, now, now}))},
        {"chunks", LinkMessage::requestChunks({t, 1048576, {3, 1, 3}}), idle(false), std::nullopt,
         {Command::SendChunks{{t, 1048576, {3, 1, 3}}}}},
        {"received", LinkMessage::takeReceived({t}), idle(false), std::nullopt, {Command::MarkSent{t}}},
        {"inventory", LinkMessage::listTakes(), idle(false), std::nullopt, {Command::SendInventory{}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PhoneCommands::decide(c.message, c.camera, now, c.macNow), c.expected) << c.name;
}

// Every kind without a row of its own, whatever the camera's state.
TEST(PhoneCommands, EveryOtherKindIsIgnored) {
    // The kinds that have rows in the table above; they are skipped below.
    const std::set<LinkKind> answered{LinkKind::setSettings,   LinkKind::startTake,    LinkKind::stopTake, LinkKind::ping,
                                      LinkKind::requestChunks, LinkKind::takeReceived, LinkKind::listTakes};
    std::size_t ignoredKinds = 0;
    for (const auto& message : samples::everyKind()) {
        if (answered.contains(message.which())) continue;
        ++ignoredKinds;
        // Open and closed, idle and recording: the answer must not depend on any of these.
        for (const auto& camera : {idle(), idle(false), recording(t), recording(other, false)})
            EXPECT_EQ(PhoneCommands::decide(message, camera, now, 1.0), ignore()) << message.kind();
    }
    // Pins the number of samples checked, so adding a kind to the samples fails here until someone
    // decides how the phone treats it.
    EXPECT_EQ(ignoredKinds, 17u);
}

TEST(PhoneCommands, CommandsCompareByCaseAndPayload) {
    // Same take id but a different case, so the payload alone must not decide equality.
    EXPECT_NE(start(t), (Command{Command::StopTake{t}}));
    EXPECT_NE(start(t), start(other));
    // The chunk list is compared in order, since it is a request to be followed and not a set.
    EXPECT_NE((Command{Command::SendChunks{{t, 8, {1, 2}}}}), (Command{Command::SendChunks{{t, 8, {2, 1}}}}));
    EXPECT_EQ(ignore(), ignore());
}

}  // namespace
}  // namespace quillaro
