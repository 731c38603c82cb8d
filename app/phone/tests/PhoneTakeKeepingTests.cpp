// The take book as the take receiver changes it through the control: adopted offers and their
// script identities, a take another folder's book holds, and the fetchable, offered, copied and
// failed takes.

#include "PhoneTestSupport.h"
#include "quillaro/library/PhoneScripts.h"

namespace quillaro {
namespace {

using test::FakePhoneProcess, test::PhoneRig, test::pair;

// Drives the control the way the receiver does, with offers and take ids, and reads the outcome
// back from the ledger. offerOf makes the offer of a 2.5 s take, with a script or without.
// Adopting needs a phone that has connected, which ConnectedRig takes care of, while the tests of
// takes already booked write the book themselves and use a bare PhoneRig. Results are looked up by
// recordings folder, since each folder has its own book, and the ledger's revision shows whether
// anything was saved.
FileOffer offerOf(const Uuid& take, std::optional<TakeScript> script) {
    return FileOffer::make(take, 1000, std::string(64, 'a'), test::phoneSettings(), 2.5,
                           json::dateFromSeconds1970(1.7e9), {}, std::move(script));
}

// A control whose phone was connected once, so it knows the peer.
struct ConnectedRig {
    FakePhoneProcess phone{{}};
    // pair needs the finished phone, so phone has to be declared before peer.
    PairedPeer peer = pair(phone);
    PhoneRig rig;

