// The session's microphone access and inputs, on a fake microphone.

#include <gtest/gtest.h>

#include "SessionTestSupport.h"

namespace quillaro {
namespace {

using test::Emissions;
using test::SessionFixture;

const std::string text = "Good evening and welcome to the show tonight";

TEST_F(SessionFixture, AccessIsReadAtCreationAndOnRequest) {
    // Set before the session is made, since it reads the access as it is created.
    access = MicrophoneAccess::denied;
    auto& s = make(text);
    EXPECT_EQ(s.microphone(), MicrophoneAccess::denied);
    Emissions changes(s, &CuelineSession::microphoneChanged);
    s.refreshMicrophoneAccess();
    EXPECT_EQ(changes.count, 0);
    access = MicrophoneAccess::authorized;
    s.refreshMicrophoneAccess();
    EXPECT_EQ(s.microphone(), MicrophoneAccess::authorized);
    afterRequest = MicrophoneAccess::restricted;
    run(s.requestMicrophoneAccess());
    EXPECT_EQ(s.microphone(), MicrophoneAccess::restricted);
    // One change from denied to authorized by the refresh, one from authorized to restricted by
    // the request. The first refresh found the same value and emitted nothing.
    EXPECT_EQ(changes.count, 2);
}

TEST_F(SessionFixture, ChoosingAnInputMovesOnlyARunningFollowing) {
    auto& s = make(text);
    Emissions chosen(s, &CuelineSession::preferredInputChanged);
    s.useInput(std::nullopt);
    EXPECT_EQ(chosen.count, 0) << "none was chosen already";
    s.useInput("usb-mic");
    EXPECT_EQ(s.preferredInput(), "usb-mic");
    EXPECT_EQ(capture->starts, 0) << "not following: the tap is untouched";

    run(s.start());
    EXPECT_EQ(capture->startedOn, "usb-mic");
    // Choosing is compared with the current input first, so a repeated choice doesn't interrupt
    // the sound with a restart of the capture.
    s.useInput("usb-mic");
    EXPECT_EQ(capture->starts, 1) << "the same input again changes nothing";
    s.useInput("headset");
    EXPECT_EQ(capture->startedOn, "headset");
    EXPECT_TRUE(isRunning());
    // The first sound pushed in this test, so a count of 1 can only come from after the switch to
    // the headset. It arrives asynchronously, hence the wait.
    capture->push(2048);
    ASSERT_TRUE(test::waitUntil([&] { return speech.appended == 1; })) << "the sound still reaches the engine";

    // No input can record any more.
    capture->failing = {"", "headset", "usb-mic", "broken"};
    // The default input, listed as the empty name, fails as well, so there is nothing to fall back
    // on and following ends in a failure. The choice itself is kept.
    s.useInput("broken");
    EXPECT_EQ(failure(), "The microphone could not be started");
    EXPECT_EQ(s.preferredInput(), "broken");
}

TEST_F(SessionFixture, AChosenInputThatDisappearsGivesWayToTheDefault) {
    auto& s = make(text);
    available = {{"builtin", "Built-in", true}, {"usb-mic", "USB", false}};
    Emissions lists(s, &CuelineSession::inputsChanged);
    s.refreshInputs();
    EXPECT_EQ(s.inputs(), available);
    s.refreshInputs();
    EXPECT_EQ(lists.count, 1) << "the same list is no change";

    // The empty name is in no list of inputs, yet the refresh must not treat it as an unplugged
    // device and clear it.
    s.useInput("");
    s.refreshInputs();
    EXPECT_EQ(s.preferredInput(), "") << "an empty choice is never missing";

    s.useInput("usb-mic");
    run(s.start());
    // The chosen input leaves the list while the session follows. The refresh clears the choice
    // and restarts the capture with no named input, and the session is still running afterwards.
    available = {{"builtin", "Built-in", true}};
    s.refreshInputs();
    EXPECT_EQ(s.preferredInput(), std::nullopt);
    EXPECT_EQ(capture->startedOn, std::nullopt) << "the tap moved to the default input";
    EXPECT_TRUE(isRunning());
}

}  // namespace
}  // namespace quillaro
