// Takes filmed on the paired phone while the computer records the sound: the fake phone camera
// and the real recorder.

#include "RecordingTestSupport.h"
#include "TakeTestSupport.h"
#include "quillaro/library/RecordingChapter.h"
#include "quillaro/library/RecordingLink.h"

namespace quillaro {
namespace {

// Two chapters, so that a test can focus the second, "Weather", at index 1.
const std::string talk = "# Intro\nGood evening and welcome.\n# Weather\nThe snow came early.\n";

// Every test here starts with a phone chosen as the camera, and with the fake's ledger in the
// folder the recordings go to.
struct PhoneTake : test::TakeFixture {
    PhoneTake() {
        withPhone = true;
        settings.setPhoneCameraID(phoneID);
        // A computer take would be sound only; a phone take is always filmed.
        settings.setRecordingMode(RecordingMode::nothing);
        phone.ledger = folder / "Takes";
    }
    const Uuid phoneID = *Uuid::parse("0A1B2C3D-4E5F-4061-8273-9A8B7C6D5E4F");
};

// Follows one take from start to stop: the sound is running when the phone is asked, and stopping
// notes the sound's start, stops the phone and saves the preview, all under the same take ID.
TEST_F(PhoneTake, TheComputerRecordsTheSoundIntoTheHiddenFolderAndThePhoneFilms) {
    make(talk);
    std::optional<double> soundBegan;
    QObject::connect(&recorder, &Recorder::isRecordingChanged, [&] {
        if (recorder.isRecording()) soundBegan = LinkClock::now();
    });
    // Sampled inside the fake's startTake(), the one moment that proves the order; afterwards both
    // would be running anyway.
    bool recordingWhenAsked = false;
    phone.onStart = [&] { recordingWhenAsked = recorder.isRecording(); };
    startRunning();
    ASSERT_EQ(phone.starts.size(), 1u);
    const auto& start = phone.starts[0];
    EXPECT_EQ(controller->phoneTake(), start.take);
    EXPECT_TRUE(recordingWhenAsked) << "the sound runs before the phone is asked";
    ASSERT_TRUE(soundBegan);
    EXPECT_LE(start.macTime, *soundBegan) << "the computer's time is read before its sound starts";
    EXPECT_EQ(start.sound, folder / "Takes" / ".Quillaro iPhone takes" / (start.take.text() + ".m4a"));
    EXPECT_EQ(start.recordings, folder / "Takes");
    EXPECT_EQ(start.script, script);
    EXPECT_TRUE(controller->isMarking()) << "chapters are marked as for any take";

    // Read before the first sound is fed, so the noted start may not be earlier: it belongs to the
    // sound that arrived, not to the opening of the recorder.
    const double firstSound = LinkClock::now();
    for (int i = 0; i < 10; ++i) sound();
    wait(controller->stop());
    EXPECT_TRUE(is<take_phase::Idle>()) << describe();
    ASSERT_EQ(phone.notes.size(), 1u);
    EXPECT_EQ(phone.notes[0].folder, phone.ledger);
    EXPECT_EQ(phone.notes[0].take, start.take);
    EXPECT_GE(phone.notes[0].at, firstSound);
    ASSERT_EQ(phone.stops.size(), 1u);
    EXPECT_EQ(phone.stops[0].first, start.take);
    EXPECT_EQ(phone.previews, std::vector<Uuid>{start.take});
    EXPECT_EQ(controller->phoneTake(), std::nullopt);
    EXPECT_EQ(controller->lastSaved(), start.sound);

    const Json probed = test::probe(start.sound);
    const Json* audio = test::stream(probed, "audio");
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ((*audio)["codec_name"], "aac");
    // The finished sound file carries neither script nor chapter marks of its own.
    EXPECT_EQ(RecordingLink::script(start.sound), std::nullopt) << "the phone control tags the finished take";
    EXPECT_TRUE(RecordingChapter::marks(start.sound).empty());
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name(), "take_recorded");
}

TEST_F(PhoneTake, ThePhoneIsToldThePictureDelayOfItsCamera) {
    struct Case {
        std::optional<std::string> key;
        int expected;
    };
    const std::string own = "quillaro-iphone:" + phoneID.text();
    // The delay is stored under a key holding the phone's ID. The chosen phone's key yields 120;
    // no adjustment at all, or one for another phone, yields 0.
    for (const Case& c : {Case{own, 120}, Case{std::nullopt, 0}, Case{"quillaro-iphone:" + Uuid::random().text(), 0}}) {
        SCOPED_TRACE(c.key.value_or("none"));
        // A rig of its own for each case, so that an adjustment set in one does not reach the
        // next. Of the fixture only phoneID is used.
        test::TakeRig f;
        f.withPhone = true;
        f.settings.setPhoneCameraID(phoneID);
        if (c.key) {
            CameraAdjustment adjustment;
            adjustment.pictureDelay = 120;
            f.settings.setCameraAdjustment(*c.key, adjustment);
        }
        f.make(talk);
        f.startRunning();
        ASSERT_EQ(f.phone.starts.size(), 1u);
        EXPECT_EQ(f.phone.starts[0].pictureDelay, c.expected);
    }
}

TEST_F(PhoneTake, AOneChapterTakeNamesItsChapterToThePhone) {
    make(talk);
    session.focus(1);
    startRunning();
    ASSERT_EQ(phone.starts.size(), 1u);
    // The name gains the chapter while the identity stays that of the whole script.
    EXPECT_EQ(phone.starts[0].script, (RecordedScript{"Talk · Weather", script->identity}));
}

TEST_F(PhoneTake, ASoundThatCannotStartNeverContactsThePhone) {
    capture->refusal = "in use";
    make(talk);
    controller->start();
    // The checks and the session's preparation run before the countdown, so the test waits for
    // that phase before letting the time pass.
    ASSERT_TRUE(test::eventually([&] { return is<take_phase::CountingDown>(); }));
    countDown();
    EXPECT_EQ(controller->phase(),
              (TakePhase{take_phase::Failed{std::string(recorderText::microphoneOpenPrefix) + "in use"}}));
    // The sound is started first, and its failure ends the start before the phone is asked.
    EXPECT_TRUE(phone.starts.empty());
    EXPECT_FALSE(recorder.isRecording());
}

TEST_F(PhoneTake, ARefusedStartClosesTheSound) {
    // The fake returns this text as the answer to the start, and it must reach the presenter
    // unchanged as the failure.
    phone.refusal = "The iPhone didn't start recording.";
    make(talk);
    controller->start();
    ASSERT_TRUE(test::eventually([&] { return is<take_phase::CountingDown>(); }));
    countDown();
    ASSERT_TRUE(test::eventually([&] { return is<take_phase::Failed>(); }));
    EXPECT_EQ(controller->phase(), (TakePhase{take_phase::Failed{"The iPhone didn't start recording."}}));
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_EQ(controller->phoneTake(), std::nullopt);
    // Following and marking begin only after the phone has agreed, so a refusal must leave both
    // off.
    EXPECT_FALSE(std::holds_alternative<session_phase::Running>(session.phase()));
    EXPECT_FALSE(controller->isMarking());
}

// No sound is fed between start and stop, so there is no first sound to note. The phone was
// already filming, so it still gets its stop and its preview is still saved.
TEST_F(PhoneTake, ASoundThatNeverBeganLeavesTheLedgerAloneButStopsThePhone) {
    make(talk);
    startRunning();
    wait(controller->stop());
    EXPECT_TRUE(phone.notes.empty());
    EXPECT_EQ(phone.stops.size(), 1u);
    EXPECT_EQ(phone.previews.size(), 1u);
}

}  // namespace
}  // namespace quillaro
