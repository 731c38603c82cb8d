/*
 * Exercises the index of recorded takes that PhoneTakeIndex keeps for handing files over. A take
 * is added, becomes an offer once ready supplies its size and checksum, and is then marked as
 * sent, which either keeps the entry or drops it and names the file to delete. Adding sorts by
 * recording date and replaces earlier entries of the same take, while entries read from JSON keep
 * the order and duplicates they came with. The JSON tests fix the key order, which keys may be
 * absent and which values are refused.
 */
#include "quillaro/link/PhoneTakeIndex.h"

#include <gtest/gtest.h>

#include "LinkSamples.h"

namespace quillaro {
namespace {

using Entry = PhoneTakeIndex::Entry;

using samples::a, samples::b, samples::c;

Date at(double seconds) { return json::dateFromReferenceSeconds(seconds); }

// The file name is derived from the id, so tests can predict which name comes back when an entry
// is deleted.
void addTake(PhoneTakeIndex& index, const Uuid& take, double recordedAt, std::vector<SoundGap> gaps = {},
             bool onPhone = false) {
    index.add(take, take.text() + ".mov", samples::settings(), 12.5, at(recordedAt), std::move(gaps),
              samples::script().takeScript(), onPhone);
}

std::vector<Uuid> idsOf(const std::vector<Entry>& entries) {
    std::vector<Uuid> ids;
    for (const auto& e : entries) ids.push_back(e.take);
    return ids;
}
// Overload for offers, so that both kinds of list can be compared as plain ids.
std::vector<Uuid> idsOf(const std::vector<FileOffer>& offers) {
    std::vector<Uuid> ids;
    for (const auto& o : offers) ids.push_back(o.take);
    return ids;
}

TEST(PhoneTakeIndex, AddSortsStablyAndReplaces) {
    PhoneTakeIndex index;
    addTake(index, a, 20);
    addTake(index, b, 10);
    addTake(index, c, 20);
    // Dates 10, 20, 20 give b, a, c: the tie between a and c keeps the order in which they were
    // added.
    EXPECT_EQ(idsOf(index.takes()), (std::vector<Uuid>{b, a, c}));

    // Fills in size, checksum and the sent mark first, so that adding a again can be seen to clear
    // them.
    index.ready(a, 900, samples::sha);
    index.markSent(a, true);
    addTake(index, a, 5);
    EXPECT_EQ(idsOf(index.takes()), (std::vector<Uuid>{a, b, c}));
    const auto fresh = *index.entry(a);
    EXPECT_EQ(fresh.byteCount, std::nullopt);
    EXPECT_EQ(fresh.sha256, std::nullopt);
    EXPECT_FALSE(fresh.isSent);
    // A re-added take counts as a new recording, so its checksum has to be computed again.
    EXPECT_EQ(idsOf(index.needingChecksum()), (std::vector<Uuid>{a, b, c}));

    // No gaps and a take not started on the phone store nothing.
    EXPECT_EQ(fresh.soundGaps, std::nullopt);
    EXPECT_EQ(fresh.startedOnPhone, std::nullopt);
    // Absent gaps stay absent in the offer as well, rather than turning into an empty list.
    EXPECT_EQ(index.ready(a, 1, samples::sha)->soundGaps, std::nullopt);
    addTake(index, b, 10, {{1, 2}}, true);
    EXPECT_EQ(index.entry(b)->soundGaps, (std::vector<SoundGap>{{1, 2}}));
    EXPECT_EQ(index.entry(b)->startedOnPhone, true);
}

TEST(PhoneTakeIndex, ReadyOffersAndSettling) {
    PhoneTakeIndex index;
    addTake(index, a, 1, {{0.5, 1}});
    addTake(index, b, 2, {}, true);
    addTake(index, c, 3);
    // Entries without size and checksum are not offered.
    EXPECT_TRUE(index.offers().empty());
    EXPECT_EQ(index.ready(Uuid::random(), 1, samples::sha), std::nullopt);

    // The offer joins the two values passed in with what add stored earlier.
    const auto offer = index.ready(a, 900, samples::sha);
    EXPECT_EQ(offer, FileOffer::make(a, 900, samples::sha, samples::settings(), 12.5, at(1), {{0.5, 1}},
                                     samples::script().takeScript()));
    index.ready(b, 10, samples::sha);
    EXPECT_EQ(idsOf(index.offers()), (std::vector<Uuid>{a, b}));
    // Passing false leaves out takes started on the phone, here b.
    EXPECT_EQ(idsOf(index.offers(false)), (std::vector<Uuid>{a}));
    EXPECT_EQ(idsOf(index.needingChecksum()), (std::vector<Uuid>{c}));

    // Kept twice: one sent entry, never offered again; ready still answers for it.
    EXPECT_EQ(index.markSent(a, true), PhoneTakeIndex::AfterSending{PhoneTakeIndex::Keep{}});
    EXPECT_EQ(index.markSent(a, true), PhoneTakeIndex::AfterSending{PhoneTakeIndex::Keep{}});
    EXPECT_TRUE(index.entry(a)->isSent);
    EXPECT_EQ(idsOf(index.offers()), (std::vector<Uuid>{b}));
    // A new ready call answers with an offer but does not clear the sent mark, so the take stays
    // out of offers.
    EXPECT_TRUE(index.ready(a, 901, samples::sha).has_value());
    EXPECT_EQ(idsOf(index.offers()), (std::vector<Uuid>{b}));

    // Not keeping the take removes its entry and returns the file name, which the index no longer
    // holds afterwards.
    EXPECT_EQ(index.markSent(b, false), PhoneTakeIndex::AfterSending{PhoneTakeIndex::Delete{b.text() + ".mov"}});
    EXPECT_EQ(index.entry(b), std::nullopt);
    // An unknown take gives Keep, so a repeated confirmation never asks for a second deletion.
    EXPECT_EQ(index.markSent(b, false), PhoneTakeIndex::AfterSending{PhoneTakeIndex::Keep{}});

    // Drops only sent entries and returns their file names; c was never sent and stays.
    EXPECT_EQ(index.removeSent(), std::vector<std::string>{a.text() + ".mov"});
    EXPECT_TRUE(index.removeSent().empty());
    EXPECT_EQ(idsOf(index.takes()), (std::vector<Uuid>{c}));
    index.remove(c);
    // Removing a take that is already gone does nothing.
    index.remove(c);
    EXPECT_TRUE(index.takes().empty());
}

// Entries as a file can bring them: out of order, a take twice, half-ready, started-on-phone false.
TEST(PhoneTakeIndex, EntriesFromAFile) {
    const auto settings = samples::settings().toJson();
    // Builds an entry with just the required keys; extra adds optional ones or overrides a
    // required one, as the second c does with its file name.
    const auto entry = [&](const Uuid& take, double recordedAt, Json extra) {
        Json e{{"take", take.text()}, {"fileName", take.text() + ".mov"}, {"settings", settings},
               {"duration", 3}, {"recordedAt", recordedAt}, {"isSent", false}};
        for (const auto& [key, value] : extra.items()) e[key] = value;
        return e;
    };
    auto index = PhoneTakeIndex::fromJson(Json{{"takes", Json::array({
        entry(c, 30, {{"byteCount", 5}, {"sha256", samples::sha}, {"startedOnPhone", false}}),
        entry(a, 10, {{"sha256", samples::sha}}),
        entry(b, 20, {{"byteCount", 7}}),
        entry(c, 40, {{"fileName", "second.mov"}}),
    })}});
    EXPECT_EQ(idsOf(index.takes()), (std::vector<Uuid>{c, a, b, c}));  // file order kept
    // Only the first c has both size and checksum. Its stored false for startedOnPhone counts the
    // same as an absent value.
    EXPECT_EQ(idsOf(index.offers(false)), (std::vector<Uuid>{c}));
    // The missing checksum decides, not the missing size: a has a checksum but no size, so it is
    // in neither this list nor the offers.
    EXPECT_EQ(idsOf(index.needingChecksum()), (std::vector<Uuid>{b, c}));
    EXPECT_EQ(index.entry(c)->fileName, c.text() + ".mov");
    EXPECT_EQ(index.markSent(c, false), PhoneTakeIndex::AfterSending{PhoneTakeIndex::Delete{c.text() + ".mov"}});
    // Lookups and markSent act on the first match, so deleting it brings the second c into reach.
    EXPECT_EQ(index.entry(c)->fileName, "second.mov");
    index.ready(c, 9, samples::sha);
    EXPECT_EQ(index.entry(c)->byteCount, 9);

    auto twice = PhoneTakeIndex::fromJson(Json{{"takes", Json::array({entry(a, 1, {}), entry(a, 2, {})})}});
    // Unlike markSent, remove takes out all entries of the take.
    twice.remove(a);
    EXPECT_TRUE(twice.takes().empty());
    twice = PhoneTakeIndex::fromJson(Json{{"takes", Json::array({entry(a, 9, {}), entry(a, 2, {}), entry(b, 5, {})})}});
    // add also clears both duplicates, then sorts: a at 1 comes before b at 5.
    addTake(twice, a, 1);
    EXPECT_EQ(idsOf(twice.takes()), (std::vector<Uuid>{a, b}));
}

TEST(PhoneTakeIndex, Json) {
    PhoneTakeIndex index;
    // The late date puts this full entry at index 1 and the bare b at index 0, which the lookups
    // below depend on.
    addTake(index, a, 700000000.5, {{1, 2}}, true);
    index.ready(a, 900, samples::sha);
    index.markSent(a, true);
    addTake(index, b, 1);
    const auto encoded = index.toJson();
    std::vector<std::string> keys;
    for (const auto& [key, value] : encoded["takes"][1].items()) keys.push_back(key);
    // Compares the order of the keys too, so the written text stays stable.
    EXPECT_EQ(keys, (std::vector<std::string>{"take", "fileName", "settings", "duration", "recordedAt", "byteCount",
                                              "sha256", "isSent", "soundGaps", "script", "startedOnPhone"}));
    keys.clear();
    for (const auto& [key, value] : encoded["takes"][0].items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"take", "fileName", "settings", "duration", "recordedAt", "isSent", "script"}));
    EXPECT_EQ(encoded["takes"][1]["recordedAt"], 700000000.5);
    EXPECT_EQ(PhoneTakeIndex::fromJson(json::parse(json::dump(encoded))), index);

