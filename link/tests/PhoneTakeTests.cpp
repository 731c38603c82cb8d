/*
 * Checks the PhoneTake record: the values it derives, its equality and hash, and above all the
 * JSON text it is stored as. Two builders supply a newly booked record and one with its optional
 * fields filled in, and most tests change one thing in them and compare the result. The JSON tests
 * go both ways: exact text and key sets on writing, and tolerance or refusal on reading, usually
 * through PhoneTakeBook because one bad record makes the whole book unreadable. The final tests
 * cover PreviewTake, which works out the lead of a preview and its caption.
 */
#include "quillaro/link/PhoneTake.h"

#include <cmath>
#include <fstream>
#include <unordered_set>

#include <gtest/gtest.h>

#include "Command.h"
#include "LinkSamples.h"
#include "ScratchFolder.h"
#include "quillaro/link/PhoneTakeBook.h"
#include "quillaro/link/PreviewTake.h"

namespace quillaro {
namespace {

// A take as it stands when recording begins, before the phone has reported anything. The times are
// binary fractions, so exact comparison works.
PhoneTake booked(std::string soundFile = "6BA7B810.m4a") {
    return PhoneTake::make(samples::take, samples::phone, std::move(soundFile), "Pitch", 8.5,
                           json::dateFromReferenceSeconds(700000000.25), "talks/pitch.txt",
                           std::filesystem::path("/home/ana/Videos/My Takes"), 120);
}

// Sets the eight optional fields that booked leaves absent. The sync decision has no drift, so an
// absent value inside a nested object is covered as well.
PhoneTake filledIn() {
    auto take = booked();
    take.soundStartTime = 9.25;
    take.phoneStartTime = 1000.5;
    take.phoneStartOnMacClock = 10;
    take.duration = 61.5;
    take.settings = samples::settings();
    take.previewFile = "Pitch preview.mov";
    take.setSilenced({{1, 2.5}});
    take.sync = SyncDecision{0.75, SyncDecision::Source::sound, 0.9, std::nullopt};
    take.status = PhoneTake::Status::copied;
    return take;
}

// Returns the keys in the order the object holds them, so comparing the result also checks the
// order of writing.
std::vector<std::string> keysOf(const Json& object) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items()) keys.push_back(key);
    return keys;
}

Json bookWith(const Json& take) { return Json{{"takes", Json::array({take})}}; }

TEST(PhoneTake, DerivedValues) {
    EXPECT_FALSE(booked("").hasMacSound());
    // The choice rests on the sound file name alone: an empty one means the computer recorded no
    // sound to join.
    EXPECT_EQ(booked("").finishing(), PhoneTake::Finishing::iPhoneSoundOnly);
    EXPECT_TRUE(booked("a").hasMacSound());
    EXPECT_EQ(booked("a").finishing(), PhoneTake::Finishing::joinWithMacSound);
    EXPECT_EQ(booked().id(), samples::take);

    auto take = booked();
    EXPECT_EQ(take.pictureLead(), std::nullopt);
    take.soundStartTime = 9.25;
    // The sound's start is not enough; without the phone's start on the computer's clock there is
    // nothing to measure from.
    EXPECT_EQ(take.pictureLead(), std::nullopt);
    take.phoneStartOnMacClock = 10;
    // Phone start minus sound start: 10 - 9.25 = 0.75.
    EXPECT_EQ(take.pictureLead(), 0.75);
    take.soundStartTime.reset();
    // Without a reported sound start the computer's start time stands in: 10 - 8.5 = 1.5.
    EXPECT_EQ(take.pictureLead(), 1.5);

    EXPECT_TRUE(take.silenced().empty());
    take.setSilenced({{1, 2}});
    EXPECT_EQ(take.silenced(), (std::vector<SoundGap>{{1, 2}}));
    take.setSilenced({});
    // Setting an empty list must leave the record equal to one where gaps were never set;
    // otherwise a record could differ from its own copy after a save and a read.
    auto unmuted = booked();
    unmuted.phoneStartOnMacClock = 10;
    EXPECT_EQ(take, unmuted);
}

