/*
 * Pins the JSON form of the phone's scripts, of the shelf that holds them and of the short
 * reference a take keeps. Values are encoded, compared as text and decoded again, so both the key
 * order and the round trip are fixed. Optional fields are left out when empty, while null is
 * accepted on reading. Missing or mistyped keys raise JsonError, and one bad script is enough to
 * refuse a whole shelf.
 */
#include "quillaro/link/PhoneScript.h"

#include <unordered_set>

#include <gtest/gtest.h>

namespace quillaro {
namespace {

// The id is parsed from lower case while the expected JSON has it in upper case, so the tests also
// cover that change. The half second is exact in binary and prints as .5.
PhoneScript phoneWritten() {
    return {*Uuid::parse("6ba7b810-9dad-11d1-80b4-00c04fd430c8"), "Pitch", "# Intro\nHello",
            json::dateFromReferenceSeconds(700000000.5), std::nullopt, std::nullopt};
}

TEST(PhoneScript, WrittenOnThePhoneEncodesFourKeys) {
    const auto script = phoneWritten();
    const auto encoded = script.toJson();
    EXPECT_EQ(json::dump(encoded),
              R"({"id":"6BA7B810-9DAD-11D1-80B4-00C04FD430C8","title":"Pitch","text":"# Intro\nHello","updatedAt":700000000.5})");
    const auto decoded = PhoneScript::fromJson(encoded);
    EXPECT_EQ(decoded, script);
    // With neither a macIdentity nor a folder, the script counts as the phone's own.
    EXPECT_FALSE(decoded.isFromMac());
}

TEST(PhoneScript, FromTheComputerKeepsIdentityAndFolder) {
    auto script = phoneWritten();
    script.macIdentity = "0E984725-C51C-4BF4-9960-E1C80E27ABA0";
    script.folder = "Talks / 2024";
    const auto encoded = script.toJson();
    // Collects the keys in the order they are written. The list is not alphabetical, so the test
    // depends on Json keeping insertion order.
    std::vector<std::string> keys;
    for (const auto& [key, value] : encoded.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "title", "text", "updatedAt", "macIdentity", "folder"}));
    const auto decoded = PhoneScript::fromJson(encoded);
    EXPECT_EQ(decoded, script);
    EXPECT_TRUE(decoded.isFromMac());
}

// A null macIdentity or folder must read the same as a missing one, and keys the reader does not
// know are skipped.
TEST(PhoneScript, ReadsNullsLowerCaseIdsAndUnknownKeys) {
    const auto decoded = PhoneScript::fromJson(json::parse(
        R"({"id":"6ba7b810-9dad-11d1-80b4-00c04fd430c8","title":"Pitch","text":"# Intro\nHello",
            "updatedAt":700000000.5,"macIdentity":null,"folder":null,"extra":[1]})"));
    EXPECT_EQ(decoded, phoneWritten());
    EXPECT_FALSE(decoded.isFromMac());
}

TEST(PhoneScript, RefusesMissingOrMistypedKeys) {
    // Each row breaks one rule: not an object, no id, a malformed id, a numeric title, no text, a
    // date given as text, and a folder that is present but not a string.
    const char* bad[] = {
        R"([])",
        R"({"title":"t","text":"","updatedAt":1})",
        R"({"id":"not-a-uuid","title":"t","text":"","updatedAt":1})",
        R"({"id":"6BA7B810-9DAD-11D1-80B4-00C04FD430C8","title":3,"text":"","updatedAt":1})",
        R"({"id":"6BA7B810-9DAD-11D1-80B4-00C04FD430C8","title":"t","updatedAt":1})",
        R"({"id":"6BA7B810-9DAD-11D1-80B4-00C04FD430C8","title":"t","text":"","updatedAt":"1"})",
        R"({"id":"6BA7B810-9DAD-11D1-80B4-00C04FD430C8","title":"t","text":"","updatedAt":1,"folder":7})",
    };
    for (const char* text : bad) EXPECT_THROW(PhoneScript::fromJson(json::parse(text)), JsonError) << text;
}

TEST(PhoneScript, EqualityAndHashingCoverEveryField) {
    const auto base = phoneWritten();
    auto otherFolder = base;
    otherFolder.folder = "Talks";
    auto otherDate = base;
    // One millisecond is enough to make two scripts different.
    otherDate.updatedAt += std::chrono::milliseconds(1);
    EXPECT_NE(base, otherFolder);
    EXPECT_NE(base, otherDate);
    // Four insertions leave three elements, because the second base equals the first.
    std::unordered_set<PhoneScript> set{base, base, otherFolder, otherDate};
    EXPECT_EQ(set.size(), 3u);
}

TEST(ScriptShelf, EmptyShelvesAndMissingScripts) {
    EXPECT_EQ(json::dump(ScriptShelf{}.toJson()), R"({"scripts":[]})");
    EXPECT_TRUE(ScriptShelf::fromJson(json::parse(R"({"scripts":[]})")).scripts.empty());
    // The same script twice is allowed: the shelf is a list and does not remove duplicates.
    const ScriptShelf two{{phoneWritten(), phoneWritten()}};
    EXPECT_EQ(ScriptShelf::fromJson(two.toJson()), two);
    // An empty shelf still needs its "scripts" key; an empty object is refused.
    EXPECT_THROW(ScriptShelf::fromJson(json::parse("{}")), JsonError);
    // One unreadable script fails the whole shelf.
    Json broken = two.toJson();
    // Damages the second script only, so the first would still be readable by itself.
    broken["scripts"][1].erase("text");
    EXPECT_THROW(ScriptShelf::fromJson(broken), JsonError);
}

TEST(TakeScript, ReferencesThePhoneScriptItWasFilmedWith) {
    auto fromComputer = phoneWritten();
    fromComputer.macIdentity = "talks/pitch.txt";
    // The reference takes over the id, title and macIdentity, and leaves the text, date and folder
    // behind.
    EXPECT_EQ(fromComputer.takeScript(), (TakeScript{fromComputer.id, "Pitch", "talks/pitch.txt"}));
    EXPECT_EQ(phoneWritten().takeScript(), (TakeScript{phoneWritten().id, "Pitch", std::nullopt}));

    const TakeScript reference = fromComputer.takeScript();
    EXPECT_EQ(json::dump(reference.toJson()),
              R"({"id":"6BA7B810-9DAD-11D1-80B4-00C04FD430C8","title":"Pitch","macIdentity":"talks/pitch.txt"})");
    EXPECT_EQ(TakeScript::fromJson(reference.toJson()), reference);
    // A lower-case id and a null macIdentity give the same reference as a script written on the
    // phone.
    EXPECT_EQ(TakeScript::fromJson(json::parse(R"({"id":"6ba7b810-9dad-11d1-80b4-00c04fd430c8","title":"Pitch","macIdentity":null})")),
              phoneWritten().takeScript());
    // The id and title are required, and a macIdentity that is present must be a string.
    for (const char* bad : {R"({"title":"Pitch"})", R"({"id":"6BA7B810-9DAD-11D1-80B4-00C04FD430C8"})",
                            R"({"id":"6BA7B810-9DAD-11D1-80B4-00C04FD430C8","title":"Pitch","macIdentity":5})"}) {
        EXPECT_THROW(TakeScript::fromJson(json::parse(bad)), JsonError) << bad;
    }
    // The repeated reference collapses into one, while the one without a macIdentity stays
    // separate although its id and title are the same.
    std::unordered_set<TakeScript> set{reference, reference, phoneWritten().takeScript()};
    EXPECT_EQ(set.size(), 2u);
}

}  // namespace
}  // namespace quillaro