    // Nulls are absent and unknown keys ignored.
    auto nulls = encoded;
    for (const char* key : {"byteCount", "sha256", "soundGaps", "script", "startedOnPhone"})
        nulls["takes"][1][key] = nullptr;
    nulls["takes"][1]["later"] = 1;
    const auto read = PhoneTakeIndex::fromJson(nulls).takes()[1];
    EXPECT_EQ(read.byteCount, std::nullopt);
    EXPECT_EQ(read.script, std::nullopt);
    EXPECT_EQ(read.startedOnPhone, std::nullopt);

    // Each required key is removed on its own, so a failure names the one that was wrongly treated
    // as optional.
    for (const char* key : {"take", "fileName", "settings", "duration", "recordedAt", "isSent"}) {
        auto missing = encoded;
        missing["takes"][0].erase(key);
        EXPECT_THROW(PhoneTakeIndex::fromJson(missing), JsonError) << key;
    }
    // Wrong types are refused, not converted: a size of 1.5 is no integer, and 1 is not accepted
    // as a boolean.
    const std::pair<const char*, Json> mistyped[] = {
        {"byteCount", 1.5}, {"sha256", 3}, {"isSent", "yes"}, {"duration", "1"}, {"startedOnPhone", 1},
        {"take", "x"},      {"soundGaps", Json::object()},   {"script", "Pitch"},
    };
    for (const auto& [key, value] : mistyped) {
        auto wrong = encoded;
        wrong["takes"][1][key] = value;
        EXPECT_THROW(PhoneTakeIndex::fromJson(wrong), JsonError) << key;
    }
    EXPECT_THROW(PhoneTakeIndex::fromJson(Json::object()), JsonError);
}

}  // namespace
}  // namespace quillaro
