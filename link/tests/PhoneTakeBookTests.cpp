/*
 * Exercises the ordered list of phone takes that PhoneTakeBook keeps, from the moment a take
 * begins to the point where its file is copied, received or failed. Small helpers build records,
 * books, clocks and offers from fixed values, so that a test can compare whole records or whole
 * books and a stray write to another field or record shows up. Books with a repeated take come in
 * through JSON, because the book's own begin keeps one record per take. The last tests cover
 * adopting offers for takes the book has never seen, with the script lookup and the clock passed
 * in by the caller.
 */
#include "quillaro/link/PhoneTakeBook.h"

#include <gtest/gtest.h>

#include "LinkSamples.h"

namespace quillaro {
namespace {

using Status = PhoneTake::Status;

using samples::a, samples::b, samples::c;
// Stands for a take that no book holds. The literal is well formed, so the parsed optional is
// dereferenced directly.
const Uuid absent = *Uuid::parse("00000000-0000-4000-8000-0000000000FF");

// Apart from the three arguments the fields are constants, so two calls with equal arguments give
// equal records; AdoptAppendsOnlyTakesItLacked relies on that to show that a was left alone.
PhoneTake record(const Uuid& take, Status status = Status::recording, std::string soundFile = "s.m4a") {
    auto made = PhoneTake::make(take, samples::phone, std::move(soundFile), "Pitch", 5, json::dateFromReferenceSeconds(9),
                                "id", std::filesystem::path("/r"), 40);
    // make takes no status argument, so the wanted one is set afterwards.
    made.status = status;
    return made;
}

// The book's order is the order of the vector as long as the ids differ, since begin appends.
PhoneTakeBook bookOf(std::vector<PhoneTake> records) {
    PhoneTakeBook book;
    for (auto& r : records) book.begin(std::move(r));
    return book;
}

std::vector<Uuid> idsOf(const std::vector<PhoneTake>& takes) {
    std::vector<Uuid> ids;
    for (const auto& t : takes) ids.push_back(t.take);
    return ids;
}

// One sample is enough for an estimate. The offset is phone time minus computer time: with 90, a
// phone time of 100 becomes 100 - 90 = 10 on the computer's clock.
ClockOffset clockOf(double offset) {
    ClockOffset clock(16);
    clock.add({offset, 0.01});
    return clock;
}

// Only the take id and the gaps vary; duration and settings stay those of the sample offer. The
// default gap is the one the "offered" row below expects to find stored.
FileOffer offerFor(const Uuid& take, std::vector<SoundGap> gaps = {{1, 2}}) {
    auto offer = samples::offer(std::move(gaps));
    offer.take = take;
    return offer;
}

// A book holding a twice (the second a's status differs so the two are told apart) and b.
PhoneTakeBook twoOfA() {
    // The finished order is a, b, a, so index 0 is the record an operation must hit and index 2
    // the one it must leave alone.
    PhoneTakeBook book = bookOf({record(a), record(b)});
    // begin would replace the first a, so the duplicate comes the way a file can bring it.
    auto json = book.toJson();
    // The sound file tells the two records of a apart. Both are still recording, so offered could
    // fill in either and the test can see which one it chose.
    json["takes"].push_back(record(a, Status::recording, "second.m4a").toJson());
    return PhoneTakeBook::fromJson(json);
}

// Every single-record operation acts on the first of two duplicates and writes only its fields;
// an unknown take leaves the book equal to what it was.
TEST(PhoneTakeBook, OperationsActOnTheFirstRecordOnly) {
    const auto settings = samples::settings();
    const SyncDecision decision{0.5, SyncDecision::Source::sound, 0.8, 1.0};
    // apply runs one book operation, while expect makes the same change by hand on a plain record.
    // A new single-record operation needs only a new row here.
    struct Case {
        const char* name;
        std::function<void(PhoneTakeBook&, const Uuid&)> apply;
        std::function<void(PhoneTake&)> expect;
    };
    const std::vector<Case> cases = {
        {"started", [](auto& book, const Uuid& t) { book.started(t, 100, clockOf(90)); },
         [](PhoneTake& r) {
             // Both times are kept: the raw phone time, and its value on the computer's clock, 100
             // - 90 = 10.
             r.phoneStartTime = 100;
             r.phoneStartOnMacClock = 10;
         }},
        {"soundStarted", [](auto& book, const Uuid& t) { book.soundStarted(t, 6.25); },
         [](PhoneTake& r) { r.soundStartTime = 6.25; }},
        {"stopped", [&](auto& book, const Uuid& t) { book.stopped(t, 30, settings); },
         [&](PhoneTake& r) {
             r.duration = 30;
             r.settings = settings;
             r.status = Status::waitingForFile;
         }},
        {"previewSaved", [](auto& book, const Uuid& t) { book.previewSaved(t, "p.mov"); },
         [](PhoneTake& r) { r.previewFile = "p.mov"; }},
        {"synced", [&](auto& book, const Uuid& t) { book.synced(t, decision); }, [&](PhoneTake& r) { r.sync = decision; }},
        {"copied", [](auto& book, const Uuid& t) { book.copied(t); }, [](PhoneTake& r) { r.status = Status::copied; }},
        {"received", [](auto& book, const Uuid& t) { book.received(t); },
         [](PhoneTake& r) { r.status = Status::received; }},
        {"failed", [](auto& book, const Uuid& t) { book.failed(t); }, [](PhoneTake& r) { r.status = Status::failed; }},
        {"offered", [](auto& book, const Uuid& t) { book.offered(offerFor(t)); },
         [&](PhoneTake& r) {
             // offered writes these fields only because the first a is still recording;
             // StatusChanges covers the other states.
             r.duration = samples::offer({}).duration;
             r.settings = settings;
             r.setSilenced({{1, 2}});
             r.status = Status::waitingForFile;
         }},
    };
    for (const auto& c : cases) {
        const auto before = twoOfA();
        auto book = before;
        c.apply(book, a);
        // The whole list is compared, so a change to b or to the second a fails the row just as a
        // missing change to the first a does.
        auto expected = before.takes();
        c.expect(expected[0]);
        EXPECT_EQ(book.takes(), expected) << c.name;

        // Starts again from the unchanged book, as the one above has already been modified by the
        // operation.
        auto untouched = before;
        c.apply(untouched, absent);
        EXPECT_EQ(untouched, before) << c.name << " with an unknown take";
    }
}

TEST(PhoneTakeBook, StatusChanges) {
    // stopped moves any status back to waiting; without settings the stored ones stay.
    auto book = bookOf({record(a, Status::copied)});
    book.stopped(a, 12, samples::settings());
    // The second call overwrites the duration, 12 to 14, but passes no settings, so those from the
    // first call must survive.
    book.stopped(a, 14, std::nullopt);
    EXPECT_EQ(book.takes()[0].status, Status::waitingForFile);
    EXPECT_EQ(book.takes()[0].duration, 14);
    EXPECT_EQ(book.takes()[0].settings, samples::settings());

    // offered fills in only a recording take; a second offer changes nothing; no gaps stay absent.
    auto offered = bookOf({record(a)});
    offered.offered(offerFor(a, {}));
    EXPECT_EQ(offered.takes()[0].status, Status::waitingForFile);
    EXPECT_TRUE(offered.takes()[0].silenced().empty());
    EXPECT_FALSE(offered.takes()[0].toJson().contains("soundGaps"));
    const auto once = offered;
    // The gaps differ from those of the first offer, so an overwrite could not go unnoticed.
    offered.offered(offerFor(a, {{4, 5}}));
    EXPECT_EQ(offered, once);
    for (const auto status : {Status::copied, Status::received, Status::failed}) {
        auto settled = bookOf({record(a, status)});
        const auto before = settled;
        settled.offered(offerFor(a));
        EXPECT_EQ(settled, before);
    }

    // A clock without samples leaves the computer-clock start absent.
    auto started = bookOf({record(a)});
    // The raw phone time is still stored; only the converted one needs an estimate.
    started.started(a, 77, ClockOffset(16));
    EXPECT_EQ(started.takes()[0].phoneStartTime, 77);
    EXPECT_EQ(started.takes()[0].phoneStartOnMacClock, std::nullopt);
}

TEST(PhoneTakeBook, BeginReplacesAndAppends) {
    auto book = bookOf({record(a), record(b), record(c)});
    auto fresh = record(a, Status::recording, "new.m4a");
    book.begin(fresh);
    // A replaced take does not keep its place: the old record goes and the new one is appended, so
    // a moves from the front to the back.
    EXPECT_EQ(idsOf(book.takes()), (std::vector<Uuid>{b, c, a}));
    EXPECT_EQ(book.takes().back(), fresh);

    // Both duplicates go.
    auto duplicates = twoOfA();
    duplicates.begin(fresh);
    EXPECT_EQ(idsOf(duplicates.takes()), (std::vector<Uuid>{b, a}));
}

TEST(PhoneTakeBook, Queries) {
    const Uuid d = Uuid::random(), e = Uuid::random();
    const auto book = bookOf({record(a, Status::recording), record(b, Status::waitingForFile),
                              record(c, Status::copied), record(d, Status::failed), record(e, Status::waitingForFile)});
    // waiting takes only waitingForFile, while fetchable also includes takes still recording. Both
    // keep the book's order.
    EXPECT_EQ(idsOf(book.waiting()), (std::vector<Uuid>{b, e}));
    EXPECT_EQ(idsOf(book.fetchable()), (std::vector<Uuid>{a, b, e}));
    EXPECT_EQ(idsOf(book.copiedTakes()), (std::vector<Uuid>{c}));

    // The answer is true only for a take the book holds in a state past recording; an empty book,
    // an unknown take and a running one all give false.
    EXPECT_FALSE(PhoneTakeBook{}.needsStopping(a));
    EXPECT_FALSE(book.needsStopping(a));
    EXPECT_FALSE(book.needsStopping(absent));
    for (const auto status : {Status::waitingForFile, Status::copied, Status::received, Status::failed})
        EXPECT_TRUE(bookOf({record(a, status)}).needsStopping(a)) << rawValue(status);
}

TEST(PhoneTakeBook, AdoptAppendsOnlyTakesItLacked) {
    auto book = bookOf({record(a)});
    auto withScript = offerFor(b);
    // The offer carries no identity of its own, so the "library-id" expected below can only have
    // come from the callback.
    withScript.script = TakeScript{samples::take, "Pitch", std::nullopt};
    withScript.recordedAt = json::dateFromReferenceSeconds(500);
    auto bare = offerFor(c, {});
    // Guards the clock check further down, which means something only if the offer really has no
    // date.
    ASSERT_FALSE(bare.recordedAt);
    auto held = offerFor(a);
    // Gives the held take a script, so that a needless lookup for it would show up in asked.
    held.script = TakeScript{samples::phone, "Held", "held-id"};
    ManualClock clock(json::dateFromReferenceSeconds(800000000));

    std::vector<TakeScript> asked;
    // a is held already and skipped, without asking for its script.
    book.adopt({held, withScript, bare}, samples::take, std::filesystem::path("/rec"),
               [&](const TakeScript& script) -> std::optional<std::string> {
                   asked.push_back(script);
                   return "library-id";
               },
               clock);
    EXPECT_EQ(asked, std::vector<TakeScript>{*withScript.script});
    ASSERT_EQ(idsOf(book.takes()), (std::vector<Uuid>{a, b, c}));
    // The offer for a carried gaps and a script, yet none of that reaches the record already held.
    EXPECT_EQ(book.takes()[0], record(a));

    // An adopted take has no computer sound: the sound file is empty, the start time 0 and the
    // picture delay absent. The date comes from the offer and the folder from the caller.
    auto expectedB = PhoneTake::make(b, samples::take, "", "Pitch", 0, json::dateFromReferenceSeconds(500),
                                     "library-id", std::filesystem::path("/rec"), std::nullopt);
    expectedB.duration = withScript.duration;
    expectedB.settings = withScript.settings;
    expectedB.setSilenced({{1, 2}});
    expectedB.status = Status::waitingForFile;
    EXPECT_EQ(book.takes()[1], expectedB);

    const auto& adoptedC = book.takes()[2];
    // Without a date in the offer, the clock's wall time at adoption is used.
    EXPECT_EQ(adoptedC.recordedAt, clock.wallNow());
    EXPECT_EQ(adoptedC.script, std::nullopt);
    EXPECT_EQ(adoptedC.scriptIdentity, std::nullopt);
    EXPECT_EQ(adoptedC.macStartTime, 0);
    EXPECT_FALSE(adoptedC.hasMacSound());
    EXPECT_EQ(adoptedC.status, Status::waitingForFile);
    EXPECT_FALSE(adoptedC.toJson().contains("soundGaps"));
}

TEST(PhoneTakeBook, AdoptAddsARepeatedNewOfferTwice) {
    PhoneTakeBook book;
    int asked = 0;
    auto offer = offerFor(b);
    offer.script = TakeScript{samples::take, "Pitch", "mac-id"};
    book.adopt({offer, offer}, samples::phone, std::nullopt,
               [&](const TakeScript& s) -> std::optional<std::string> {
                   ++asked;
                   return s.macIdentity;
               },
               ManualClock());
    // The second copy is not checked against the one just appended, so one call can add the same
    // take twice and ask for its script twice.
    EXPECT_EQ(idsOf(book.takes()), (std::vector<Uuid>{b, b}));
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(book.takes()[0].scriptIdentity, "mac-id");
}

}  // namespace
}  // namespace quillaro
