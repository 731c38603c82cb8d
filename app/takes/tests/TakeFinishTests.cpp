// Chapter marks, and the stop that saves, tags and announces a take.

#include "RecordingTestSupport.h"
#include "TakeTestSupport.h"
#include "quillaro/library/RecordingChapter.h"
#include "quillaro/library/RecordingLink.h"

namespace quillaro {
namespace {

using test::TakeFixture;

// The phrases in readThrough() follow this text word for word, so a change here has to be made
// there too.
const std::string talk = "# Intro\nGood evening and welcome to the show.\n"
                         "# Weather\nThe snow came early this year in the mountains.\n"
                         "# Roads\nThe roads closed before the first of November.\n";
const std::string identity = "B1C2D3E4-0000-4000-8000-000000000001";

struct Finish : TakeFixture {
    // Reads the script through, a chapter every two seconds, with sound for the recorder.
    void readThrough() {
        // Like a recogniser's growing result, each entry repeats all that was said before. The
        // second reaches into "Weather", and the third finishes it and enters "Roads".
        const std::vector<std::string> heard{"good evening and welcome to the show",
                                             "good evening and welcome to the show the snow came early this year",
                                             "good evening and welcome to the show the snow came early this year in "
                                             "the mountains the roads closed before the first"};
        for (const auto& words : heard) {
            speech.say(words);
            // Pending events are handled before the clock moves on, so the new words can reach the
            // session ahead of the next marker pass.
            QCoreApplication::processEvents();
            // Eight steps of 0.25 seconds make the two seconds of a chapter, and each step is one
            // period of the marker's update.
            for (int i = 0; i < 8; ++i) {
                sound();
                hands.advance(0.25);
            }
        }
    }
    std::vector<std::string> eventNames() const {
        std::vector<std::string> names;
        for (const auto& e : events) names.emplace_back(e.name());
        return names;
    }
};

TEST_F(Finish, AWholeScriptTakeIsTaggedWithItsScriptAndThreeRisingMarks) {
    auto& takes = make(talk);
    int markerChanges = 0;
    // Connected before the start, so that updates during the start are counted as well.
    QObject::connect(&takes, &TakeController::markerChanged, [&] { ++markerChanges; });
    startRunning();
    ASSERT_TRUE(takes.marker());
    EXPECT_EQ(takes.marker()->marks().size(), 1u) << "the first chapter at once";
    readThrough();
    // Three chapters of eight steps give about 24 passes, which leaves some room above the limit.
    EXPECT_GE(markerChanges, 20) << "every pass notifies";
    ASSERT_EQ(takes.marker()->marks().size(), 3u);

    wait(takes.stop());
    EXPECT_TRUE(is<take_phase::Idle>()) << describe();
    ASSERT_TRUE(takes.lastSaved());
    const auto file = *takes.lastSaved();
    EXPECT_EQ(file.parent_path(), folder / "Takes");
    EXPECT_EQ(file.extension(), ".m4a");
    EXPECT_EQ(RecordingLink::script(file), identity);
    // A take of the whole script carries marks and no chapter tag. A take of one chapter carries
    // the tag and no marks.
    EXPECT_EQ(RecordingChapter::chapter(file), std::nullopt);
    const auto marks = RecordingChapter::marks(file);
    ASSERT_EQ(marks.size(), 3u);
    EXPECT_EQ(marks[0].title, "Intro");
    EXPECT_EQ(marks[1].title, "Weather");
    EXPECT_EQ(marks[2].title, "Roads");
    EXPECT_NEAR(marks[0].seconds, 0, 0.01);
    EXPECT_LT(marks[0].seconds, marks[1].seconds);
    EXPECT_LT(marks[1].seconds, marks[2].seconds);
    EXPECT_TRUE(test::probe(file)["chapters"].empty()) << "a sound take has no chapter track";
    // What belongs to the take under way is cleared by the stop, while lastSaved() stays for the
    // file.
    EXPECT_EQ(takes.marker(), std::nullopt);
    EXPECT_FALSE(takes.isMarking());
    EXPECT_EQ(takes.startedAt(), std::nullopt);
    EXPECT_EQ(eventNames(), (std::vector<std::string>{"take_recorded"}));
    EXPECT_EQ(stopped, 1);
    EXPECT_EQ(finishes, 1);
    EXPECT_FALSE(std::holds_alternative<session_phase::Running>(session.phase()));
}

TEST_F(Finish, TheChapterMarksAreUpdatedEveryQuarterOfASecond) {
    auto& takes = make(talk);
    startRunning();
    int passes = 0;
    QObject::connect(&takes, &TakeController::markerChanged, [&] { ++passes; });
    // Waiting for the first pass lines the test up with the timer, whatever its state after the
    // start. The 0.3 seconds allowed are a little more than one period.
    ASSERT_TRUE(hands.advanceUntil([&] { return passes == 1; }, 0.3));
    // 0.24 seconds after a pass nothing has happened yet; the next 0.01 completes the quarter and
    // brings the second. Four more quarters then make six.
    hands.advance(0.24);
    EXPECT_EQ(passes, 1);
    hands.advance(0.01);
    EXPECT_EQ(passes, 2);
    for (int i = 0; i < 4; ++i) hands.advance(0.25);
    EXPECT_EQ(passes, 6);
    wait(takes.stop());
}

TEST_F(Finish, AOneChapterTakeIsNamedAndTaggedAfterItsChapterWithoutMarks) {
    make(talk);
    // The chapter is chosen before the start, and this is what makes it a one-chapter take without
    // a marker.
    session.focus(0);
    startRunning();
    EXPECT_EQ(controller->recordingChapter(), "Intro");
    EXPECT_EQ(controller->marker(), std::nullopt);
    EXPECT_FALSE(controller->isMarking());
    for (int i = 0; i < 5; ++i) sound();
    wait(controller->stop());
    ASSERT_TRUE(controller->lastSaved()) << describe();
    const auto file = *controller->lastSaved();
    // A result of 0 from rfind() with start position 0 means the name begins with this text; what
    // follows it is left unchecked.
    EXPECT_EQ(file.filename().string().rfind("Talk · Intro ", 0), 0u) << file;
    EXPECT_EQ(RecordingChapter::chapter(file), "Intro");
    EXPECT_TRUE(RecordingChapter::marks(file).empty());
    EXPECT_EQ(RecordingLink::script(file), identity);
    EXPECT_EQ(controller->recordingChapter(), std::nullopt);
    // After the stop the session is back on the whole script.
    EXPECT_EQ(session.chapter(), std::nullopt);
}

// The file keeps the name it was started with, and is linked to what is selected at the stop:
// another script, or a folder, which leaves the file without any tag.
TEST(FinishLink, TheFileIsLinkedToTheScriptSelectedWhenTheTakeStops) {
    const std::string other = "C0C0C0C0-0000-4000-8000-000000000002";
    const std::vector<std::optional<RecordedScript>> atStop{RecordedScript{"Other", other}, std::nullopt};
    for (const auto& selected : atStop) {
        // Each selection gets a rig of its own, so the file of one take cannot stand in for the
        // other's.
        test::TakeRig rig;
        rig.make(talk);
        rig.startRunning();
        // The selection changes after the start, when the file already has its name from "Talk".
        rig.script = selected;
        for (int i = 0; i < 5; ++i) rig.sound();
        rig.wait(rig.controller->stop());
        ASSERT_TRUE(rig.controller->lastSaved()) << rig.describe();
        const auto file = *rig.controller->lastSaved();
        EXPECT_EQ(file.filename().string().rfind("Talk ", 0), 0u) << file;
        if (selected) {
            EXPECT_EQ(RecordingLink::script(file), other);
            // No words were spoken in this take, so the mark set at the start for the first
            // chapter is the only one.
            EXPECT_EQ(RecordingChapter::marks(file).size(), 1u);
        } else {
            EXPECT_EQ(RecordingLink::script(file), std::nullopt);
            EXPECT_TRUE(RecordingChapter::marks(file).empty());
        }
    }
}

// The stop of a take started while the last one's recordings are still being rescanned.
TEST_F(Finish, ATakeStartedDuringASlowRescanStillStops) {
    make(talk);
    holdRescan = true;
    startRunning();
    for (int i = 0; i < 5; ++i) sound();
    // The stop is kept as a task and not waited for, since it cannot finish while the rescan is
    // held. The take itself must still reach Idle and count as finished.
    auto first = controller->stop();
    ASSERT_TRUE(test::eventually([&] { return is<take_phase::Idle>() && finishes == 1; })) << describe();
    const auto firstFile = controller->lastSaved();

    hands.advance(1);
    startRunning();
    for (int i = 0; i < 5; ++i) sound();
    auto second = controller->stop();
    ASSERT_TRUE(test::eventually([&] { return is<take_phase::Idle>(); })) << describe();
    EXPECT_EQ(finishes, 2);
    EXPECT_NE(controller->lastSaved(), firstFile);
    EXPECT_EQ(files().size(), 2u);

    // The hold is released before the waits, which could not end otherwise. Both tasks are
    // finished here so that neither outlives the fixture they work on.
    holdRescan = false;
    wait(std::move(first));
    wait(std::move(second));
}

TEST_F(Finish, AStopWithACutTimeEndsTheCameraTakeThere) {
    settings.setRecordingMode(RecordingMode::cameraAndSound);
    make(talk);
    startRunning();
    recordFor(0.6);
    // The cut is read from the clock between the two stretches, about 0.6 seconds into a recording
    // of 2 seconds. The bounds of 0.2 and 1.2 below leave room on both sides, yet exclude a file
    // that kept everything.
    const double cut = LinkClock::now();
    recordFor(1.4);
    wait(controller->stop(cut));
    ASSERT_TRUE(controller->lastSaved()) << describe();
    const Json probed = test::probe(*controller->lastSaved());
    const double duration = std::stod(probed["format"]["duration"].get<std::string>());
    EXPECT_LT(duration, 1.2) << "two seconds were recorded";
    EXPECT_GT(duration, 0.2);
    EXPECT_EQ(RecordingLink::script(*controller->lastSaved()), identity);
}

TEST_F(Finish, ASecondStopWhileOneFinishesDoesNothing) {
    make(talk);
    startRunning();
    for (int i = 0; i < 5; ++i) sound();
    auto first = controller->stop();
    auto second = controller->stop(LinkClock::now());
    // A toggle normally stops or starts a take; while one is finishing it must do neither, or a
    // second file or event would show up below.
    controller->toggle();
    wait(std::move(second));
    wait(std::move(first));
    ASSERT_TRUE(test::eventually([&] { return finishes == 1; }));
    // One more round of events gives a late second notice the chance to arrive before the counts
    // are checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(stopped, 1);
    EXPECT_EQ(finishes, 1);
    EXPECT_EQ(eventNames(), (std::vector<std::string>{"take_recorded"}));
    EXPECT_TRUE(is<take_phase::Idle>());
    EXPECT_EQ(files().size(), 1u);
}

TEST_F(Finish, AStopThatFailsTagsNothingAndSendsNoEvent) {
    make(talk);
    startRunning();
    // No sound ever reached the recording.
    wait(controller->stop());
    // The phase carries the recorder's own text, so the reason for the failure reaches the user
    // unchanged.
    EXPECT_EQ(controller->phase(), (TakePhase{take_phase::Failed{std::string(recorderText::noSound)}}));
    EXPECT_EQ(controller->lastSaved(), std::nullopt);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(files().empty());
    // The finish is reported for a failed stop too, so it does not mean that a file exists.
    EXPECT_EQ(finishes, 1);
}

TEST_F(Finish, AStopBeforeRunningSendsNoEventAndTagsNoEarlierFile) {
    make(talk);
    startRunning();
    for (int i = 0; i < 5; ++i) sound();
    wait(controller->stop());
    ASSERT_TRUE(controller->lastSaved());
    const auto earlier = *controller->lastSaved();
    // Cleared so that the check below sees events of the second stop alone.
    events.clear();

    // lastSaved() still names the earlier file when the next stop comes. If a stop without a
    // running take went on to the tagging, that file would be linked to "Other".
    script = RecordedScript{"Other", "C0C0C0C0-0000-4000-8000-000000000002"};
    wait(controller->stop());
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(RecordingLink::script(earlier), identity) << "the earlier take keeps its script";
    EXPECT_TRUE(is<take_phase::Idle>());
}

TEST_F(Finish, TheModeNothingSavesNoFileButCountsTheTake) {
    settings.setRecordingMode(RecordingMode::nothing);
    make(talk);
    startRunning();
    // There is no file to measure in this mode, so the length in the event has to come from the
    // clock: 61 seconds passed, 61 reported.
    hands.advance(61);
    wait(controller->stop());
    EXPECT_EQ(controller->lastSaved(), std::nullopt);
    EXPECT_TRUE(files().empty());
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], TelemetryEvent::takeRecorded(61));
}

