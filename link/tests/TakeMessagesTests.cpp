/*
 * Checks the JSON form of the messages that start, stop, offer, list, request and acknowledge
 * takes. Values are written, read back and compared, and damaged input must throw JsonError.
 * Unknown keys are ignored, but lists keep their order and repeats, and an absent list differs
 * from an empty one. Equality and hashing are checked together because the types are used in
 * unordered sets.
 */
#include "quillaro/link/FileOffer.h"
#include "quillaro/link/TakeControl.h"
#include "quillaro/link/TakeInventory.h"

#include <unordered_set>

#include <gtest/gtest.h>

#include "LinkSamples.h"

namespace quillaro {
namespace {

using samples::take;

TEST(TakeControl, PayloadsReadWhatTheyNeedAndIgnoreTheRest) {
    const std::string t = take.text();
    EXPECT_EQ(StartTake::fromJson(json::parse(R"({"take":")" + t + R"(","macTime":3})")), (StartTake{take, 3.0}));
    EXPECT_EQ(StartTake::fromJson(json::parse(R"({"take":")" + t + R"(","macTime":3,"extra":true})")),
              (StartTake{take, 3.0}));
    EXPECT_THROW(StartTake::fromJson(json::parse(R"({"take":")" + t + R"("})")), JsonError);
    // The id must parse as a UUID; text of another form is refused, not kept.
    EXPECT_THROW(TakeStarted::fromJson(json::parse(R"({"take":"nope","startTime":1})")), JsonError);
    EXPECT_THROW(StopTake::fromJson(json::parse(R"({"take":")" + t + R"(","macTime":"1"})")), JsonError);
    EXPECT_EQ(TakeStopped::fromJson(TakeStopped{take, 61.5}.toJson()), (TakeStopped{take, 61.5}));
    EXPECT_EQ(json::dump(TakeStarted{take, 882.5}.toJson()), R"({"take":")" + t + R"(","startTime":882.5})");
}

// The two zeros compare equal but differ in their sign bit. Hashing the raw bits would give equal
// values different hashes and break lookups in unordered containers.
TEST(TakeControl, ZeroDurationsOfEitherSignAreEqualAndHashedAlike) {
    const TakeStopped zero{take, 0.0};
    const TakeStopped minusZero{take, -0.0};
    EXPECT_EQ(zero, minusZero);
    EXPECT_EQ(std::hash<TakeStopped>{}(zero), std::hash<TakeStopped>{}(minusZero));
    EXPECT_NE(zero, (TakeStopped{take, 1.0}));
}

TEST(FileOffer, OptionalFieldsAndTheGapList) {
    struct Case {
        const char* name;
        FileOffer offer;
        std::vector<const char*> keys;
        std::vector<SoundGap> silenced;
    };
    // The later gap comes first on purpose, so sorting them anywhere on the way would be noticed.
    const std::vector<SoundGap> gaps{{4, 5}, {1, 2}};
    const std::vector<Case> cases = {
        {"no gaps are absent", samples::offer({}), {"take", "byteCount", "sha256", "settings", "duration"}, {}},
        {"gaps kept in order", samples::offer(gaps),
         {"take", "byteCount", "sha256", "settings", "duration", "soundGaps"}, gaps},
        {"every optional",
         FileOffer::make(take, 900, samples::sha, samples::settings(), 61.5, json::dateFromReferenceSeconds(700000000.5),
                         gaps, TakeScript{take, "Pitch", "talks/pitch.txt"}),
         {"take", "byteCount", "sha256", "settings", "duration", "recordedAt", "soundGaps", "script"}, gaps},
    };
    for (const auto& c : cases) {
        const Json json = c.offer.toJson();
        std::vector<std::string> keys;
        // Keys are collected in the order they were written, so the comparison checks their order
        // as well as their presence.
        for (const auto& [key, value] : json.items()) keys.push_back(key);
        EXPECT_EQ(keys, std::vector<std::string>(c.keys.begin(), c.keys.end())) << c.name;
        // silenced() gives an empty list when the offer has no gap list, so callers need not tell
        // the two apart.
        EXPECT_EQ(c.offer.silenced(), c.silenced) << c.name;
        EXPECT_EQ(FileOffer::fromJson(json), c.offer) << c.name;
    }
}

TEST(FileOffer, NullsReadAsAbsentButAnEmptyGapListStaysPresent) {
    const auto plain = samples::offer({});
    Json nulls = plain.toJson();
    nulls["recordedAt"] = nullptr;
    nulls["soundGaps"] = nullptr;
    nulls["script"] = nullptr;
    EXPECT_EQ(FileOffer::fromJson(nulls), plain);

    // An empty list is kept as present: it makes the offer unequal to one without the key and is
    // written back as [], though silenced() is empty for both.
    Json empty = plain.toJson();
    empty["soundGaps"] = Json::array();
    const auto decoded = FileOffer::fromJson(empty);
    EXPECT_NE(decoded, plain);
    EXPECT_NE(std::hash<FileOffer>{}(decoded), std::hash<FileOffer>{}(plain));
    EXPECT_TRUE(decoded.silenced().empty());
    EXPECT_EQ(json::dump(decoded.toJson()["soundGaps"]), "[]");
}

TEST(FileOffer, UnreadableOffers) {
    // Replaces one field of an otherwise valid offer, so a throw can be put down to that field
    // alone.
    const auto with = [](const char* key, const char* value) {
        Json json = samples::offer({}).toJson();
        json[key] = json::parse(value);
        return json;
    };
    // The second byte count is 2^63, one more than a signed 64-bit integer holds. The first take
    // id lacks its last group. Optional fields are no more lenient once present: a gap without an
    // end or a script with only an id spoils the whole offer.
    const Json bad[] = {
        with("byteCount", "1.5"),
        with("byteCount", "9223372036854775808"),
        with("take", R"("6BA7B810-9DAD-11D1-80B4")"),
        with("sha256", "7"),
        with("duration", R"("61.5")"),
        with("settings", R"({"lens":"wide"})"),
        with("soundGaps", R"([{"start":1}])"),
        with("soundGaps", R"({"start":1,"end":2})"),
        with("script", R"({"id":"6BA7B810-9DAD-11D1-80B4-00C04FD430C8"})"),
        with("recordedAt", R"("yesterday")"),
    };
    for (const auto& json : bad) EXPECT_THROW(FileOffer::fromJson(json), JsonError) << json::dump(json);
    for (const char* key : {"take", "byteCount", "sha256", "settings", "duration"}) {
        Json json = samples::offer({}).toJson();
        json.erase(key);
        EXPECT_THROW(FileOffer::fromJson(json), JsonError) << key;
    }
    // Nothing is judged for sense.
    const auto odd = FileOffer::fromJson(with("byteCount", "-5"));
    // A negative count is a whole number of the right type, so it is read as it stands.
    EXPECT_EQ(odd.byteCount, -5);
}

TEST(TakeInventory, ListsRequestsAndReceipts) {
    EXPECT_EQ(json::dump(ListTakes{}.toJson()), "{}");
    // The request carries no data, so its body is not looked at: even an array, null or a number
    // will do.
    for (const char* body : {R"({"a":1})", "{}", "[1]", "null", "3"}) {
        EXPECT_EQ(ListTakes::fromJson(json::parse(body)), ListTakes{}) << body;
    }
    EXPECT_TRUE(TakeInventory::fromJson(json::parse(R"({"takes":[]})")).takes.empty());
    const TakeInventory two{{samples::offer({}), samples::offer({{1, 2}})}};
    EXPECT_EQ(TakeInventory::fromJson(two.toJson()), two);
    // The list may be empty, but its key must be there.
    EXPECT_THROW(TakeInventory::fromJson(json::parse("{}")), JsonError);

    // Indices are carried as given, including the negative and the repeated one; 1 << 20 is the
    // 1048576 expected in the text.
    const ChunkRequest request{take, 1 << 20, {0, 1, 2, -1, 2}};
    EXPECT_EQ(json::dump(request.toJson()),
              R"({"take":")" + take.text() + R"(","chunkSize":1048576,"indices":[0,1,2,-1,2]})");
    EXPECT_EQ(ChunkRequest::fromJson(request.toJson()), request);
    Json extra = request.toJson();
    extra["priority"] = "high";
    EXPECT_EQ(ChunkRequest::fromJson(extra), request);
    for (const char* key : {"take", "chunkSize", "indices"}) {
        Json json = request.toJson();
        json.erase(key);
        EXPECT_THROW(ChunkRequest::fromJson(json), JsonError) << key;
    }
    Json fractional = request.toJson();
    // One fractional index refuses the whole request; it is neither rounded nor skipped.
    fractional["indices"] = Json::array({0, 1.5});
    EXPECT_THROW(ChunkRequest::fromJson(fractional), JsonError);
    // The same indices in another order make a different request, so the set below keeps two
    // entries.
    const ChunkRequest reordered{take, 1 << 20, {1, 0, 2, -1, 2}};
    EXPECT_NE(reordered, request);
    std::unordered_set<ChunkRequest> set{request, request, reordered};
    EXPECT_EQ(set.size(), 2u);

    EXPECT_EQ(TakeReceived::fromJson(TakeReceived{take}.toJson()), TakeReceived{take});
    EXPECT_THROW(TakeReceived::fromJson(json::parse(R"({"take":5})")), JsonError);
}

}  // namespace
}  // namespace quillaro
