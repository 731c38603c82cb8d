// The control's connection to the phone: what connecting starts, the pings on their schedule,
// the clock from the pongs, the phone's messages and the log, scripts from the phone, a
// connection that ends or is replaced, and the takes whose finishing resumes.

#include <algorithm>
#include <fstream>
#include <mutex>

#include "PhoneTestSupport.h"
#include "quillaro/library/PhoneScripts.h"
#include "LogLines.h"

namespace quillaro {
namespace {

using namespace std::chrono_literals;
using test::FakePhoneProcess, test::LogLines, test::PhoneRig, test::pair, test::waitUntil;

ScriptLibrary libraryWithOneScript(const test::ScratchFolder& folder) {
    ScriptLibrary library(folder / "Scripts", Trash(folder / "Trash"));
    library.prepare();
    // The stream is a temporary and closes at the end of the statement, so the text is in the file
    // before the library is returned.
    std::ofstream(folder / "Scripts" / "Talk.txt") << "Good evening.";
    return library;
}

TEST(PhoneConnection, AsksForTheTakesSendsTheScriptsAndPingsOnItsSchedule) {
    FakePhoneProcess phone({});
    const PairedPeer peer = pair(phone);
    PhoneRig rig;
    const ScriptLibrary library = libraryWithOneScript(rig.folder);
    // Set before connecting, because the scripts are sent as part of what a new connection starts.
    rig.control->setScripts([&] { return std::optional(library); });
    const double start = rig.timeline->uptime();
    const auto connection = rig.connect(phone, peer);

    EXPECT_EQ(rig.control->connection(), connection);
    EXPECT_EQ(rig.control->peer(), peer);
    EXPECT_EQ(rig.control->bookFolder(), rig.recordings);
    ASSERT_EQ(rig.receiver->attached.size(), 1u);
    EXPECT_EQ(rig.receiver->attached[0].first, connection);
    EXPECT_EQ(rig.receiver->attached[0].second, rig.recordings / ".Quillaro iPhone takes");

    // Each pause counts from the end of its ping's send, once the next wake-up is set.
    const auto settled = [&] { return rig.timeline->pending() == 1; };
    ASSERT_TRUE(waitUntil(settled));
    // 7.1 s lies just past the tenth ping at 7.05 s and well before an eleventh. Time moves in 10
    // ms steps and waits for the loop after each, so that no pause starts late and shifts the
    // pings behind it.
    while (rig.timeline->uptime() < start + 7.1) {
        rig.timeline->advance(10ms);
        ASSERT_TRUE(waitUntil(settled));
    }
    // The phone hears the pings over a real socket, later than the timeline moves. Waiting for at
    // least ten lets the exact count below still catch one too many.
    ASSERT_TRUE(waitUntil([&] { return PhoneRig::heard(phone, {"ping"}).size() >= 10; }));
    ASSERT_TRUE(waitUntil([&] { return PhoneRig::heard(phone, {"scriptLibrary"}).size() == 1; }));
    const auto pings = PhoneRig::heard(phone, {"ping"});
    ASSERT_EQ(pings.size(), 10u);
    // Eight pings 0.15 s apart, from 0 to 1.05, then one every 3 s: 1.05 + 3 = 4.05 and 4.05 + 3 =
    // 7.05.
    const std::vector<double> expected{0, 0.15, 0.30, 0.45, 0.60, 0.75, 0.90, 1.05, 4.05, 7.05};
    for (std::size_t i = 0; i < pings.size(); ++i)
        EXPECT_NEAR(std::stod(pings[i].substr(5)) - start, expected[i], 1e-6) << i;
    const auto order = PhoneRig::heard(phone, {"listTakes", "ping"});
    EXPECT_EQ(order.front(), "listTakes") << "the receiver asks before the first ping";
}

TEST(PhoneConnection, APongMakesAClockSampleThePreviewGetsACopyOf) {
    PhoneRig rig;
    int changes = 0;
    QObject::connect(rig.control.get(), &PhoneCameraControl::clockChanged, [&] { ++changes; });
    // The pong arrives at 10.5 for a ping sent at 10.0; the phone's clock read 110.2 on hearing it
    // and 110.3 on answering.
    rig.linkTime = 10.5;
    rig.control->handle(LinkMessage::pong({10.0, 110.2, 110.3}));
    const auto& samples = rig.control->clock().samples();
    ASSERT_EQ(samples.size(), 1u);
    // The mean of both directions: (110.2 - 10.0 + 110.3 - 10.5) / 2 = (100.2 + 99.8) / 2 = 100.
    EXPECT_NEAR(samples[0].offset, 100.0, 1e-9);
    // The round trip less the phone's own time: 0.5 - 0.1 = 0.4.
    EXPECT_NEAR(samples[0].delay, 0.4, 1e-9);
    EXPECT_EQ(rig.control->clock().window(), 16);
    ASSERT_TRUE(rig.link.shown.clock);
    EXPECT_EQ(rig.link.shown.clock->samples(), samples);
    EXPECT_EQ(changes, 1);
}

TEST(PhoneConnection, ThePhoneFillsInTheCameraAndAllButStatusAndPongAreLogged) {
    FakePhoneProcess phone({});
    const PairedPeer peer = pair(phone);
    PhoneRig rig;
    int cameraChanges = 0;
    QObject::connect(rig.control.get(), &PhoneCameraControl::cameraChanged, [&] { ++cameraChanges; });
    // Made before connecting, so that the lines for the phone's first messages are caught too.
    LogLines log("link");
    rig.connect(phone, peer);
    ASSERT_TRUE(waitUntil([&] { return rig.control->camera().isReady() && rig.control->camera().status(); }));
    ASSERT_TRUE(waitUntil([&] { return !rig.control->clock().samples().empty(); })) << "the first ping's pong";
    EXPECT_EQ(rig.control->camera().settings(), test::phoneSettings());
    // Capabilities, settings and status each change the camera; later status messages may add
    // more, so only the lower bound is fixed.
    EXPECT_GE(cameraChanges, 3);

    // The inventory is awaited so that the comparison below covers an answer to a request as well
    // as what the phone sends by itself.
    ASSERT_TRUE(waitUntil([&] {
        return std::count(rig.receiver->received.begin(), rig.receiver->received.end(), LinkKind::takeInventory) == 1;
    })) << "the answer to the receiver's question";

    // Every message reaches the receiver; all but status and pong are logged, once, in order.
    std::vector<std::string> heard, expected;
    for (const auto& line : log.lines())
        if (line.starts_with("Mac heard ")) heard.push_back(line);
    // The expected lines come from what the receiver got, so the test holds however many status
    // messages and pongs happen to arrive.
    for (const LinkKind kind : rig.receiver->received)
        if (kind != LinkKind::status && kind != LinkKind::pong) expected.push_back("Mac heard " + std::string(name(kind)));
    EXPECT_EQ(heard, expected);
    const std::vector<LinkKind> first(rig.receiver->received.begin(), rig.receiver->received.begin() + 3);
    EXPECT_EQ(first, (std::vector{LinkKind::capabilities, LinkKind::settingsApplied, LinkKind::status}));
    EXPECT_NE(std::find(rig.receiver->received.begin(), rig.receiver->received.end(), LinkKind::pong),
              rig.receiver->received.end());
}

TEST(PhoneConnection, TheBookFollowsThePhonesTakeStartsAndStops) {
    FakePhoneProcess phone({});
    const PairedPeer peer = pair(phone);
    // The test hands in the phone's messages itself, and the camera must still be without settings
    // further down, so the phone is silenced before the connection is made.
    phone.write("silent");
    ASSERT_TRUE(phone.waitForLine("gone"));
    PhoneRig rig;
    const Uuid given = Uuid::random(), unknown = Uuid::random(), stopped = Uuid::random();
    const CameraSettings filmed = test::phoneSettings();
    PhoneTakeBook book;
    book.begin(test::bookedTake(given, peer.id, rig.recordings));
    // Marked as failed, which is how the book holds a take the computer gave up.
    book.failed(given);
    book.begin(test::bookedTake(stopped, peer.id, rig.recordings));
    // Booked with a length of 1.0 and with settings, so that the later stop shows which of the two
    // it replaces.
    book.stopped(stopped, 1.0, filmed);
    rig.ledger->save(book, rig.recordings);
    const auto connection = rig.connect(phone, peer);
    rig.linkTime = 10.5;
    rig.control->handle(LinkMessage::pong({10.0, 110.2, 110.3}));  // the phone runs 100 s ahead

    // A take the computer gave up is booked as the phone started it, and stopped again.
    rig.control->handle(LinkMessage::takeStarted({given, 105.0}));
    const auto entry = test::entryOf(*rig.ledger, rig.recordings, given);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->phoneStartTime, 105.0);
    ASSERT_TRUE(entry->phoneStartOnMacClock);
    // 105.0 on the phone's clock less the offset of 100 is 5.0 on the computer's.
    EXPECT_NEAR(*entry->phoneStartOnMacClock, 5.0, 1e-9);
    ASSERT_TRUE(waitUntil([&] { return PhoneRig::heard(phone, {"stopTake"}).size() == 1; }));