TEST(PhoneTake, EqualityAndHashingCoverEveryField) {
    const auto base = filledIn();
    // Each copy differs from the base in a single field, so a field left out of the comparison
    // would make its copy equal to the base.
    std::vector<PhoneTake> changed(9, base);
    changed[0].recordings = "/elsewhere";
    changed[1].pictureDelay.reset();
    changed[2].setSilenced({});
    changed[3].sync.reset();
    changed[4].status = PhoneTake::Status::failed;
    // The smallest step used here; a comparison rounded to seconds or milliseconds would miss it.
    changed[5].recordedAt += std::chrono::microseconds(1);
    changed[6].scriptIdentity = "other";
    changed[7].phoneStartTime = 0;
    changed[8].soundFile = "";
    std::unordered_set<PhoneTake> set{base, base};
    for (const auto& take : changed) {
        EXPECT_NE(take, base);
        set.insert(take);
    }
    // The base was inserted twice but counts once, so nine changed copies give ten elements.
    EXPECT_EQ(set.size(), changed.size() + 1);
}

TEST(PhoneTakeJson, KeySetsOfANewAndAFilledRecord) {
    // Absent optional fields leave their keys out instead of writing nulls, which leaves the six
    // required keys.
    auto bare = PhoneTake::make(samples::take, samples::phone, "", std::nullopt, 0, json::dateFromReferenceSeconds(1),
                                std::nullopt, std::nullopt, std::nullopt);
    EXPECT_EQ(keysOf(bare.toJson()),
              (std::vector<std::string>{"take", "phoneID", "soundFile", "macStartTime", "recordedAt", "status"}));
    EXPECT_EQ(keysOf(booked().toJson()),
              (std::vector<std::string>{"take", "phoneID", "soundFile", "script", "scriptIdentity", "recordings",
                                        "pictureDelay", "macStartTime", "recordedAt", "status"}));
    // The ten keys of a booked take plus the eight fields that filledIn sets.
    EXPECT_EQ(keysOf(filledIn().toJson()).size(), 18u);

    // Silenced with nothing leaves the key out; read back, the gaps are an empty list.
    auto unmuted = filledIn();
    unmuted.setSilenced({});
    const auto encoded = unmuted.toJson();
    EXPECT_FALSE(encoded.contains("soundGaps"));
    EXPECT_TRUE(PhoneTake::fromJson(encoded).silenced().empty());

    const auto text = json::dump(booked().toJson());
    EXPECT_NE(text.find(R"("take":"6BA7B810-9DAD-11D1-80B4-00C04FD430C8")"), std::string::npos) << text;
    // A folder is written as a file URL with its space escaped and a slash at the end.
    EXPECT_NE(text.find(R"("recordings":"file:///home/ana/Videos/My%20Takes/")"), std::string::npos) << text;
    // The comma in the pattern matters: it rules out 120.0, which would otherwise match as well.
    EXPECT_NE(text.find(R"("pictureDelay":120,)"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("recordedAt":700000000.25,)"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("status":"recording")"), std::string::npos) << text;
}

TEST(PhoneTakeJson, BooksRoundTripInOrder) {
    PhoneTakeBook book;
    book.begin(filledIn());
    auto second = booked("");
    // Needs its own id, since begin would replace the first record otherwise.
    second.take = Uuid::random();
    book.begin(second);
    EXPECT_EQ(PhoneTakeBook::fromJson(json::parse(json::dump(book.toJson()))), book);
    EXPECT_EQ(json::dump(PhoneTakeBook{}.toJson()), R"({"takes":[]})");
}

// A fixed book's ledger text, byte for byte as earlier versions wrote it: every stored book must
// read back, and a save must not change a file's bytes for nothing.
TEST(PhoneTakeJson, AFixedBookWritesTheTextEarlierVersionsStored) {
    auto full = filledIn();
    // Covers the escaping rules in one string: quotes and control characters are escaped, while
    // the slash, the 0x7f character and non-ASCII text are written as they are.
    full.script = "Ana's \"pitch\"\t\x01\x1f\x7f / café – ✓ 🎬";
    full.previewFile = "Pitch\\preview\r\n.mov";
    full.recordings = "/home/ana/Café #1/50%?";
    full.macStartTime = 0.1;
    // Large and small magnitudes fix the exponent form: 1e+21 here, and -2.5e-07 for the phone
    // start below.
    full.duration = 1e21;
    full.phoneStartTime = -2.5e-7;
    // This is -(2^53 + 1), which a double cannot hold, so a detour through floating point would
    // change the last digit.
    full.pictureDelay = -9007199254740993;
    // Negative zero compares equal to zero, so only the text comparison can tell whether the sign
    // was kept.
    full.sync->driftPerMinute = -0.0;
    // Swaps the two sample ids to get a different take, and uses a date before the reference date,
    // which is written as a negative number.
    auto bare = PhoneTake::make(samples::phone, samples::take, "", std::nullopt, 0,
                                json::dateFromReferenceSeconds(-31.5), std::nullopt, std::nullopt, std::nullopt);
    bare.status = PhoneTake::Status::failed;
    PhoneTakeBook book;
    book.begin(full);
    book.begin(bare);

    // Keys must appear in this order and whole doubles must keep their ".0". The 0x7f character
    // has its own ordinary literal because a raw string does not interpret escapes.
    const std::string stored =
        R"({"takes":[{"take":"6BA7B810-9DAD-11D1-80B4-00C04FD430C8","phoneID":"0E984725-C51C-4BF4-9960-E1C80E27ABA0",)"
        R"("soundFile":"6BA7B810.m4a","script":"Ana's \"pitch\"\t\u0001\u001f)"
        "\x7f"
        R"( / café – ✓ 🎬","scriptIdentity":"talks/pitch.txt","recordings":"file:///home/ana/Caf%C3%A9%20%231/50%25%3F/",)"
        R"("pictureDelay":-9007199254740993,"macStartTime":0.1,"soundStartTime":9.25,)"
        R"("recordedAt":700000000.25,"phoneStartTime":-2.5e-07,"phoneStartOnMacClock":10.0,)"
        R"("duration":1e+21,"settings":{"lens":"wide","resolution":{"width":1920,"height":1080},)"
        R"("frameRate":30,"format":"hevc","colour":"hdr","stabilisation":"standard",)"
        R"("exposure":{"locked":{"bias":-0.7}},"focus":"face","whiteBalance":{"kelvin":{"_0":5600}},)"
        R"("recordsSound":false},"previewFile":"Pitch\\preview\r\n.mov","soundGaps":[{"start":1.0,)"
        R"("end":2.5}],"sync":{"lead":0.75,"source":"sound","confidence":0.9,"driftPerMinute":-0.0},)"
        R"("status":"copied"},{"take":"0E984725-C51C-4BF4-9960-E1C80E27ABA0","phoneID":"6BA7B810-9DAD-11D1-80B4-00C04FD430C8",)"
        R"("soundFile":"","macStartTime":0.0,"recordedAt":-31.5,"status":"failed"}]})";
    // Compares the bytes that encoded produces, not parsed values, so a change in key order or
    // number format fails here even if the book would still read.
    EXPECT_EQ(book.encoded(), stored);
    EXPECT_EQ(PhoneTakeBook::fromJson(json::parse(stored)), book);
}

TEST(PhoneTakeJson, RecordingsFolderUrls) {
    struct Case {
        const char* url;
        std::optional<const char*> path;  // none: the book is unreadable
    };
    // Readable are file URLs with an absolute path and an empty host, localhost in any letter
    // case, or no host part. Refused are other schemes, bare paths, other hosts, broken or NUL
    // escapes, and a query.
    const Case cases[] = {
        {"file:///home/ana/Videos/", "/home/ana/Videos"},
        {"file:///home/ana/Videos", "/home/ana/Videos"},
        {"file://localhost/home/ana/Videos/", "/home/ana/Videos"},
        {"FILE://LocalHost/home/ana/Videos/", "/home/ana/Videos"},
        {"file:/home/ana/Videos/", "/home/ana/Videos"},
        {"file:///home/ana/Caf%C3%A9%20takes/100%25/", "/home/ana/Café takes/100%"},
        {"file:///", "/"},
        {"https://example.com/Videos/", std::nullopt},
        {"/home/ana/Videos", std::nullopt},
        {"Videos/", std::nullopt},
        {"file:Videos", std::nullopt},
        {"file://server/share/", std::nullopt},
        {"file:///home/ana/%zz/", std::nullopt},
        {"file:///home/ana/%4", std::nullopt},
        {"file:///home/%00ana/", std::nullopt},
        {"file:///home/ana?x", std::nullopt},
    };
    for (const auto& c : cases) {
        auto object = booked().toJson();
        object["recordings"] = c.url;
        if (!c.path) {
            // Written out instead of using EXPECT_THROW because the message is checked too: it has
            // to name the key, so that a reader can find the bad value.
            try {
                PhoneTakeBook::fromJson(bookWith(object));
                ADD_FAILURE() << c.url << " was read";
            } catch (const JsonError& e) {
                EXPECT_NE(std::string(e.what()).find("\"recordings\""), std::string::npos) << e.what();
            }
            continue;
        }
        const auto read = PhoneTakeBook::fromJson(bookWith(object)).takes().at(0);
        // The trailing slash is dropped on reading, so a URL with it and one without it give the
        // same path.
        EXPECT_EQ(read.recordings, std::filesystem::path(*c.path)) << c.url;
    }
    // Writing escapes what a URL path cannot hold as it is.
    auto take = booked();
    take.recordings = "/home/ana/Café #1/50%?";
    EXPECT_EQ(take.toJson()["recordings"], "file:///home/ana/Caf%C3%A9%20%231/50%25%3F/");
    // Escaping and unescaping must cancel out; a percent sign left unescaped would be taken for
    // the start of an escape on reading.
    EXPECT_EQ(PhoneTake::fromJson(take.toJson()), take);

    // A relative folder is written from the working folder, so the book stays readable.
    take.recordings = "Videos/My Takes";
    const auto url = take.toJson()["recordings"].get<std::string>();
    EXPECT_TRUE(url.starts_with("file:///") && url.ends_with("/Videos/My%20Takes/")) << url;
    // The record read back holds the absolute path, so it is compared with the working folder
    // instead of with the original record.
    EXPECT_EQ(PhoneTake::fromJson(take.toJson()).recordings, std::filesystem::current_path() / "Videos/My Takes");
}

TEST(PhoneTakeJson, UnreadableBooks) {
    // Starts from a full valid record, so that each case fails for its one change and not for
    // something else that is missing.
    const Json good = filledIn().toJson();
    const auto without = [&](const char* key) {
        auto object = good;
        object.erase(key);
        return bookWith(object);
    };
    // Returns a whole book, not a record, because the cases are read through PhoneTakeBook.
    const auto with = [&](const char* key, Json value) {
        auto object = good;
        object[key] = std::move(value);
        return bookWith(object);
    };
    const std::pair<const char*, Json> cases[] = {
        {"no takes key", Json::object()},
        {"takes not a list", Json{{"takes", Json::object()}}},
        {"no take", without("take")},
        {"no phoneID", without("phoneID")},
        {"no soundFile", without("soundFile")},
        {"no macStartTime", without("macStartTime")},
        {"no recordedAt", without("recordedAt")},
        {"no status", without("status")},
        {"unknown status", with("status", "paused")},
        {"null status", with("status", nullptr)},
        {"bad take UUID", with("take", "6BA7B810")},
        {"bad phoneID", with("phoneID", 7)},
        {"pictureDelay 1.5", with("pictureDelay", 1.5)},
        {"pictureDelay text", with("pictureDelay", "120")},
        {"recordings not a file URL", with("recordings", "https://example.com/")},
        {"script a number", with("script", 3)},
        {"macStartTime text", with("macStartTime", "8.5")},
        {"settings incomplete", with("settings", Json{{"lens", "wide"}})},
        {"sync with no source", with("sync", Json{{"lead", 1}})},
        {"soundGaps not a list", with("soundGaps", Json{{"start", 1}})},
    };
    // The required keys have no fallback, and an optional key that is present with a wrong type is
    // an error, not treated as absent.
    for (const auto& [name, book] : cases) EXPECT_THROW(PhoneTakeBook::fromJson(book), JsonError) << name;

    // One unreadable take spoils the whole book.
    auto two = bookWith(good);
    // with returns a whole book, so its single take is picked out before it is appended after the
    // good one.
    two["takes"].push_back(with("status", "paused")["takes"][0]);
    EXPECT_THROW(PhoneTakeBook::fromJson(two), JsonError);
}

TEST(PhoneTakeJson, NullsAndUnknownKeysAreAbsent) {
    // Nulls are set even for keys that a booked take never writes, so each optional key is tried.
    auto object = booked().toJson();
    for (const char* key : {"script", "scriptIdentity", "recordings", "pictureDelay", "soundStartTime", "phoneStartTime",
                            "phoneStartOnMacClock", "duration", "settings", "previewFile", "soundGaps", "sync"})
        object[key] = nullptr;
    object["futureKey"] = Json{{"nested", true}};
    const auto read = PhoneTake::fromJson(object);
    // A record read with its optional keys null equals one made without them, and unknown keys
    // leave no trace.
    EXPECT_EQ(read, PhoneTake::make(samples::take, samples::phone, "6BA7B810.m4a", std::nullopt, 8.5,
                                    json::dateFromReferenceSeconds(700000000.25), std::nullopt, std::nullopt,
                                    std::nullopt));
    // Integral floats read as integers; lower-case UUIDs read.
    object["pictureDelay"] = 40.0;
    object["take"] = "6ba7b810-9dad-11d1-80b4-00c04fd430c8";
    const auto again = PhoneTake::fromJson(object);
    EXPECT_EQ(again.pictureDelay, 40);
    EXPECT_EQ(again.take, samples::take);
}

// A book as the phone link's other implementation writes it: keys in its own order, 2001 dates,
// a percent-encoded folder URL with a trailing slash.
TEST(PhoneTakeJson, ReadsABookWrittenElsewhere) {
    // Keys are found by name, so neither the order within a take nor the order within a gap, here
    // end before start, matters.
    const auto book = PhoneTakeBook::fromJson(json::parse(R"({"takes":[{
        "status":"waitingForFile","recordedAt":787233600.5,"macStartTime":0,
        "recordings":"file:///Users/ana/Movies/Cueline%20Takes/","soundFile":"",
        "phoneID":"0E984725-C51C-4BF4-9960-E1C80E27ABA0","take":"6BA7B810-9DAD-11D1-80B4-00C04FD430C8",
        "duration":12.25,"soundGaps":[{"end":3,"start":1.5}],"script":"Pitch",
        "settings":{"lens":"wide","resolution":{"width":1920,"height":1080},"frameRate":30,"format":"hevc",
                    "colour":"hdr","stabilisation":"standard","exposure":{"locked":{"bias":-0.7}},
                    "focus":"face","whiteBalance":{"kelvin":{"_0":5600}},"recordsSound":false},
        "sync":{"source":"clock","lead":-0.125}}]})"));
    ASSERT_EQ(book.takes().size(), 1u);
    const auto& take = book.takes()[0];
    EXPECT_EQ(take.take, samples::take);
    EXPECT_EQ(take.phoneID, samples::phone);
    EXPECT_EQ(take.status, PhoneTake::Status::waitingForFile);
    // Dates are seconds from the 2001 reference date. The half second is exact in binary, so
    // equality can be required.
    EXPECT_EQ(json::secondsSinceReferenceDate(take.recordedAt), 787233600.5);
    EXPECT_EQ(take.recordings, std::filesystem::path("/Users/ana/Movies/Cueline Takes"));
    // The empty sound file is valid input, unlike a missing one, and leads to the take being
    // finished with the phone's sound.
    EXPECT_EQ(take.finishing(), PhoneTake::Finishing::iPhoneSoundOnly);
    EXPECT_EQ(take.silenced(), (std::vector<SoundGap>{{1.5, 3}}));
    EXPECT_EQ(take.settings, samples::settings());
    // Confidence and drift may be missing from a sync decision, whereas UnreadableBooks shows that
    // its source may not.
    EXPECT_EQ(take.sync, (SyncDecision{-0.125, SyncDecision::Source::clock, std::nullopt, std::nullopt}));
    EXPECT_EQ(take.script, "Pitch");
    EXPECT_EQ(take.scriptIdentity, std::nullopt);
}

