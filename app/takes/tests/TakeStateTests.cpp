// The take controller's phases, commands and guards, and its mode for the take bar.

#include <QProcess>

#include <cstdlib>

#include "TakeTestSupport.h"
#include "quillaro/core/FreeSpace.h"
#include "quillaro/kit/Motion.h"

namespace quillaro {
namespace {

using test::TakeFixture;

const std::string chapters = "# Intro\nGood evening and welcome.\n# Weather\nThe snow came early.\n"
                             "# Roads\nThe roads closed in November.\n";

// Every phase the controller passes through.
struct Phases {
    // Both lists grow by one at each signal, so at[i] is the moment seen[i] was entered.
    std::vector<TakePhase> seen;
    std::vector<Date> at;
    Phases(TakeController& controller, const ManualClock& clock) {
        // Phase and time are read inside the signal, before the controller can move on. The time
        // is the manual clock's, so the gaps between entries are simulated seconds and don't
        // depend on how fast the test runs.
        QObject::connect(&controller, &TakeController::phaseChanged, [this, &controller, &clock] {
            seen.push_back(controller.phase());
            at.push_back(clock.wallNow());
        });
    }
};

double seconds(Date from, Date to) { return std::chrono::duration<double>(to - from).count(); }

using State = TakeFixture;

TEST_F(State, TheCountdownShowsFiveToOneAndTheRecorderStartsWithinATenthAfterIt) {
    auto& takes = make();
    Phases phases(takes, *hands.clock);
    startRunning();
    using namespace take_phase;
    // The seconds are part of the comparison, so a skipped or repeated count fails here as surely
    // as a missing phase.
    EXPECT_EQ(phases.seen, (std::vector<TakePhase>{Preparing{}, CountingDown{5}, CountingDown{4}, CountingDown{3},
                                                   CountingDown{2}, CountingDown{1}, Running{}}));
    ASSERT_TRUE(recorder.startedAt());
    // Entry 0 is Preparing, so entry 1, CountingDown{5}, is where the countdown begins.
    const double after = seconds(phases.at[1], *recorder.startedAt());
    EXPECT_GE(after, 5.0);
    EXPECT_LE(after, 5.1);
    // Entries 2 to 5 are the counts 4 to 1, each due n - 1 seconds after the first:
    // CountingDown{3} is entry 3 and comes at 2 seconds.
    for (int n = 2; n <= 5; ++n) EXPECT_NEAR(seconds(phases.at[1], phases.at[std::size_t(n)]), n - 1, 0.11);
    EXPECT_EQ(takes.startedAt(), hands.clock->wallNow());
    EXPECT_TRUE(std::holds_alternative<session_phase::Running>(session.phase()));
}

TEST_F(State, RecordDuringAPracticeEndsThePracticeAndStartsTheTake) {
    make();
    wait(session.start());
    ASSERT_TRUE(std::holds_alternative<session_phase::Running>(session.phase()));
    // A running session with an idle recorder is a practice. The session is running again at the
    // end, so it is the recorder that tells the take from the practice.
    ASSERT_FALSE(recorder.isRecording());
    startRunning();
    EXPECT_TRUE(recorder.isRecording());
    EXPECT_TRUE(std::holds_alternative<session_phase::Running>(session.phase()));
}

TEST_F(State, StartDoesNothingWhileATakeIsUnderWay) {
    auto& takes = make();
    // Held loads keep the take in Preparing, so the second start surely arrives while the first is
    // still at work.
    speech.holdLoads();
    takes.start();
    int changes = 0;
    QObject::connect(&takes, &TakeController::phaseChanged, [&] { ++changes; });
    takes.start();
    EXPECT_TRUE(is<take_phase::Preparing>());
    speech.releaseLoads();
    ASSERT_TRUE(test::eventually([&] { return is<take_phase::CountingDown>(); }));
    // Reaching the countdown raised the signal itself. The count goes back to zero here, and again
    // once the take runs, so that it holds what the extra start does and nothing else.
    changes = 0;
    takes.start();
    EXPECT_EQ(changes, 0);
    countDown();
    ASSERT_TRUE(test::eventually([&] { return is<take_phase::Running>(); }));
    changes = 0;
    takes.start();
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(recorder.isRecording());
    EXPECT_EQ(speech.loads(settings.model()), 1) << "one start sequence";
}

TEST_F(State, ToggleStartsFromFailedAndCancelsTheCountdown) {
    auto& takes = make(chapters);
    // The failure is set directly, which spares the test a start that really fails.
    takes.setPhase(take_phase::Failed{"Earlier"});
    session.focus(1);
    takes.toggle();
    // Speech may be ready before toggle returns, so either phase is right at this point.
    EXPECT_TRUE(is<take_phase::Preparing>() || is<take_phase::CountingDown>()) << describe();
    ASSERT_TRUE(test::eventually([&] { return is<take_phase::CountingDown>(); }));
    hands.advance(2);
    takes.toggle();
    EXPECT_TRUE(is<take_phase::Idle>());
    EXPECT_FALSE(takes.hasRun());
    EXPECT_EQ(session.chapter(), std::nullopt) << "the next take reads the whole script";
    EXPECT_FALSE(takes.previewHidden());
    // Two of the five seconds had passed, so six more go well beyond the three that were left. A
    // countdown still alive after the cancel would start the recorder here.
    hands.advance(6);
    QCoreApplication::processEvents();
    EXPECT_TRUE(is<take_phase::Idle>()) << "the cancelled countdown sets nothing";
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_TRUE(files().empty());
}

TEST_F(State, ThePreviewHidesOnlyWhileRunningAndNotifiesOnlyOnAChange) {
    settings.setRecordingMode(RecordingMode::nothing);
    auto& takes = make();
    int changes = 0;
    QObject::connect(&takes, &TakeController::previewHiddenChanged, [&] { ++changes; });
    // Both calls come before the take runs, where neither may hide the preview or raise the
    // signal.
    takes.togglePreview();
    takes.revealPreview();
    EXPECT_FALSE(takes.previewHidden());
    EXPECT_EQ(changes, 0);
    int phaseChanges = 0;
    QObject::connect(&takes, &TakeController::phaseChanged, [&] { ++phaseChanges; });
    // The controller is already idle, and setting an equal phase raises no signal.
    takes.setPhase(take_phase::Idle{});
    EXPECT_EQ(phaseChanges, 0);

    // Each change is made inside the spring, so the views animate it.
    std::vector<const MotionToken*> tokens;
    // The motion token is read inside the signal, since it is the transaction around the change
    // that matters, not the one in force after it.
    QObject::connect(&takes, &TakeController::previewHiddenChanged, [&] { tokens.push_back(Motion::transaction()); });
    startRunning();
    takes.togglePreview();
    EXPECT_TRUE(takes.previewHidden());
    takes.revealPreview();
    EXPECT_FALSE(takes.previewHidden());
    EXPECT_EQ(changes, 2);
    // One entry is for hiding and one for revealing. Pointers are compared, so both must be the
    // very token that is in effect for the standard motion.
    EXPECT_EQ(tokens, (std::vector<const MotionToken*>{&Motion::effective(Motion::standard()),
                                                        &Motion::effective(Motion::standard())}));
}

TEST_F(State, ThePreviewHidesAtTheStartOfACameraTakeWhenAsked) {
    settings.setRecordingMode(RecordingMode::cameraAndSound);
    settings.setHidePreviewWhileRecording(true);
    make();
    startRunning();
    EXPECT_TRUE(controller->previewHidden());
    waitForFrames(10);
    sound();
    wait(controller->stop());
    // Nothing here calls revealPreview: the stop itself brings the preview back.
    EXPECT_FALSE(controller->previewHidden());
}

TEST_F(State, TheBarModeIsTheTakeBarsResolution) {
    auto& takes = make("Good evening and welcome.");
    using Mode = TakeBarMode;
    const auto mode = [&] { return takes.barMode(session); };
    EXPECT_EQ(mode(), (Mode{Mode::Rest{}}));
    takes.setPhase(take_phase::Failed{"No"});
    // The bar mode doesn't tell a failure from rest, so whoever shows the failure must take it
    // from the phase.
    EXPECT_EQ(mode(), (Mode{Mode::Rest{}})) << "a failure at rest";
    takes.setPhase(take_phase::Idle{});

    // Reading without recording: starting (held while the model loads), then following.
    speech.holdLoads();
    auto practice = session.start();
    EXPECT_TRUE(session.isStarting());
    EXPECT_EQ(mode(), (Mode{Mode::Preparing{}}));
    speech.releaseLoads();
    // The loads are released before this wait, because the practice can't finish starting while
    // they are held.
    wait(std::move(practice));
    EXPECT_EQ(mode(), (Mode{Mode::Practising{}}));
    // The session must be at rest for the loop below, whose hand-built inputs say nothing of a
    // practice.
    session.stop();

    // For each phase the inputs are built by hand and resolved, and the controller must come to
    // the same mode. CountingDown{3}, for one, gives countdown 3 with preparingTake and recording
    // both false.
    for (const TakePhase& phase : std::vector<TakePhase>{take_phase::Preparing{}, take_phase::CountingDown{3},
                                                         take_phase::Running{}, take_phase::Idle{}}) {
        takes.setPhase(phase);
        TakeBarInputs inputs;
        inputs.preparingTake = is<take_phase::Preparing>();
        if (const auto* c = std::get_if<take_phase::CountingDown>(&phase)) inputs.countdown = c->seconds;
        inputs.recording = is<take_phase::Running>();
        EXPECT_EQ(mode(), TakeBarMode::resolve(inputs)) << phase.index();
        // What the cue display reads of it.
        const TakeStatus& status = takes;
        EXPECT_EQ(status.isRecording(), inputs.recording);
        EXPECT_EQ(status.barMode(session), mode());
    }
    takes.setPhase(take_phase::CountingDown{3});
    // The loop compares one resolution with another, so this pins an outcome in plain terms.
    EXPECT_EQ(mode(), (Mode{Mode::CountingDown{3}}));
}

// Part of a take's start that fails, and what the take shows for it.
struct StartFailure {
    std::string name;
    std::function<void(test::TakeRig&)> arrange;
    std::string message;
};

using Failures = TakeFixture;

TEST_F(Failures, EachFailedStartEndsInItsMessageWithNothingLeftRunning) {
    const std::vector<StartFailure> cases{
        {"the phone is not ready",
         [](test::TakeRig& f) {
             f.withPhone = true;
             f.settings.setPhoneCameraID(Uuid::random());
             f.phone.notReady = "Open Quillaro on the iPhone and keep it near this computer.";
         },
         "Open Quillaro on the iPhone and keep it near this computer."},
        {"the folder cannot be written",
         [](test::TakeRig& f) {
             std::filesystem::create_directories(f.folder.path());
             // "blocked" is a plain file, so no folder can be made beneath it, whatever the rights
             // of the user running the test. Its parent is created first because opening a stream
             // makes no folders.
             std::ofstream(f.folder / "blocked") << "a file";
             f.settings.setRecordingsFolder(f.folder / "blocked" / "Takes");
         },
         std::string(recorderText::folderUnwritable)},
        {"no camera",
         [](test::TakeRig& f) {
             f.settings.setRecordingMode(RecordingMode::cameraAndSound);
             f.cameras->remove("cam");
         },
         CameraFeed::noCamera},
        {"the camera opens but gives no picture",
         [](test::TakeRig& f) {
             f.settings.setRecordingMode(RecordingMode::cameraAndSound);
             f.cameras->remove("cam");
             // The camera returns under the same id, so the take finds it and gets as far as
             // waiting for a picture. Without it the message would be the one for no camera.
             f.cameras->add(test::testCamera("cam", {}, true));
         },
         std::string(recorderText::cameraOff)},
        {"speech cannot be prepared",
         [](test::TakeRig& f) { f.speech.failNextLoad(f.settings.model(), "The speech model is missing."); },
         "The speech model is missing."},
        {"speech prepared but left neither ready nor failed",
         [](test::TakeRig& f) {
             // Another model chosen the moment the take's model is ready leaves the session idle.
             QObject::connect(&f.session, &CuelineSession::phaseChanged, [&f, switched = false]() mutable {
                 // The flag is set before the model changes, because setModel can change the phase
                 // and enter this handler again. Without it the handler could switch models back
                 // and forth.
                 if (switched || !std::holds_alternative<session_phase::Ready>(f.session.phase())) return;
                 switched = true;
                 // Picks a model other than the chosen one whichever that is: accurate gives way
                 // to balanced, and anything else to accurate.
                 f.session.setModel(f.settings.model() == SpeechModel::accurate ? SpeechModel::balanced
                                                                                 : SpeechModel::accurate);
             });
         },
         std::string(takeText::speechNotPrepared)},
        {"the microphone cannot record",
         [](test::TakeRig& f) { f.capture->refusal = "busy"; },
         std::string(recorderText::microphoneOpenPrefix) + "busy"},
        {"following cannot start",
         [](test::TakeRig& f) {
             // With nothing to record, the denied microphone is met by the following and not by
             // the recorder.
             f.settings.setRecordingMode(RecordingMode::nothing);
             f.microphone = MicrophoneAccess::denied;
         },
         summary(MicrophoneAccess::denied, CaptureKind::microphone)},
        {"an earlier failure still held in the mode nothing",
         [](test::TakeRig& f) {
             f.settings.setRecordingMode(RecordingMode::nothing);
             f.capture->refusal = "gone";
             f.recorder.startSound(f.folder / "Takes", std::nullopt, f.hands.clock->wallNow());
             // The refusal is lifted once the recorder has failed, so the message can come only
             // from the failure it still holds, not from a new attempt to open the microphone.
             f.capture->refusal.reset();
         },
         std::string(recorderText::microphoneOpenPrefix) + "gone"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new rig for each case keeps one case's refusals, settings and held failures out of the
        // next.
        test::TakeRig f;
        c.arrange(f);
        auto& takes = f.make("# Intro\nGood evening.\n");
        takes.start();
        ASSERT_TRUE(test::eventually([&] {
            // Some starts fail only after the countdown, so the clock moves a little at each try.
            // Five simulated seconds take about 500 tries.
            f.hands.advance(0.01);
            return f.is<take_phase::Failed>();
        })) << f.describe();
        EXPECT_EQ(takes.phase(), (TakePhase{take_phase::Failed{c.message}}));
        // Work still queued gets its turn first, so the checks below also catch anything that
        // would start late.
        QCoreApplication::processEvents();
        EXPECT_FALSE(f.recorder.isRecording());
        EXPECT_FALSE(takes.isMarking());
        EXPECT_EQ(takes.marker(), std::nullopt);
        EXPECT_EQ(takes.startedAt(), std::nullopt);
        EXPECT_EQ(takes.recordingChapter(), std::nullopt);
        EXPECT_FALSE(std::holds_alternative<session_phase::Running>(f.session.phase()));
        // Holds for the phone that isn't ready too: the take fails before asking it to record.
        EXPECT_TRUE(f.phone.starts.empty());
    }
}

// A camera that runs while the feed still holds an earlier failure is opened again for the take.
TEST_F(State, TheChecksOpenTheChosenCameraAgainEvenWhileOneRuns) {
    settings.setRecordingMode(RecordingMode::cameraAndSound);
    camera.start(std::nullopt);
    // A moment without cameras, when another start found none, then the camera back.
    const auto device = cameras->devices();
    cameras->remove("cam");
    camera.start(std::nullopt);
    cameras->add(device.front());
    // This is the state the test needs: a camera that runs beside a failure from the start that
    // found none. A take that trusted the held failure would end in Failed.
    ASSERT_TRUE(camera.isRunning());
    ASSERT_EQ(camera.failure(), CameraFeed::noCamera);
    auto& takes = make(chapters);
    takes.start();
    ASSERT_TRUE(test::eventually([&] { return !is<take_phase::Preparing>(); })) << describe();
    EXPECT_TRUE(is<take_phase::CountingDown>()) << describe();
    EXPECT_EQ(camera.failure(), std::nullopt);
    // Ends the countdown, so no recording begins when the test is over.
    takes.cancel();
}

// A take into a real file system with too little room: a small tmpfs, mounted in a mount
// namespace of this test program run again inside it.
TEST(FullDisk, ATakeOnAFileSystemWithoutRoomFailsBeforeItCountsDown) {
    // The test plays two parts. With the variable set it is the inner run, which makes the take on
    // the small disk; without it, it is the outer run, which mounts that disk and launches the
    // inner one.
    if (const char* disk = std::getenv("QUILLARO_TEST_SMALL_DISK")) {
        test::TakeRig f;
        // Replaces the rig's own answer with the real measurement, so the mounted file system
        // decides.
        f.freeSpace = FreeSpace::bytes;
        f.settings.setRecordingsFolder(std::filesystem::path(disk) / "Takes");
        auto& takes = f.make("# Intro\nGood evening.\n");
        takes.start();
        // The clock is left standing, so a take that got as far as its countdown would stay there
        // and this wait would fail.
        ASSERT_TRUE(test::eventually([&] { return f.is<take_phase::Failed>(); })) << f.describe();
        EXPECT_EQ(takes.phase(), (TakePhase{take_phase::Failed{std::string(recorderText::noFreeSpace)}}));
        EXPECT_FALSE(f.recorder.isRecording());
        EXPECT_TRUE(f.files().empty());
        // Without this return the inner run would go on to launch another one.
        return;
    }
    test::ensureApplication();
    // Tries the same namespaces on a command that does nothing. Where unshare is absent or not
    // permitted, the test is skipped instead of failing.
    if (QProcess::execute("unshare", {"-rm", "true"}) != 0) GTEST_SKIP() << "no mount namespaces here";
    test::ScratchFolder folder;
    const auto disk = folder / "small";
    std::filesystem::create_directories(disk);
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QUILLARO_TEST_SMALL_DISK", QString::fromStdString(disk.string()));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The link is resolved here because inside the shell /proc/self/exe would name another
    // program.
    const auto self = std::filesystem::read_symlink("/proc/self/exe");
    // The shell takes the first argument after its script as $0, the mount point, and the rest as
    // "$@", the test program and its filter. A failed mount stops at the && with an error code.
    // Through exec the test replaces the shell, so its exit code is the one seen here.
    child.start("unshare", {"-rm", "sh", "-c", "mount -t tmpfs -o size=1m none \"$0\" && exec \"$@\"",
                            QString::fromStdString(disk.string()), QString::fromStdString(self.string()),
                            "--gtest_filter=FullDisk.*"});
    ASSERT_TRUE(child.waitForFinished(120000));
    const QString output = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // A run that skipped its test or matched none also exits with 0, so the output must show that
    // one test passed.
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

// Where a cancel lands, and what has started by then.
struct CancelPoint {
    std::string name;
    // Called on a rig that already has a controller: it brings the take to the point, cancels it,
    // and then lets go of whatever it held back.
    std::function<void(test::TakeRig&)> reach;
};

// A phone take cancelled while the phone is asked to start; the phone then answers.
void cancelWhileThePhoneStarts(test::TakeRig& f, const std::optional<std::string>& answer) {
    f.withPhone = true;
    f.settings.setPhoneCameraID(Uuid::random());
    // The rig is made again here, after the phone is switched on and chosen, because the
    // controller made by the caller came before both.
    f.make(chapters);
    f.phone.holdStart = true;
    f.phone.refusal = answer;
    f.controller->start();
    // A fatal assertion leaves only this function, so the caller's own checks still run after it.
    ASSERT_TRUE(test::eventually([&] { return f.is<take_phase::CountingDown>(); }));
    ASSERT_TRUE(f.hands.advanceUntil([&] { return f.phone.isHolding(); }));
    ASSERT_TRUE(f.recorder.isRecording());
    f.sound();
    f.controller->cancel();
    // The answer comes after the cancel, so the controller has to deal with a phone that accepts
    // or refuses for a take already given up.
    f.phone.answer();
}

using Cancels = TakeFixture;

TEST_F(Cancels, ACancelAtEachCheckpointLeavesNoFileMarkerOrStart) {
    const std::vector<CancelPoint> points{
        {"while speech is prepared",
         [](test::TakeRig& f) {
             f.speech.holdLoads();
             f.controller->start();
             f.controller->cancel();
             // The load finishes after the cancel, and its late result must not revive the take.
             f.speech.releaseLoads();
         }},
        {"during the countdown",
         [](test::TakeRig& f) {
             f.controller->start();
             ASSERT_TRUE(test::eventually([&] { return f.is<take_phase::CountingDown>(); }));
             f.hands.advance(3);
             f.controller->cancel();
         }},
        {"while following starts, with the recorder started",
         [](test::TakeRig& f) {
             f.speech.holdScripts();
             f.controller->start();
             ASSERT_TRUE(test::eventually([&] { return f.is<take_phase::CountingDown>(); }));
             ASSERT_TRUE(f.hands.advanceUntil([&] { return f.session.isStarting(); }));
             // Recorder and marker are both already at work at this point, so the cancel has to
             // take down each of them as well as the unfinished start of the following.
             ASSERT_TRUE(f.recorder.isRecording());
             ASSERT_TRUE(f.controller->isMarking());
             f.sound();
             f.controller->cancel();
             f.speech.releaseScripts();
         }},
        {"while the phone starts, with the computer's sound started",
         [](test::TakeRig& f) { cancelWhileThePhoneStarts(f, std::nullopt); }},
        {"while the phone starts and then refuses",
         [](test::TakeRig& f) { cancelWhileThePhoneStarts(f, "The iPhone didn't start recording."); }},
    };
    for (const auto& point : points) {
        SCOPED_TRACE(point.name);
        test::TakeRig f;
        f.make(chapters);
        point.reach(f);
        // The phase is idle at once, while the recorder and the phone may still be closing. The
        // wait below covers that rest.
        EXPECT_TRUE(f.is<take_phase::Idle>());
        EXPECT_FALSE(f.controller->hasRun());
        // Whatever started finishes being taken down, its file with it.
        ASSERT_TRUE(test::eventually([&] {
            f.hands.advance(0.05);
            return !f.recorder.isRecording() && !f.session.isStarting() && !f.controller->isMarking() &&
                   f.files().empty();
        }));
        f.hands.advance(1);
        QCoreApplication::processEvents();
        EXPECT_TRUE(f.is<take_phase::Idle>()) << f.describe();
        EXPECT_EQ(f.controller->marker(), std::nullopt);
        EXPECT_EQ(f.controller->startedAt(), std::nullopt);
        EXPECT_EQ(f.controller->phoneTake(), std::nullopt);
        EXPECT_EQ(f.recorder.failure(), std::nullopt);
        EXPECT_FALSE(std::holds_alternative<session_phase::Running>(f.session.phase()));
        // A phone that refused gets no stop, one that accepted gets one for each start. Where no
        // phone took part, both counts are zero.
        EXPECT_EQ(f.phone.stops.size(), f.phone.refusal ? 0u : f.phone.starts.size())
            << "a phone that started is asked to stop";
        EXPECT_TRUE(f.events.empty());
    }
}

TEST_F(Cancels, ANewTakeWaitsUntilTheCancelledOneIsTakenDown) {
    withPhone = true;
    settings.setPhoneCameraID(Uuid::random());
    auto& takes = make();
    phone.holdStart = true;
    takes.start();
    ASSERT_TRUE(test::eventually([&] { return is<take_phase::CountingDown>(); }));
    ASSERT_TRUE(hands.advanceUntil([&] { return phone.isHolding(); }));
    takes.cancel();
    // This lets the next start through without a hold. The first request stays unanswered until
    // answer() below.
    phone.holdStart = false;
    takes.start();
    EXPECT_TRUE(is<take_phase::Preparing>());
    // Six seconds would outlast a five-second countdown, so a second take that hadn't waited would
    // have asked the phone to start by now.
    hands.advance(6);
    QCoreApplication::processEvents();
    EXPECT_EQ(phone.starts.size(), 1u) << "the second take has not begun its countdown";
    EXPECT_TRUE(is<take_phase::Preparing>());

    phone.answer();
    ASSERT_TRUE(test::eventually([&] { return is<take_phase::CountingDown>(); }));
    // The single stop belongs to the cancelled take, whose start the phone has just confirmed.
    EXPECT_EQ(phone.stops.size(), 1u);
    EXPECT_FALSE(recorder.isRecording()) << "the first take's sound is closed";
    countDown();
    ASSERT_TRUE(test::eventually([&] { return is<take_phase::Running>(); }));
    ASSERT_EQ(phone.starts.size(), 2u);
    // starts[0] is the cancelled take, so the controller must carry the id of the second request.
    EXPECT_EQ(takes.phoneTake(), phone.starts[1].take);
    EXPECT_TRUE(recorder.isRecording());
}

TEST_F(Cancels, FollowingThatFailsAfterThePhoneStartedStopsThePhoneTake) {
    withPhone = true;
    settings.setPhoneCameraID(Uuid::random());
    // The phone needs no microphone on this side, so it starts, and the take then fails on the
    // following.
    microphone = MicrophoneAccess::denied;
    auto& takes = make();
    takes.start();
    ASSERT_TRUE(test::eventually([&] { return is<take_phase::CountingDown>(); }));
    countDown();
    ASSERT_TRUE(test::eventually([&] { return is<take_phase::Failed>(); }));
    ASSERT_EQ(phone.starts.size(), 1u);
    ASSERT_EQ(phone.stops.size(), 1u);
    // The stop must name the take that was started, or the phone would go on recording it.
    EXPECT_EQ(phone.stops[0].first, phone.starts[0].take);
    EXPECT_EQ(takes.phoneTake(), std::nullopt);
    EXPECT_FALSE(recorder.isRecording());

    // The next stop is no phone take's.
    wait(takes.stop());
    // The failure has already stopped the phone and cleared its take, so this stop sends no second
    // request.
    EXPECT_EQ(phone.stops.size(), 1u);
    EXPECT_TRUE(phone.previews.empty());
}

}  // namespace
}  // namespace quillaro
