// The take receiver against the fake phone over loopback TLS: through the real control, which
// takes the phone's offers and books them, and on its own with a keeper of the tests' whose
// finishing waits on a latch. The phone's log tells what it was asked for and told.

#include <algorithm>
#include <fstream>

#include <QPointer>
#include <qcoro/qcorotimer.h>

#include "PhoneTakeFixtures.h"
#include "PhoneTestSupport.h"
#include "quillaro/engine/TakeCombiner.h"
#include "quillaro/phone/PhoneTakeFinisher.h"
#include "quillaro/phone/PhoneTakeReceiver.h"

namespace quillaro {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::FakePhoneProcess, test::PhoneRig, test::pair, test::waitUntil;

// The phone keeps its files in the state folder, which is how a test can look at a take from the
// phone's side. Further switches follow after it.
std::vector<std::string> phoneArguments(const test::ScratchFolder& state, std::vector<std::string> more = {}) {
    std::vector<std::string> arguments{"--state", state.path().string()};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

// A take filmed on the phone itself; the `nth` of those the phone filmed this run.
Uuid recordOn(FakePhoneProcess& phone, std::size_t nth) {
    // `nth` counts from 0 over all "recorded" lines since the process began, so callers must pass
    // 0, 1, 2 in the order they film. Passing 0 a second time would return the first take again.
    phone.write("record");
    const auto line = phone.waitForLine("recorded", nth);
    if (!line) throw std::runtime_error("The phone filmed nothing.");
    return *Uuid::parse(*line);
}

// This counts what the log holds at this moment. The phone is another process, so a message just
// sent may not be in it yet, and tests that expect one poll this through waitUntil.
std::size_t heardCount(FakePhoneProcess& phone, const std::string& kind) { return PhoneRig::heard(phone, {kind}).size(); }

// The first chunk of every request the phone heard.
std::vector<std::string> requestStarts(FakePhoneProcess& phone) {
    // After the first space an entry lists its chunk indices separated by commas, so "2,3,4" gives
    // "2". With a single index there is no comma, find returns npos and substr keeps the whole
    // text.
    std::vector<std::string> starts;
    for (const auto& heard : PhoneRig::heard(phone, {"requestChunks"})) {
        const std::string indices = heard.substr(heard.find(' ') + 1);
        starts.push_back(indices.substr(0, indices.find(',')));
    }
    return starts;
}

// The real control with the real receiver, the other parts fakes, and a paired fake phone.
struct Receiving {
    // The order of the members matters. The phone is started with the state folder's path and the
    // pairing needs a running phone, so each must be built before the next, and they are torn down
    // the other way round.
    test::ScratchFolder state;
    FakePhoneProcess phone;
    PairedPeer peer;
    // Declared before the rig because the rig's callback assigns it. Were it declared after, its
    // own initialiser could run later and wipe the pointer. It does not own the receiver, which is
    // moved into the services.
    PhoneTakeReceiver* receiver = nullptr;
    PhoneRig rig{[this](PhoneCameraControl::Services& services) {
        auto real = std::make_unique<PhoneTakeReceiver>();
        receiver = real.get();
        services.receiver = std::move(real);
    }};

    explicit Receiving(std::vector<std::string> more = {})
        : phone(phoneArguments(state, std::move(more))), peer(pair(phone)) {}

    fs::path hidden() const { return rig.recordings / ".Quillaro iPhone takes"; }
    fs::path copyOf(const Uuid& take) const { return hidden() / (take.text() + ".mov"); }
    fs::path onPhone(const Uuid& take) const { return state / (take.text() + ".mov"); }
    PhoneTake::Status status(const Uuid& take) { return test::entryOf(*rig.ledger, rig.recordings, take)->status; }
    // Books a take of this computer's, as if it had filmed it, recorded at the given second.
    void book(const Uuid& take, double recordedAt, PhoneTake::Status status = PhoneTake::Status::waitingForFile) {
        // The book is a copy: it is changed here and handed back with a save, which raises the
        // ledger's revision by one. A status of recording needs no branch, since a take just begun
        // is left as it is.
        PhoneTakeBook book = rig.ledger->book(rig.recordings);
        PhoneTake entry = test::bookedTake(take, peer.id, rig.recordings);
        entry.recordedAt = json::dateFromSeconds1970(recordedAt);
        book.begin(entry);
        if (status == PhoneTake::Status::waitingForFile) book.stopped(take, 2, std::nullopt);
        if (status == PhoneTake::Status::received) book.received(take);
        if (status == PhoneTake::Status::failed) book.failed(take);
        rig.ledger->save(book, rig.recordings);
    }
    // Every fetch ended, and the events of its end ran.
    bool settled() {
        // waitUntil runs the event loop while it polls, so the fetches go on during the wait.
        // False means the receiver was still working after 60 seconds.
        return waitUntil([&] { return !receiver->isWorking(); }, 60s);
    }
};

TEST(PhoneTakeReceiver, AnUnknownTakeIsAdoptedFetchedFinishedAndThenAnnouncedOnce) {
    Receiving r;
    r.rig.connect(r.phone, r.peer);
    // Filming starts after the phone has heard the request for its list. Nothing was booked for
    // the take beforehand, so the receiver has to get it into the book by adoption.
    ASSERT_TRUE(waitUntil([&] { return heardCount(r.phone, "listTakes") == 1; }));
    std::vector<std::size_t> copiesSeen;
    QObject::connect(&r.rig.control->copiesNotifier(), &PhoneTakeCopiesNotifier::copiesChanged,
                     [&] { copiesSeen.push_back(r.receiver->copies().size()); });
    const Uuid take = recordOn(r.phone, 0);

    ASSERT_TRUE(waitUntil([&] { return heardCount(r.phone, "takeReceived") == 1; }, 60s));
    ASSERT_EQ(r.rig.finished.size(), 1u);
    EXPECT_EQ(r.rig.finished[0].first.take, take);
    EXPECT_EQ(r.rig.finished[0].first.phoneID, r.peer.id) << "adopted from the connected phone";
    // The entry is already marked copied when the finisher receives it. The rig's finisher leaves
    // it at that, which is why the ledger shows copied and not received at the end.
    EXPECT_EQ(r.rig.finished[0].first.status, PhoneTake::Status::copied);
    EXPECT_EQ(r.rig.finished[0].second, r.copyOf(take));
    EXPECT_EQ(r.status(take), PhoneTake::Status::copied);
    EXPECT_TRUE(r.settled());
    EXPECT_TRUE(r.receiver->copies().empty());
    EXPECT_FALSE(r.receiver->copying());
    ASSERT_FALSE(copiesSeen.empty()) << "the rows heard of the copy";
    // The sizes were noted at each change. A largest value of 1 means the copy was visible while
    // it ran and was not listed twice, and a last value of 0 means the rows were told when it
    // went.
    EXPECT_EQ(*std::max_element(copiesSeen.begin(), copiesSeen.end()), 1u);
    EXPECT_EQ(copiesSeen.back(), 0u);

    // Offered again with its copy there: neither booked again nor fetched.
    const auto revision = r.rig.ledger->revision();
    const std::size_t requests = heardCount(r.phone, "requestChunks");
    // The size and the digest here are made up and fit no real file. They do not matter as long as
    // the copy on disk keeps the offer from leading to a fetch.
    r.receiver->offered({FileOffer::make(take, 10, std::string(64, 'a'), test::phoneSettings(), 2, std::nullopt, {},
                                         std::nullopt)});
    EXPECT_TRUE(r.settled());
    EXPECT_EQ(r.rig.ledger->revision(), revision + 1) << "the adoption's save alone, no booking";
    EXPECT_EQ(heardCount(r.phone, "requestChunks"), requests);
    EXPECT_EQ(heardCount(r.phone, "takeReceived"), 1u);
}

TEST(PhoneTakeReceiver, FetchesOnlyWhatTheBookWaitsForOnceEachEarliestFirst) {
    Receiving r;
    // Filmed on the phone in this order; booked here with other times.
    const Uuid received = recordOn(r.phone, 0), failed = recordOn(r.phone, 1), present = recordOn(r.phone, 2),
               later = recordOn(r.phone, 3), earlier = recordOn(r.phone, 4);
    // The later take was filmed before the earlier one but is booked 30 seconds after it, at +60
    // against +30. A receiver that followed the phone's order would copy them the wrong way round.
    r.book(received, 1.7e9, PhoneTake::Status::received);
    r.book(failed, 1.7e9, PhoneTake::Status::failed);
    r.book(present, 1.7e9);
    r.book(later, 1.7e9 + 60, PhoneTake::Status::recording);
    r.book(earlier, 1.7e9 + 30);
    files::createDirectories(r.hidden());
    // The stream is a temporary, so the file is closed and complete at the end of this statement.
    // It lies under the take's final name, not the partial one, and so counts as a whole copy.
    std::ofstream(r.copyOf(present)) << "already here";

    const auto connection = r.rig.connect(r.phone, r.peer);
    // The same inventory again while the first is being copied.
    test::run(connection->send(LinkMessage::listTakes()));
    ASSERT_TRUE(waitUntil([&] { return heardCount(r.phone, "listTakes") == 2; }));
    // Three takes are finished, but the phone hears of two: the one whose file was already here is
    // finished without a fetch and without an announcement. The counts of 3 here and 2 below
    // belong together.
    ASSERT_TRUE(waitUntil([&] { return r.rig.finished.size() == 3; }, 60s));
    EXPECT_TRUE(r.settled());
    ASSERT_TRUE(waitUntil([&] { return heardCount(r.phone, "takeReceived") == 2; }));

    std::vector<Uuid> order;
    for (const auto& [take, file] : r.rig.finished) order.push_back(take.take);
    // The take whose file is there is finished when the phone connects, not fetched.
    EXPECT_EQ(order, (std::vector{present, earlier, later}));
    EXPECT_EQ(r.status(later), PhoneTake::Status::copied) << "a take still recording takes the offer's measures";
    // The take was booked without being stopped, so the book had no length for it. The two seconds
    // can only have come with the phone's offer.
    EXPECT_NEAR(*test::entryOf(*r.rig.ledger, r.rig.recordings, later)->duration, 2.0, 0.5);
    EXPECT_EQ(r.status(received), PhoneTake::Status::received);
    EXPECT_EQ(r.status(failed), PhoneTake::Status::failed);
    EXPECT_EQ(*files::read(r.copyOf(present)), "already here");
    for (const Uuid& take : {received, failed}) EXPECT_FALSE(fs::exists(r.copyOf(take)));
    // Each take asked for from its first chunk once.
    const auto starts = requestStarts(r.phone);
    // A take may need several requests, but one of them starts at chunk 0. Two takes fetched once
    // each give two such requests, and a second fetch caused by the repeated inventory would give
    // a third.
    EXPECT_EQ(std::count(starts.begin(), starts.end(), "0"), 2);
    EXPECT_EQ(heardCount(r.phone, "takeReceived"), 2u);
}

TEST(PhoneTakeReceiver, ADroppedCopyResumesAtTheNextOfferAndAMismatchFails) {
    Receiving r;
    const Uuid dropped = recordOn(r.phone, 0);
    r.phone.write("wrong-digest");
    // The phone's confirmation is awaited so that the next take filmed, and not the one before it,
    // is offered with a digest that does not fit its bytes.
    ASSERT_TRUE(r.phone.waitForLine("wrong"));
    const Uuid mismatched = recordOn(r.phone, 1);
    r.book(dropped, 1.7e9);
    r.book(mismatched, 1.7e9 + 10);
    const std::string digest = test::sha256sum(r.onPhone(dropped));  // gone from the phone once it is told

    // Hung up after 2.5 of its 3 MiB: two whole chunks stay.
    r.phone.write("drop 2621440");
    // 2621440 is 2.5 times 1048576. The half chunk that arrived last is not kept, so the partial
    // file checked below is exactly two chunks long.
    ASSERT_TRUE(r.phone.waitForLine("dropping"));
    r.rig.connect(r.phone, r.peer);
    ASSERT_TRUE(waitUntil([&] { return !r.rig.control->connection(); }, 60s));
    EXPECT_TRUE(r.settled());
    EXPECT_EQ(r.status(dropped), PhoneTake::Status::waitingForFile) << "left waiting";
    EXPECT_EQ(fs::file_size(r.hidden() / (dropped.text() + ".partial")), 2u * PhoneTakeReceiver::chunkSize);
    // The second take was waiting too, yet the queue does not outlive the connection. Both takes
    // stay in the book as waiting, and the next offers fill the queue anew.
    EXPECT_TRUE(r.receiver->queue().empty());
    EXPECT_TRUE(r.rig.finished.empty());

    // Requests from the first connection stay in the phone's log. Their number is the index of the
    // first request made after reconnecting. That request must start at chunk 2, since chunks 0
    // and 1 are on disk.
    const std::size_t before = requestStarts(r.phone).size();
    r.rig.connect(r.phone, r.peer);
    ASSERT_TRUE(waitUntil([&] { return r.rig.finished.size() == 1 && !r.receiver->isWorking(); }, 60s));
    EXPECT_EQ(r.rig.finished[0].first.take, dropped);
    EXPECT_EQ(test::sha256sum(r.copyOf(dropped)), digest);
    const auto starts = requestStarts(r.phone);
    ASSERT_GT(starts.size(), before);
    EXPECT_EQ(starts[before], "2") << "resumed from the whole chunks on disk";

    // The copy that does not match is marked failed, its partial file gone, the phone not told.
    EXPECT_EQ(r.status(mismatched), PhoneTake::Status::failed);
    EXPECT_FALSE(fs::exists(r.copyOf(mismatched)));
    EXPECT_FALSE(fs::exists(r.hidden() / (mismatched.text() + ".partial")));
    ASSERT_TRUE(waitUntil([&] { return heardCount(r.phone, "takeReceived") == 1; }));
    // The condition is never met, so this just runs the event loop for 300 ms. A wrong second
    // announcement gets that long to arrive before the count is checked again.
    test::waitUntil([] { return false; }, 300ms);
    EXPECT_EQ(heardCount(r.phone, "takeReceived"), 1u) << "only the take finished";
}

TEST(PhoneTakeReceiver, AMovieFilmedOnThePhoneArrivesFinishedBeforeThePhoneIsTold) {
    const auto& movies = test::PhoneTakeMovies::shared();
    test::ScratchFolder state;
    FakePhoneProcess phone(phoneArguments(state, {"--take-movie", movies.phone.string()}));
    const PairedPeer peer = pair(phone);
    // Receiver and finisher are both the real ones here. The finisher is given the services' own
    // ledger, so the status it books is the one the test reads.
    PhoneRig rig([&](PhoneCameraControl::Services& services) {
        services.receiver = std::make_unique<PhoneTakeReceiver>();
        services.finisher = std::make_unique<PhoneTakeFinisher>(services.ledger, [] { return false; });
    });
    rig.connect(phone, peer);
    const Uuid take = recordOn(phone, 0);
    ASSERT_TRUE(waitUntil([&] { return heardCount(phone, "takeReceived") == 1; }, 60s));
    EXPECT_EQ(test::entryOf(*rig.ledger, rig.recordings, take)->status, PhoneTake::Status::received)
        << "finished before the phone heard of it";
    std::vector<fs::path> takes;
    // The iterator does not go into subfolders, so a copy in the hidden folder is not counted.
    // What is found must be the finished movie, filed beside the other recordings.
    for (const auto& entry : fs::directory_iterator(rig.recordings))
        if (entry.path().extension() == ".mov") takes.push_back(entry.path());
    ASSERT_EQ(takes.size(), 1u);
    EXPECT_TRUE(test::sameBytes(takes[0], movies.phone)) << "the phone's own sound, no gaps";
}

TEST(PhoneTakeReceiver, ATakeWhoseFinishingFailsIsMarkedFailedAndNotAnnounced) {
    struct Refusing final : PhoneTakeFinishing {
        QCoro::Task<> finishTake(PhoneTake, fs::path) override {
            // The co_return below is not reached, but it makes the function a coroutine. The
            // exception is therefore stored in the task and comes out where the receiver's side
            // awaits it, instead of at the call.
            throw CombineFailure::noOverlap();
            co_return;
        }
    };
    test::ScratchFolder state;
    FakePhoneProcess phone(phoneArguments(state));
    const PairedPeer peer = pair(phone);
    PhoneTakeReceiver* receiver = nullptr;
    PhoneRig rig([&](PhoneCameraControl::Services& services) {
        auto real = std::make_unique<PhoneTakeReceiver>();
        receiver = real.get();
        services.receiver = std::move(real);
        services.finisher = std::make_unique<Refusing>();
    });
    rig.connect(phone, peer);
    const Uuid take = recordOn(phone, 0);
    ASSERT_TRUE(waitUntil([&] {
        // The take is unknown until the phone's offer has been adopted, so the first looks may
        // find no entry at all.
        const auto entry = test::entryOf(*rig.ledger, rig.recordings, take);
        return entry && entry->status == PhoneTake::Status::failed;
    }, 60s));
    ASSERT_TRUE(waitUntil([&] { return !receiver->isWorking(); }));
    // The ping serves as a marker. Messages on one connection arrive in the order sent, so once
    // the phone has heard 77 it would also have heard an announcement sent before it, and a count
    // of 0 can be relied on.
    test::run(rig.control->connection()->send(LinkMessage::ping({77})));
    ASSERT_TRUE(waitUntil([&] {
        const auto lines = phone.lines();
        return std::find(lines.begin(), lines.end(), "heard ping 77") != lines.end();
    }));
    EXPECT_EQ(heardCount(phone, "takeReceived"), 0u);
}

// The book of the tests' own: what the receiver asks, with a finishing that waits for a latch.
struct LatchedKeeper final : PhoneTakeKeeping {
    PhoneTakeBook book;
    std::vector<Uuid> finishing;
    bool open = false;

    std::vector<PhoneTake> fetchable() override { return book.fetchable(); }
    // Left empty because the test books its takes itself. An unknown take offered here stays
    // unknown.
    void adopt(const std::vector<FileOffer>&) override {}
    void offered(const FileOffer& offer) override { book.offered(offer); }
    // The entry is looked up after it was marked, so the caller gets it with its new status. A
    // take the book lacks gives nothing.
    std::optional<PhoneTake> copied(const Uuid& take) override {
        book.copied(take);
        for (const auto& entry : book.takes())
            if (entry.take == take) return entry;
        return std::nullopt;
    }
    void failed(const Uuid& take) override { book.failed(take); }
    // The take and the path come by value because the coroutine sleeps between looks, and
    // references could outlive what they refer to. The take is noted before the wait, so a test
    // can see that finishing began while it is still held.
    QCoro::Task<> finishTake(PhoneTake take, fs::path) override {
        finishing.push_back(take.take);
        while (!open) co_await QCoro::sleepFor(10ms);
        book.received(take.take);
    }
};

// This plays the part of the control's receive loop. The shared pointer keeps the connection alive
// across the waits, while the receiver may go away in between, so it is checked each time the
// coroutine resumes. The end of the stream counts as the connection's loss.
QCoro::Task<> forward(std::shared_ptr<LinkConnection> from, QPointer<PhoneTakeReceiver> to) {
    const AsyncStream<LinkMessage> messages = from->messages();
    while (auto message = co_await messages.next()) {
        if (!to) co_return;
        to->receive(*message);
    }
    if (to) to->detach(from);
}

TEST(PhoneTakeReceiver, TheNextFetchWaitsForFinishingAndLateProgressIsDropped) {
    test::ScratchFolder state, folder;
    FakePhoneProcess phone(phoneArguments(state));
    const PairedPeer peer = pair(phone);
    const Uuid first = recordOn(phone, 0), second = recordOn(phone, 1);
    LatchedKeeper keeper;
    for (const Uuid& take : {first, second}) {
        keeper.book.begin(test::bookedTake(take, peer.id, folder.path()));
        keeper.book.stopped(take, 2, std::nullopt);
    }
    PhoneTakeReceiver receiver;
    // The keeper is declared before the receiver and so outlives it, which the plain pointer
    // handed out here depends on.
    receiver.setKeeper([&]() -> PhoneTakeKeeping* { return &keeper; });
    std::vector<std::size_t> copies;
    receiver.setCopiesChanged([&] { copies.push_back(receiver.copies().size()); });

    auto link = test::link(phone, peer);
    receiver.attach(link.connection, folder / "takes");
    // The returned task is dropped on purpose. A QCoro task starts at once and runs on when its
    // handle goes.
    forward(link.connection, &receiver);
    ASSERT_TRUE(waitUntil([&] { return keeper.finishing.size() == 1; }, 60s));
    EXPECT_EQ(keeper.finishing[0], first);
    // Half a second of running events with the latch shut. If the receiver did not wait for
    // finishing, the second fetch would begin in this time and leave its partial file.
    test::waitUntil([] { return false; }, 500ms);
    EXPECT_EQ(receiver.copying(), first) << "still finishing";
    EXPECT_EQ(receiver.queue().size(), 1u);
    EXPECT_FALSE(fs::exists(folder / "takes" / (second.text() + ".partial"))) << "not begun";
    EXPECT_EQ(heardCount(phone, "takeReceived"), 0u);

    // The latch stays open from here, so the second take passes straight through its finishing.
    keeper.open = true;
    ASSERT_TRUE(waitUntil([&] { return keeper.finishing.size() == 2 && !receiver.isWorking(); }, 60s));
    EXPECT_EQ(keeper.finishing[1], second);
    ASSERT_TRUE(waitUntil([&] { return heardCount(phone, "takeReceived") == 2; }));
    // Reports queued before a fetch ended find it gone.
    test::waitUntil([] { return false; }, 300ms);
    EXPECT_TRUE(receiver.copies().empty());
    ASSERT_FALSE(copies.empty());
    EXPECT_EQ(copies.back(), 0u);

    // Detached, nothing is fetched; attached anew, the phone is asked for its takes again.
    receiver.detach(link.connection);
    const Uuid third = Uuid::random();
    keeper.book.begin(test::bookedTake(third, peer.id, folder.path()));
    // The phone has no such take; the offer is played in by hand. With no connection the receiver
    // can neither fetch it nor drop it, so one entry remains queued.
    receiver.offered({FileOffer::make(third, 1, std::string(64, 'a'), test::phoneSettings(), 1, std::nullopt, {},
                                      std::nullopt)});
    EXPECT_FALSE(receiver.isWorking());
    EXPECT_EQ(receiver.queue().size(), 1u) << "kept for a connection";
    auto again = test::link(phone, peer);
    receiver.attach(again.connection, folder / "takes");
    // Checked directly after attach, before events run again. The second listTakes awaited below
    // is counted in the same phone's log as the first attach's.
    EXPECT_TRUE(receiver.queue().empty());
    ASSERT_TRUE(waitUntil([&] { return heardCount(phone, "listTakes") == 2; }));
}

}  // namespace
}  // namespace quillaro