    // One the book does not hold is not stopped: only the marker follows.
    rig.control->handle(LinkMessage::takeStarted({unknown, 106.0}));
    // Messages on one connection arrive in order, so once this request is heard, a stop sent
    // before it would have been heard too. It is the second listTakes, as connecting sent the
    // first.
    test::run(connection->send(LinkMessage::listTakes()));
    ASSERT_TRUE(waitUntil([&] { return PhoneRig::heard(phone, {"listTakes"}).size() == 2; }));
    EXPECT_EQ(PhoneRig::heard(phone, {"stopTake"}).size(), 1u);

    // The phone's own stop, while the camera has no settings, keeps the settings booked.
    const auto writes = rig.ledger->revision();
    ASSERT_FALSE(rig.control->camera().settings());
    rig.control->handle(LinkMessage::takeStopped({stopped, 12.5}));
    const auto after = test::entryOf(*rig.ledger, rig.recordings, stopped);
    EXPECT_EQ(after->duration, 12.5);
    EXPECT_EQ(after->settings, filmed);
    EXPECT_EQ(after->status, PhoneTake::Status::waitingForFile);
    // One stop makes one write, not one for each field it changes.
    EXPECT_EQ(rig.ledger->revision(), writes + 1);
    // The book has to be on disk before the file is read and compared with the one in memory.
    rig.ledger->flush();
    EXPECT_EQ(PhoneTakeBook::fromJson(json::parse(*files::read(PhoneTakeLedger::fileOf(rig.recordings)))),
              rig.ledger->book(rig.recordings));
}

TEST(PhoneConnection, ThePhonesScriptsGoIntoTheOpenLibraryOnly) {
    PhoneRig rig;
    int changed = 0;
    rig.control->setScriptsChanged([&] { ++changed; });
    const PhoneScript written{Uuid::random(), "Shopping list", "Eggs.", json::dateFromSeconds1970(1.7e9),
                              std::nullopt, std::nullopt};
    // The same message is handed in twice, first with no library and then with one, so the library
    // alone makes the difference.
    const LinkMessage shelf = LinkMessage::phoneScripts({{written}});
    rig.control->handle(shelf);
    EXPECT_EQ(changed, 0) << "no library open";

    const ScriptLibrary library = libraryWithOneScript(rig.folder);
    rig.control->setScripts([&] { return std::optional(library); });
    rig.control->handle(shelf);
    EXPECT_EQ(changed, 1);
    // The script is found again by the phone's identifier, not by its title.
    EXPECT_TRUE(PhoneScriptSync::identity(written.id, library)) << "filed in the library";
}

TEST(PhoneConnection, AnEndedConnectionLeavesThePeerAndAReplacedOneLeavesTheNewOne) {
    FakePhoneProcess phone({});
    const PairedPeer peer = pair(phone);
    PhoneRig rig;
    const auto first = rig.connect(phone, peer);
    // The clock needs a sample, and the preview its copy, before the second connection; otherwise
    // finding them empty afterwards would prove nothing.
    ASSERT_TRUE(waitUntil([&] { return !rig.control->clock().samples().empty() && rig.link.shown.clock; }));
    ASSERT_TRUE(waitUntil([&] { return rig.timeline->pending() == 1; }));

    // The recordings folder changes before the phone connects again, while the first is open.
    rig.recordings = rig.folder / "Elsewhere";
    const auto second = rig.connect(phone, peer);
    EXPECT_EQ(rig.control->connection(), second);
    EXPECT_TRUE(rig.control->clock().samples().empty());
    EXPECT_FALSE(rig.link.shown.clock);
    EXPECT_EQ(rig.control->bookFolder(), rig.recordings);
    EXPECT_EQ(rig.receiver->attached.back().second, rig.recordings / ".Quillaro iPhone takes");

    // The phone serves one computer and hangs up the first; its loops end, the second's go on.
    ASSERT_TRUE(waitUntil([&] { return rig.receiver->detached.size() == 1; }));
    // The first connection's end is reported to the receiver, yet the control must go on holding
    // the second.
    EXPECT_EQ(rig.receiver->detached[0], first);
    EXPECT_EQ(rig.control->connection(), second);
    ASSERT_TRUE(waitUntil([&] { return rig.control->camera().isReady(); }));
    ASSERT_TRUE(waitUntil([&] { return rig.timeline->pending() == 2; })) << "both ping loops sleep";
    // Both loops are in the 0.15 s pause after a ping. On waking, the first finds its connection
    // no longer current and ends, while the second pings and sleeps again, which leaves one
    // pending.
    rig.timeline->advance(150ms);
    ASSERT_TRUE(waitUntil([&] { return rig.timeline->pending() == 1; })) << "the first's ended at its check";

    phone.write("close");
    ASSERT_TRUE(waitUntil([&] { return !rig.control->connection(); }));
    // The camera goes back to its empty state with the connection, while the peer stays known.
    EXPECT_EQ(rig.control->camera(), RemoteCamera());
    EXPECT_EQ(rig.control->peer(), peer);
    EXPECT_EQ(rig.receiver->detached.back(), second);
}

TEST(PhoneConnection, FinishingResumesForTheTakesWhoseFilesArrived) {
    PhoneRig rig;
    const Uuid phoneID = Uuid::random();
    const Uuid copied = Uuid::random(), waiting = Uuid::random(), noFile = Uuid::random(), done = Uuid::random();
    PhoneTakeBook book;
    // The waiting take is booked ahead of the copied one, so the order checked at the end comes
    // from their states and not from the book.
    for (const Uuid& take : {waiting, copied, noFile, done}) book.begin(test::bookedTake(take, phoneID, rig.recordings));
    book.stopped(waiting, 3, std::nullopt);
    book.copied(copied);
    // This one counts as copied but gets no movie below, so there is nothing to finish.
    book.copied(noFile);
    // A received take is already done and must not be finished again, although its movie is there.
    book.received(done);
    // Written and flushed, because the new ledger below knows only what is on disk.
    rig.ledger->write(book, rig.recordings);
    rig.ledger->flush();
    const auto hidden = rig.recordings / ".Quillaro iPhone takes";
    for (const Uuid& take : {copied, waiting, done}) std::ofstream(hidden / (take.text() + ".mov")) << "movie";

    // A new process: the book comes from the file.
    rig.ledger = std::make_shared<PhoneTakeLedger>();
    // Emptied before the control is made anew, so that only the takes it resumes are counted.
    rig.finished.clear();
    rig.make();
    ASSERT_TRUE(waitUntil([&] { return rig.finished.size() == 2; }));
    EXPECT_EQ(rig.finished[0].first.take, copied) << "the copied takes first";
    EXPECT_EQ(rig.finished[0].second, hidden / (copied.text() + ".mov"));
    EXPECT_EQ(rig.finished[1].first.take, waiting);
}

TEST(PhoneConnection, PreviewPacketsReachThePreviewTakesWhileTheControlLives) {
    PhoneRig rig;
    ASSERT_TRUE(rig.link.shown.record);
    PreviewPacket packet;
    packet.payload = {0, 0, 0, 1, 0x65};
    rig.link.shown.record(packet);
    ASSERT_EQ(rig.previewTakes->recorded.size(), 1u);
    EXPECT_EQ(rig.previewTakes->recorded[0], packet);
    // A copy of the callback outlives the control, as a packet already on its way might call it
    // late.
    const auto record = rig.link.shown.record;
    rig.control.reset();
    record(packet);  // nothing to reach, and nothing breaks
}

}  // namespace
}  // namespace quillaro
