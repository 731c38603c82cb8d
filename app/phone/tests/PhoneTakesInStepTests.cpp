// The phone's takes in step with the computer's: readiness, the start and stop waits on the
// manual timeline against a fake phone that was told to stay silent (the test plays its answers
// into the control as its receive loop would), a whole take against one that answers, the
// preview take, and the rows' captions and copies.

#include <sys/stat.h>

#include <algorithm>
#include <fstream>

#include "PhoneTestSupport.h"
#include "quillaro/link/PreviewTake.h"
#include "quillaro/takes/TakeTask.h"

namespace quillaro {
namespace {

using namespace std::chrono_literals;
using test::FakePhoneProcess, test::PhoneRig, test::pair, test::waitUntil;

// A control connected to a phone that hears everything and answers nothing.
struct SilentPhoneRig {
    FakePhoneProcess phone{{}};
    PairedPeer peer = pair(phone);
    PhoneRig rig;
    std::shared_ptr<LinkConnection> connection;

    SilentPhoneRig() {
        // The phone is silenced before the connection is made, so not even its first answers
        // arrive by themselves. What the control knows of the phone is then exactly what a test
        // plays in.
        phone.write("silent");
        if (!phone.waitForLine("gone")) throw std::runtime_error("The phone did not go silent.");
        connection = rig.connect(phone, peer);
    }
    std::size_t heard(const std::string& kind) { return PhoneRig::heard(phone, {kind}).size(); }
    // The fixed values, such as the delay of 250 and the start at 100.0, are the ones the start
    // test looks for in the book. The result is empty when the take started, and otherwise holds
    // the message for the user.
    QCoro::Task<std::optional<std::string>> start(const Uuid& take, double macTime = 100.0) {
        return rig.control->startTake(take, rig.recordings / ".Quillaro iPhone takes" / (take.text() + ".m4a"),
                                      RecordedScript{"Talk", "ID-TALK"}, rig.recordings, 250, macTime);
    }
};

TEST(PhoneTakesInStep, ReadinessSaysWhatKeepsThePhoneFromStarting) {
    {
        // A scope of its own for a rig that has no phone, so it is gone before the connected one
        // is made.
        PhoneRig rig;
        EXPECT_EQ(rig.control->notReadyReason(), "Open Quillaro on the iPhone and keep it near this computer.");
    }
    SilentPhoneRig silent;
    auto& control = *silent.rig.control;
    EXPECT_EQ(control.notReadyReason(), "Open Lumivane on the iPhone.") << "nothing known yet";
    control.handle(LinkMessage::capabilities(CameraCapabilities{}));
    EXPECT_EQ(control.notReadyReason(), "Open Lumivane on the iPhone.") << "no settings yet";
    // From here each message changes one thing and the reason follows it. An error from the phone
    // takes the place of the general request to open the app.
    control.handle(LinkMessage::error({"thermal", "The iPhone is too hot to record."}));
    EXPECT_EQ(control.notReadyReason(), "The iPhone is too hot to record.");
    // The settings do two things at once: they supply what was still lacking and they clear the
    // error reported before, so no reason is left.
    control.handle(LinkMessage::settingsApplied(test::phoneSettings()));
    EXPECT_EQ(control.notReadyReason(), std::nullopt);
    EXPECT_FALSE(control.isBusy());
    // The take is a random one that the book does not hold. Being busy follows from what the phone
    // says, not from what the computer booked.
    control.handle(LinkMessage::takeStarted({Uuid::random(), 1.0}));
    EXPECT_TRUE(control.isBusy());
    EXPECT_EQ(control.notReadyReason(), "The iPhone is already recording a take.");
}

TEST(PhoneTakesInStep, AStartWithoutAPhoneEverConnectedBooksAndSendsNothing) {
    PhoneRig rig;
    const auto result = test::run(rig.control->startTake(Uuid::random(), rig.recordings / "x.m4a", std::nullopt,
                                                         rig.recordings, 0, 100.0));
    EXPECT_EQ(result, "Open Quillaro on the iPhone and keep it near this computer.");
    // Each save raises the revision, so 0 means the refused start left no entry behind that would
    // have to be marked failed later.
    EXPECT_EQ(rig.ledger->revision(), 0);
    EXPECT_EQ(rig.control->bookFolder(), std::nullopt);
}

TEST(PhoneTakesInStep, TheStartWaitsThreeSecondsForThePhone) {
    struct Case {
        const char* name;
        // An empty value means the phone sends no such message in that case. An empty result is
        // the successful start.
        std::optional<double> startedAt;  // seconds after the start
        std::optional<double> errorAt;
        std::optional<std::string> result;
    };
    // The first two cases lie a tenth of a second either side of the limit. In the third the error
    // does not end the wait: its text is reported when the three seconds are over, in place of the
    // general message.
    const std::vector<Case> cases{
        {"started at 2.9 s", 2.9, std::nullopt, std::nullopt},
        {"started at 3.1 s", 3.1, std::nullopt, "The iPhone didn't start recording."},
        {"an error at 1 s waits on", std::nullopt, 1.0, "The iPhone is too hot to record."},
    };
    SilentPhoneRig silent;
    auto& rig = silent.rig;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Uuid take = Uuid::random();
        // One phone serves all the cases and its log only grows, so the checks count from the
        // numbers noted here and not from zero.
        const std::size_t stopsBefore = silent.heard("stopTake"), startsBefore = silent.heard("startTake");
        const double t0 = rig.timeline->uptime();
        // The start runs up to its first wait before this returns, so the entry can be read on the
        // next lines with no event processed in between.
        auto pending = test::begin(silent.start(take));

        // The entry is booked before the phone is asked, with the computer's start time.
        const auto booked = test::entryOf(*rig.ledger, rig.recordings, take);
        ASSERT_TRUE(booked);
        EXPECT_EQ(booked->macStartTime, 100.0);
        EXPECT_EQ(booked->phoneID, silent.peer.id);
        EXPECT_EQ(booked->soundFile, take.text() + ".m4a");
        EXPECT_EQ(booked->script, "Talk");
        EXPECT_EQ(booked->scriptIdentity, "ID-TALK");
        EXPECT_EQ(booked->recordings, rig.recordings);
        EXPECT_EQ(booked->pictureDelay, 250);
        EXPECT_EQ(booked->recordedAt, rig.wall->wallNow());
        // The phone hears the request in real time while the manual timeline stands still. However
        // long that takes, none of the three seconds is used up.
        ASSERT_TRUE(waitUntil([&] { return silent.heard("startTake") == startsBefore + 1; }));

        // What the phone says within the wait, played in when it is due.
        const bool late = c.startedAt && *c.startedAt >= PhoneCameraControl::confirmationWait;
        std::vector<std::pair<double, LinkMessage>> answers;
        if (c.startedAt && !late) answers.emplace_back(*c.startedAt, LinkMessage::takeStarted({take, 50.0}));
        if (c.errorAt) answers.emplace_back(*c.errorAt, LinkMessage::error({"thermal", *c.result}));
        for (const auto& [at, message] : answers) {
            // The timeline moves in steps, whose sum may fall a hair short of the due time in
            // floating point. The tiny allowance keeps that from costing a further step.
            rig.advanceUntil([&] { return rig.timeline->uptime() >= t0 + at - 1e-9; }, 4.0);
            rig.control->handle(message);
        }
        ASSERT_TRUE(rig.advanceUntil([&] { return pending->done; }, 4.0));
        EXPECT_EQ(*pending->result, c.result);
        const double waited = rig.timeline->uptime() - t0;
        if (c.result) {
            // The wait looks at the timeline at intervals and can end a little after it is due,
            // which is what the 0.021 seconds leave room for.
            EXPECT_NEAR(waited, 3.0, 0.021);
            EXPECT_EQ(test::entryOf(*rig.ledger, rig.recordings, take)->status, PhoneTake::Status::failed);
            // A failed start must leave no preview writer behind, since no stop will come for this
            // take to close it.
            EXPECT_FALSE(rig.previewTakes->writers.contains(take));
            ASSERT_TRUE(waitUntil([&] { return silent.heard("stopTake") == stopsBefore + 1; }))
                << "a phone that starts late stops again";
        } else {
            // The start returns soon after the answer and does not sit out the rest of the wait:
            // with the answer at 2.9 seconds it must be done by 2.921.
            EXPECT_LE(waited, *c.startedAt + 0.021);
            EXPECT_TRUE(rig.previewTakes->writers.contains(take));
            EXPECT_EQ(rig.writersMade.back(), rig.recordings / ".Quillaro iPhone takes" / (take.text() + ".preview.mov"));
            EXPECT_EQ(test::entryOf(*rig.ledger, rig.recordings, take)->status, PhoneTake::Status::recording);
            EXPECT_EQ(silent.heard("stopTake"), stopsBefore);
        }
        if (late) {
            // The phone's start, late, meets a failed take and is stopped once more.
            rig.advanceUntil([&] { return rig.timeline->uptime() >= t0 + *c.startedAt - 1e-9; }, 1.0);
            // The phone's time is still booked on the failed entry, and a second stop goes out.
            // The first was sent when the wait ran out, hence two more than before the case.
            rig.control->handle(LinkMessage::takeStarted({take, 50.0}));
            EXPECT_EQ(test::entryOf(*rig.ledger, rig.recordings, take)->phoneStartTime, 50.0);
            ASSERT_TRUE(waitUntil([&] { return silent.heard("stopTake") == stopsBefore + 2; }));
        }
        // After the started and the late case the control believes the phone is recording. Without
        // this message the next case would find the phone busy.
        if (rig.control->isBusy()) rig.control->handle(LinkMessage::takeStopped({take, 1.0}));
    }
}

TEST(PhoneTakesInStep, TheStopWaitsForThePhoneAtMostThreeSeconds) {
    struct Case {
        const char* name;
        std::optional<double> stoppedAt;  // the phone's takeStopped, seconds after the stop
        double duration;
        std::optional<CameraSettings> settings;
    };
    // The two lengths differ so that the entry shows whose measure was booked. 60.5 is the stop at
    // 160.5 less a start at 100, and 42.0 can only come from the phone.
    const std::vector<Case> cases{
        {"no answer books the computer's measure", std::nullopt, 60.5, std::nullopt},
        {"the phone's answer ends the wait and its measure stays", 1.0, 42.0, test::phoneSettings()},
    };
    SilentPhoneRig silent;
    auto& rig = silent.rig;
    rig.control->handle(LinkMessage::capabilities(CameraCapabilities{}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Uuid take = Uuid::random();
        // The take is put in the book and reported as started by hand, so the stop can be tested
        // without going through a start and its wait.
        PhoneTakeBook book = rig.ledger->book(rig.recordings);
        book.begin(test::bookedTake(take, silent.peer.id, rig.recordings));
        rig.ledger->save(book, rig.recordings);
        // Applied again for each case, since the settings booked at the stop are compared below.
        // The takeStopped message itself carries just the take and its length.
        rig.control->handle(LinkMessage::settingsApplied(test::phoneSettings()));
        rig.control->handle(LinkMessage::takeStarted({take, 50.0}));
        const std::size_t stopsBefore = silent.heard("stopTake");

        const double t0 = rig.timeline->uptime();
        auto pending = test::begin(rig.control->stopTake(take, 160.5));
        if (c.stoppedAt) {
            rig.advanceUntil([&] { return rig.timeline->uptime() >= t0 + *c.stoppedAt - 1e-9; }, 4.0);
            rig.control->handle(LinkMessage::takeStopped({take, c.duration}));
        }
        ASSERT_TRUE(rig.advanceUntil([&] { return pending->done; }, 4.0));
        // Without an answer the stop lasts the full three seconds. With one it ends at the answer,
        // here after 1 second.
        EXPECT_NEAR(rig.timeline->uptime() - t0, c.stoppedAt.value_or(3.0), 0.021);
        const auto entry = test::entryOf(*rig.ledger, rig.recordings, take);
        EXPECT_EQ(entry->status, PhoneTake::Status::waitingForFile);
        EXPECT_DOUBLE_EQ(*entry->duration, c.duration);
        // Settings are booked when the phone confirmed the stop. When it stayed silent the entry
        // goes without them, though the control knew which were applied.
        EXPECT_EQ(entry->settings, c.settings);
        // The request to stop goes out in both cases, whether or not an answer follows.
        ASSERT_TRUE(waitUntil([&] { return silent.heard("stopTake") == stopsBefore + 1; }));
    }
}

TEST(PhoneTakesInStep, AWholeTakeWithAPhoneThatAnswers) {
    FakePhoneProcess phone({"--take-size", "1000"});
    const PairedPeer peer = pair(phone);
    PhoneRig rig;
    rig.connect(phone, peer);
    // This phone answers for itself, so its capabilities and settings arrive over the link and
    // nothing has to be played in before the start.
    ASSERT_TRUE(waitUntil([&] { return !rig.control->notReadyReason(); }));
    const Uuid take = Uuid::random();
    // The waits look on the manual timeline: each answer is awaited, then one look taken.
    auto started = test::begin(rig.control->startTake(take, rig.recordings / "t.m4a", std::nullopt, rig.recordings,
                                                      0, rig.timeline->uptime()));
    // The answer comes in real time, so it is awaited with the timeline at rest. Moving the
    // timeline first could use up the three seconds before the phone had replied.
    ASSERT_TRUE(waitUntil([&] { return rig.control->camera().recordingTake() == take; }));
    ASSERT_TRUE(rig.advanceUntil([&] { return started->done; }, 0.1));
    EXPECT_EQ(*started->result, std::nullopt);
    EXPECT_TRUE(test::entryOf(*rig.ledger, rig.recordings, take)->phoneStartTime);
    // The sound's start is reported separately, while the take runs. It must still be in the entry
    // after the stop has changed it.
    rig.control->noteSoundStarted(rig.control->ledgerFolder(), take, 1000.25);

    auto stopped = test::begin(rig.control->stopTake(take, rig.timeline->uptime() + 5));
    ASSERT_TRUE(waitUntil([&] { return !rig.control->camera().recordingTake(); }));
    ASSERT_TRUE(rig.advanceUntil([&] { return stopped->done; }, 0.1));
    const auto entry = test::entryOf(*rig.ledger, rig.recordings, take);
    EXPECT_EQ(entry->status, PhoneTake::Status::waitingForFile);
    EXPECT_EQ(entry->settings, test::phoneSettings()) << "the phone's own stop came first";
    EXPECT_NE(entry->duration, 5.0);
    EXPECT_EQ(entry->soundStartTime, 1000.25);
    // The finished take is offered without being asked for. The rig's receiver just notes the
    // messages it gets, so nothing is fetched and the entry stays waiting.
    ASSERT_TRUE(waitUntil([&] {
        return std::count(rig.receiver->received.begin(), rig.receiver->received.end(), LinkKind::fileOffer) == 1;
    }));
}

TEST(PhoneTakesInStep, APreviewTakeIsBookedUnlessTheFullFileWasFinishedMeanwhile) {
    // What happens between the request to file the preview and its result. In the two middle cases
    // the book looks the same afterwards, and just the file at the preview's name tells them
    // apart.
    enum class Meanwhile { nothing, received, finishedInItsPlace, nothingFiled };
    struct Case {
        const char* name;
        Meanwhile meanwhile;
        bool booked;
        std::optional<std::string> fileHolds;  // what is left at the preview take's name
    };
    const std::vector<Case> cases{
        {"booked", Meanwhile::nothing, true, "preview"},
        {"the full file came first: the preview goes", Meanwhile::received, false, std::nullopt},
        {"the finished take replaced the preview: it stays", Meanwhile::finishedInItsPlace, false, "finished"},
        {"nothing filed", Meanwhile::nothingFiled, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhoneRig rig;
        // An output stream does not create missing folders, so the hook below could not write its
        // file without this.
        std::filesystem::create_directories(rig.recordings);
        const Uuid take = Uuid::random();
        PhoneTakeBook book;
        book.begin(test::bookedTake(take, Uuid::random(), rig.recordings));
        book.stopped(take, 3, std::nullopt);
        rig.ledger->save(book, rig.recordings);
        const std::string name = "Talk take 1.mov";
        const auto file = rig.recordings / name;
        // The hook runs in the middle of the control's save, which is the moment a finisher could
        // get in between. The control must therefore look at the book again once the save returns.
        rig.previewTakes->onSave = [&](const PhoneTake&) -> std::optional<SavedPreviewTake> {
            if (c.meanwhile == Meanwhile::nothingFiled) return std::nullopt;
            std::ofstream(file) << "preview";
            // The identity is taken while the preview is still at this name. If another file is
            // put there later the two no longer match, which is how the preview can be removed in
            // one case and the finished take kept in the other.
            const SavedPreviewTake saved{name, *FileIdentity::of(file)};
            if (c.meanwhile != Meanwhile::nothing) {
                // The finisher, done while the preview was being filed.
                PhoneTakeBook now = rig.ledger->book(rig.recordings);
                now.copied(take);
                now.received(take);
                rig.ledger->save(now, rig.recordings);
            }
            if (c.meanwhile == Meanwhile::finishedInItsPlace) {
                std::ofstream(rig.recordings / "finishing.mov") << "finished";
                // The finished file is written under another name and moved over the preview.
                // Writing into the existing file would have kept its identity, and the two could
                // not be told apart.
                std::filesystem::rename(rig.recordings / "finishing.mov", file);
            }
            return saved;
        };
        test::run(rig.control->savePreviewTake(take));
        ASSERT_EQ(rig.previewTakes->saves.size(), 1u);
        EXPECT_EQ(rig.previewTakes->saves[0].take, take);
        EXPECT_EQ(test::entryOf(*rig.ledger, rig.recordings, take)->previewFile,
                  c.booked ? std::optional<std::string>(name) : std::nullopt);
        // Reading a missing file gives an empty value, so the same comparison covers the cases
        // where nothing may be left at the name.
        EXPECT_EQ(files::read(file), c.fileHolds);
    }
    PhoneRig rig;
    test::run(rig.control->savePreviewTake(Uuid::random()));
    EXPECT_TRUE(rig.previewTakes->saves.empty()) << "a take the book does not hold";
}

// The finisher looks for the take's preview once, as it starts: a preview still being filed then,
// or filed while it runs, would stay beside the finished take for good.
TEST(PhoneTakesInStep, ATakesPreviewSaveAndItsFinishingWaitForEachOther) {
    // Both orders are run, since each side has to wait for the other and a wait on one side alone
    // would pass in one direction.
    for (const bool previewFirst : {true, false}) {
        SCOPED_TRACE(previewFirst ? "the preview is being filed" : "the take is being finished");
        PhoneRig rig;
        const Uuid take = Uuid::random();
        PhoneTakeBook book;
        book.begin(test::bookedTake(take, Uuid::random(), rig.recordings));
        book.stopped(take, 3, std::nullopt);
        rig.ledger->save(book, rig.recordings);
        // The task stays unfinished until end() is called. It is given to the side that starts
        // first, which then hangs in the middle of its work.
        const auto held = std::make_shared<TakeTask>();
        (previewFirst ? rig.previewTakes->hold : rig.finisher->hold) = held;
        const auto entry = *test::entryOf(*rig.ledger, rig.recordings, take);
        const auto file = rig.recordings / takeText::phoneTakesFolder / (take.text() + ".mov");

        auto first = previewFirst ? test::begin(rig.control->savePreviewTake(take))
                                  : test::begin(rig.control->finishTake(entry, file));
        auto second = previewFirst ? test::begin(rig.control->finishTake(entry, file))
                                   : test::begin(rig.control->savePreviewTake(take));
        // Gives the second side its chance to go ahead. If it did not wait for the first, its call
        // would be counted in the two checks that follow.
        QCoreApplication::processEvents();
        EXPECT_EQ(rig.previewTakes->saves.size(), previewFirst ? 1u : 0u);
        EXPECT_EQ(rig.finished.size(), previewFirst ? 0u : 1u);
        held->end();
        // Ending the held task lets the first side complete, which in turn releases the second.
        // Each must have run exactly once, so waiting does not mean being skipped.
        ASSERT_TRUE(waitUntil([&] { return first->done && second->done; }));
        EXPECT_EQ(rig.previewTakes->saves.size(), 1u);
        EXPECT_EQ(rig.finished.size(), 1u);
    }
}

TEST(PhoneTakesInStep, TheRowsCaptionsAndTheCopiesOfAScript) {
    PhoneRig rig;
    const Uuid phoneID = Uuid::random();
    const Uuid failed = Uuid::random(), copying = Uuid::random(), other = Uuid::random(), previewed = Uuid::random(),
               unbooked = Uuid::random();
    PhoneTakeBook book;
    book.begin(test::bookedTake(failed, phoneID, rig.recordings, "Talk"));
    book.failed(failed);
    book.begin(test::bookedTake(copying, phoneID, rig.recordings, "Talk"));
    book.begin(test::bookedTake(other, phoneID, rig.recordings, "Other"));
    book.begin(test::bookedTake(previewed, phoneID, rig.recordings, "Talk"));
    book.previewSaved(previewed, "Talk take 2.mov");
    rig.ledger->save(book, rig.recordings);
    TransferProgress progress(1000, 0, 0);
    // 300 of 1000 bytes are in, which is the 30% that the caption and the copies show.
    progress.record(300, 1);
    // Four takes have a copy in progress, but the book has a reason against three of them: another
    // script, a preview already there, or no entry. The failed take has no progress at all.
    for (const Uuid& take : {copying, other, previewed, unbooked}) rig.receiver->inProgress.emplace(take, progress);

    EXPECT_EQ(rig.control->previewCaption(failed), PreviewTake::caption(std::nullopt, true));
    EXPECT_EQ(rig.control->previewCaption(copying), "Preview · copying the full file from iPhone · 30%");
    // A take that neither the book nor the receiver knows gets the waiting caption and not an
    // empty one.
    EXPECT_EQ(rig.control->previewCaption(Uuid::random()), "Preview · waiting for the full file from iPhone");

    const auto copies = rig.control->copies("Talk");
    ASSERT_EQ(copies.size(), 1u) << "not another script's, not one with a preview, not one the book lacks";
    EXPECT_EQ(copies[0].first, copying);
    EXPECT_EQ(copies[0].second.percent(), 30);
}

}  // namespace
}  // namespace quillaro