    ConnectedRig() { rig.connect(phone, peer); }
};

TEST(PhoneTakeKeeping, AdoptedTakesGetTheIdentityTheOfferOrTheLibraryGives) {
    ConnectedRig connected;
    auto& rig = connected.rig;
    ScriptLibrary library(rig.folder / "Scripts", Trash(rig.folder / "Trash"));
    library.prepare();
    const PhoneScript written{Uuid::random(), "Shopping list", "Eggs.", json::dateFromSeconds1970(1.7e9),
                              std::nullopt, std::nullopt};
    // Filing the script gives it an identity in the library, which the third case below must find
    // again from the phone's id for the script alone.
    PhoneScriptSync::file({written}, library);
    const auto filed = PhoneScriptSync::identity(written.id, library);
    ASSERT_TRUE(filed);

    struct Case {
        const char* name;
        std::optional<TakeScript> script;
        bool libraryOpen;
        std::optional<std::string> identity;
    };
    // An identity in the offer is used as it is. Otherwise the script's id is looked up in the
    // library, if one is open. When neither gives one the take is still adopted, with its title
    // but no identity.
    const std::vector<Case> cases{
        {"the computer's script, no library", TakeScript{Uuid::random(), "Talk", "ID-TALK"}, false, "ID-TALK"},
        {"a phone script, no library", TakeScript{written.id, "Shopping list", std::nullopt}, false, std::nullopt},
        {"a phone script the library filed", TakeScript{written.id, "Shopping list", std::nullopt}, true, filed},
        {"a phone script the library lacks", TakeScript{Uuid::random(), "Notes", std::nullopt}, true, std::nullopt},
        {"no script", std::nullopt, true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set anew in each round because the callback answers for the current case. It refers to
        // this test's locals and so must not be called after the test ends.
        rig.control->setScripts([&] { return c.libraryOpen ? std::optional(library) : std::nullopt; });
        const Uuid take = Uuid::random();
        rig.control->adopt({offerOf(take, c.script)});
        const auto entry = test::entryOf(*rig.ledger, rig.recordings, take);
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->scriptIdentity, c.identity);
        EXPECT_EQ(entry->script, c.script ? std::optional(c.script->title) : std::nullopt);
        // The offer doesn't say which phone sent it; the control fills in the peer it was last
        // connected to.
        EXPECT_EQ(entry->phoneID, connected.peer.id);
        EXPECT_EQ(entry->recordings, rig.recordings);
        EXPECT_EQ(entry->status, PhoneTake::Status::waitingForFile);
    }
}

TEST(PhoneTakeKeeping, NothingIsAdoptedBeforeAnyPhoneWasConnected) {
    PhoneRig rig;
    rig.control->adopt({offerOf(Uuid::random(), std::nullopt)});
    // Still at 0, so not even an unchanged book was saved.
    EXPECT_EQ(rig.ledger->revision(), 0);
    EXPECT_TRUE(rig.ledger->book(rig.recordings).takes().empty());
}

TEST(PhoneTakeKeeping, ATakeAnotherFoldersBookHoldsIsNotAdoptedAgain) {
    ConnectedRig connected;
    auto& rig = connected.rig;
    // Filmed into the first folder, with the computer's sound; then the folder setting changed
    // and the phone connected again.
    const std::filesystem::path first = rig.recordings;
    // One take is already in the first folder's book and the other is known only to the phone, so
    // a single call to adopt shows both outcomes.
    const Uuid filmed = Uuid::random(), onPhone = Uuid::random();
    PhoneTakeBook book;
    book.begin(test::bookedTake(filmed, connected.peer.id, first));
    book.stopped(filmed, 2.5, std::nullopt);
    rig.ledger->save(book, first);
    // first is a copy of the old path, so it still leads to the old book after this change.
    rig.recordings = rig.folder / "Elsewhere";
    rig.connect(connected.phone, connected.peer);

    rig.control->adopt({offerOf(filmed, std::nullopt), offerOf(onPhone, std::nullopt)});
    const PhoneTakeBook now = rig.ledger->book(rig.recordings);
    ASSERT_EQ(now.takes().size(), 1u);
    EXPECT_EQ(now.takes()[0].take, onPhone);
    EXPECT_TRUE(test::entryOf(*rig.ledger, first, filmed)->hasMacSound()) << "still the first folder's, with its sound";
    // The filmed take is stopped and waits for its file, yet it isn't counted: fetchable looks at
    // the current folder's book.
    EXPECT_EQ(rig.control->fetchable().size(), 1u);
}

TEST(PhoneTakeKeeping, FetchableOfferedCopiedAndFailed) {
    PhoneRig rig;
    const Uuid phoneID = Uuid::random();
    const Uuid recording = Uuid::random(), waiting = Uuid::random(), copied = Uuid::random();
    PhoneTakeBook book;
    // All three begin as recording. The next two lines move one on to waiting and one to copied,
    // which leaves a take in each state.
    for (const Uuid& take : {recording, waiting, copied}) book.begin(test::bookedTake(take, phoneID, rig.recordings));
    book.stopped(waiting, 2, std::nullopt);
    book.copied(copied);
    rig.ledger->save(book, rig.recordings);
    rig.ledger->flush();
    // The file's text and the revision are noted after a flush, so a save made by fetchable would
    // show in memory or on disk.
    const auto text = files::read(PhoneTakeLedger::fileOf(rig.recordings));
    const auto revision = rig.ledger->revision();

    std::vector<Uuid> fetchable;
    for (const auto& take : rig.control->fetchable()) fetchable.push_back(take.take);
    // A take still booked as recording can be fetched too, while a copied one can't. The order is
    // that of the book.
    EXPECT_EQ(fetchable, (std::vector{recording, waiting}));
    EXPECT_EQ(rig.ledger->revision(), revision) << "nothing saved";
    rig.ledger->flush();
    EXPECT_EQ(files::read(PhoneTakeLedger::fileOf(rig.recordings)), text);

    // An offer means the phone has finished the take, so the entry stops recording and takes its
    // duration of 2.5 s from the offer.
    rig.control->offered(offerOf(recording, std::nullopt));
    EXPECT_EQ(test::entryOf(*rig.ledger, rig.recordings, recording)->status, PhoneTake::Status::waitingForFile);
    EXPECT_EQ(test::entryOf(*rig.ledger, rig.recordings, recording)->duration, 2.5);

    const auto entry = rig.control->copied(waiting);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->status, PhoneTake::Status::copied);
    EXPECT_EQ(entry, test::entryOf(*rig.ledger, rig.recordings, waiting));
    // An id the book doesn't hold gives no entry.
    EXPECT_EQ(rig.control->copied(Uuid::random()), std::nullopt);

    const auto before = rig.ledger->book(rig.recordings);
    const auto revisionBefore = rig.ledger->revision();
    rig.control->failed(Uuid::random());
    EXPECT_EQ(rig.ledger->book(rig.recordings), before);
    // Failing an unknown take changes no entry, but the book is saved all the same, so the
    // revision goes up by one.
    EXPECT_EQ(rig.ledger->revision(), revisionBefore + 1);
    rig.control->failed(copied);
    EXPECT_EQ(test::entryOf(*rig.ledger, rig.recordings, copied)->status, PhoneTake::Status::failed);
    EXPECT_GT(rig.ledger->revision(), revision);
}

TEST(PhoneTakeKeeping, TheReceiverReachesTheControlOnlyWhileItLives) {
    PhoneRig rig;
    // Copied out of the receiver so the same callback can be asked before and after the control is
    // gone.
    const auto keeper = rig.receiver->keeper;
    ASSERT_TRUE(keeper);
    EXPECT_EQ(keeper(), static_cast<PhoneTakeKeeping*>(rig.control.get()));
    rig.control.reset();
    // The callback must notice that the control has been destroyed and give null, because a plain
    // stored pointer would dangle here.
    EXPECT_EQ(keeper(), nullptr);
}

}  // namespace
}  // namespace quillaro