TEST_F(Finish, WithoutAScriptTheFileStaysUntagged) {
    // With no script selected the file name begins with "Cueline" instead of a title. The chapters
    // in the text leave no marks either, as marks are saved along with a script's link.
    script.reset();
    make(talk);
    startRunning();
    for (int i = 0; i < 5; ++i) sound();
    wait(controller->stop());
    ASSERT_TRUE(controller->lastSaved());
    const auto file = *controller->lastSaved();
    EXPECT_EQ(file.filename().string().rfind("Cueline ", 0), 0u) << file;
    EXPECT_EQ(RecordingLink::script(file), std::nullopt);
    EXPECT_TRUE(RecordingChapter::marks(file).empty());
}

TEST_F(Finish, ARestartKeepsTheDisplayUpAndRecordsTheNextChapter) {
    make(talk);
    startRunning();
    for (int i = 0; i < 5; ++i) sound();
    // The index counts from zero, so 2 is "Roads", the third chapter. The wait ends once the first
    // take is saved and the next one is on its way, before that one runs.
    wait(controller->restart(2));
    EXPECT_EQ(stopped, 0) << "the cue display stays up";
    EXPECT_TRUE(is<take_phase::Preparing>() || is<take_phase::CountingDown>()) << describe();
    ASSERT_TRUE(session.chapter());
    EXPECT_EQ(session.chapter()->index, 2);
    EXPECT_EQ(files().size(), 1u);

    ASSERT_TRUE(test::eventually([&] { return is<take_phase::CountingDown>(); }));
    countDown();
    ASSERT_TRUE(test::eventually([&] { return is<take_phase::Running>(); }));
    EXPECT_EQ(controller->recordingChapter(), "Roads");
}

TEST_F(Finish, ARestartWhoseStopFailsStartsNothing) {
    make(talk);
    session.focus(1);
    startRunning();
    // No sound was fed, so the stop inside the restart fails. The focus moves on after a good
    // stop, so here it stays on chapter 1 and the failure remains visible.
    wait(controller->restart(2));
    EXPECT_TRUE(is<take_phase::Failed>());
    ASSERT_TRUE(session.chapter());
    EXPECT_EQ(session.chapter()->index, 1);
    EXPECT_FALSE(controller->hasRun());
}

}  // namespace
}  // namespace quillaro
