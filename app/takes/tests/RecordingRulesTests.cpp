// What the record button, the recording controls' status line, the take clock and the recording
// mode picker show, decided without a window.

#include <gtest/gtest.h>

#include "quillaro/takes/RecordButton.h"
#include "quillaro/takes/RecordingModePicker.h"
#include "quillaro/takes/RecordingStatus.h"
#include "quillaro/takes/RecordingTimer.h"

using namespace quillaro;
using namespace std::chrono_literals;

TEST(RecordButtonLook, EachPhaseSaysWhatAClickDoes) {
    using Glyph = RecordButtonLook::Glyph;
    // Idle and Failed share this look, so a failed take is started again with the same button. The
    // last field is true for the stop look alone.
    const RecordButtonLook record{Glyph::redDot, "Record", "Record the camera and microphone, and follow your voice", false};
    const RecordButtonLook cancel{Glyph::redDot, "Cancel this take", "Cancel this take", false};
    const RecordButtonLook stop{Glyph::whiteSquare, "Stop and save", "Stop and save the recording", true};
    EXPECT_EQ(RecordButtonLook::of(take_phase::Idle{}), record);
    EXPECT_EQ(RecordButtonLook::of(take_phase::Failed{"The camera is off."}), record);
    EXPECT_EQ(RecordButtonLook::of(take_phase::Preparing{}), cancel);
    // The seconds left do not change the look: even at 0 a click still cancels, until the phase
    // itself becomes Running.
    for (int seconds : {5, 1, 0}) EXPECT_EQ(RecordButtonLook::of(take_phase::CountingDown{seconds}), cancel);
    EXPECT_EQ(RecordButtonLook::of(take_phase::Running{}), stop);
}

TEST(RecordingStatus, TheTakesFailureComesFirstThenTheRecordersThenTheLastRecording) {
    using namespace recording_status;
    const std::filesystem::path last = "/home/ada/Videos/Quillaro/Talk.mov";
    const std::optional<std::string> recorderFailure = "Not enough free space to record.";
    // The calls drop one source at a time. Here all three are present and the take's own failure
    // wins; next the recorder's failure wins over the last recording; then the recording is all
    // that is left.
    EXPECT_EQ(recordingStatus(take_phase::Failed{"No camera."}, recorderFailure, last, false),
              RecordingStatus(Failure{"No camera."}));
    EXPECT_EQ(recordingStatus(take_phase::Idle{}, recorderFailure, last, false), RecordingStatus(Failure{*recorderFailure}));
    EXPECT_EQ(recordingStatus(take_phase::Idle{}, std::nullopt, last, false), RecordingStatus(LastRecording{last}));
    // The last recording is still passed in, but with a running take and the final argument true
    // nothing is shown.
    EXPECT_EQ(recordingStatus(take_phase::Running{}, std::nullopt, last, true), RecordingStatus(None{}));
    EXPECT_EQ(recordingStatus(take_phase::Idle{}, std::nullopt, std::nullopt, false), RecordingStatus(None{}));
}

TEST(RecordingTimer, TheClockCountsWholeSecondsFromTheStartNeverBelowZero) {
    const Date start = json::dateFromSeconds1970(1.7e9);
    // 3725 seconds are 1 hour, 2 minutes and 5 seconds. The hour appears without a leading zero,
    // and below one hour it is left out, as the next two results show.
    EXPECT_EQ(RecordingTimer::clockText(start, start + 3725s), "1:02:05");
    // 3599.9 seconds are cut to 3599, which is 59 minutes and 59 seconds. Rounding up would show a
    // full hour too early.
    EXPECT_EQ(RecordingTimer::clockText(start, start + 3599900ms), "59:59");
    EXPECT_EQ(RecordingTimer::clockText(start, start + 425s), "07:05");
    // A present that lies before the start reads as zero, and so does a missing start.
    EXPECT_EQ(RecordingTimer::clockText(start, start - 2s), "00:00");
    EXPECT_EQ(RecordingTimer::clockText(std::nullopt, start), "00:00");
}

TEST(RecordingModeChoice, APhoneOrATakeUnderWayLocksTheChoice) {
    const std::string phone = "The iPhone camera always records its picture, with sound from this computer.";
    // The second argument stands for the phone and the third for a take under way. The first field
    // of the result says whether the choice is open.
    EXPECT_EQ(RecordingModeChoice::of(RecordingMode::soundOnly, false, false),
              (RecordingModeChoice{true, "Each take saves the microphone alone. The camera stays off."}));
    // With a phone its sentence replaces the mode's own, whereas a take under way closes the
    // choice and keeps the mode's sentence.
    EXPECT_EQ(RecordingModeChoice::of(RecordingMode::soundOnly, true, false), (RecordingModeChoice{false, phone}));
    EXPECT_EQ(RecordingModeChoice::of(RecordingMode::nothing, false, true),
              (RecordingModeChoice{false, "The cueline follows you, and no file is saved. For filming on a camera that records itself."}));
    // The choice closes as soon as a take is being prepared, before anything is recorded, and a
    // failure opens it again.
    EXPECT_FALSE(RecordingModeChoice::locks(take_phase::Idle{}));
    EXPECT_FALSE(RecordingModeChoice::locks(take_phase::Failed{"x"}));
    EXPECT_TRUE(RecordingModeChoice::locks(take_phase::Preparing{}));
    EXPECT_TRUE(RecordingModeChoice::locks(take_phase::CountingDown{3}));
    EXPECT_TRUE(RecordingModeChoice::locks(take_phase::Running{}));
}