// Python's json module, an independent reader, finds no nulls, upper-case UUIDs and an integer
// picture delay in what we write.
TEST(PhoneTakeJson, PythonReadsTheBook) {
    PhoneTakeBook book;
    // Both takes carry a picture delay and a folder, which the script looks up in each take
    // without checking that they exist.
    book.begin(booked());
    auto second = filledIn();
    // Parsed from lower case on purpose: the output has to be upper case whatever the input was.
    second.take = *Uuid::parse("a1b2c3d4-e5f6-4a7b-8c9d-0e1f2a3b4c5d");
    book.begin(second);
    test::ScratchFolder folder;
    // The stream is a temporary, so it is closed and its contents written out at the end of this
    // statement, before Python opens the file.
    std::ofstream(folder / "takes.json", std::ios::binary) << json::dump(book.toJson());
    // The script walks the parsed book to count nulls at any depth. A failed assert ends Python
    // with a nonzero status, and the printed line carries the number of takes, the nulls and two
    // values of the second take.
    const auto result = test::run("python3 -c " + test::shellQuoted(R"(import json, sys
book = json.load(open(sys.argv[1], encoding="utf-8"))
def nulls(v):
    if v is None: return 1
    if isinstance(v, dict): return sum(nulls(x) for x in v.values())
    if isinstance(v, list): return sum(nulls(x) for x in v)
    return 0
for t in book["takes"]:
    assert t["take"] == t["take"].upper() and t["phoneID"] == t["phoneID"].upper(), t
    assert type(t["pictureDelay"]) is int, t
    assert t["recordings"].endswith("/"), t
print(len(book["takes"]), nulls(book), book["takes"][1]["take"], book["takes"][1]["sync"]["lead"])
)") + " " + test::shellQuoted((folder / "takes.json").string()));
    EXPECT_EQ(result.status, 0);
    // Two takes, no nulls, the id in upper case and the lead unchanged.
    EXPECT_EQ(result.output, "2 0 A1B2C3D4-E5F6-4A7B-8C9D-0E1F2A3B4C5D 0.75\n");
}

TEST(PreviewTake, Lead) {
    struct Case {
        std::optional<double> pictureLead, phoneStart;
        double previewStart, lead;
    };
    // The lead is the picture lead, or 0 if absent, plus the preview's delay after the phone's
    // start: 1.25 + (100.5 - 100) = 1.75, and 0.5 + (99 - 100) = -0.5. A delay of 5 seconds either
    // way, an absent start or a NaN is ignored, which leaves the picture lead alone.
    const Case cases[] = {
        {std::nullopt, 100.0, 100.5, 0.5},  {1.25, 100.0, 100.5, 1.75}, {1.25, 100.0, 105.0, 1.25},
        {1.25, 100.0, 95.0, 1.25},          {1.25, std::nullopt, 100.5, 1.25}, {std::nullopt, std::nullopt, 3, 0},
        {0.5, 100.0, 99.0, -0.5},           {0.5, std::nan(""), 99.0, 0.5},
    };
    // The -1 only stands in for an absent phone start in the failure message; the call itself gets
    // the optional.
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(PreviewTake::lead(c.pictureLead, c.phoneStart, c.previewStart), c.lead)
            << c.previewStart << " " << c.phoneStart.value_or(-1);
}

TEST(PreviewTake, Caption) {
    EXPECT_EQ(PreviewTake::caption(42, false), "Preview \u00B7 copying the full file from iPhone \u00B7 42%");
    // Zero percent still means that copying is under way; only an absent percentage gives the
    // waiting text below.
    EXPECT_EQ(PreviewTake::caption(0, false), "Preview \u00B7 copying the full file from iPhone \u00B7 0%");
    // The number is shown as given, without being limited to a range.
    EXPECT_EQ(PreviewTake::caption(-3, false), "Preview \u00B7 copying the full file from iPhone \u00B7 -3%");
    EXPECT_EQ(PreviewTake::caption(std::nullopt, false), "Preview \u00B7 waiting for the full file from iPhone");
    // Once the second argument is true, the percentage no longer matters, whether absent or 42.
    for (const auto percent : {std::optional<int>{}, std::optional<int>{42}})
        EXPECT_EQ(PreviewTake::caption(percent, true), "Preview only \u00B7 the full file couldn\u2019t be finished");
}

}  // namespace
}  // namespace quillaro
