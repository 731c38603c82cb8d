/*
 * Checks the names given to takes and their cut-outs, and the small text forms around them: clock,
 * folder path and recording mode. A take's name joins a cleaned script title, the local date and
 * time in a given zone, and an extension. Cleaning limits the title both in characters and in
 * bytes, so that the full name stays within 255 bytes. Most tests pass a fixed instant and UTC;
 * those for the local zone change the TZ variable of the whole process, so they run in a fixture
 * that restores it.
 */
#include <cstdlib>
#include <ctime>

#include <gtest/gtest.h>

#include "quillaro/core/CutoutName.h"
#include "quillaro/core/FolderName.h"
#include "quillaro/core/RecordingClock.h"
#include "quillaro/core/RecordingMode.h"
#include "quillaro/core/RecordingName.h"
#include "quillaro/core/Text.h"

namespace quillaro {
namespace {

using Kind = RecordingName::Kind;

Date at(double secondsSince1970) { return json::dateFromSeconds1970(secondsSince1970); }

// Dereferenced while the program's globals are set up, before any test runs, so the zone has to be
// found.
const TimeZone utc = *TimeZone::named("UTC");

// Sets TZ for one test and puts the previous value back.
class LocalZone : public ::testing::Test {
protected:
    void SetUp() override {
        // The value is copied because a later setenv may invalidate the pointer from getenv. An
        // unset TZ leaves `saved_` empty, which lets TearDown tell it apart from an empty string.
        if (const char* tz = std::getenv("TZ")) saved_ = tz;
    }
    void TearDown() override {
        if (saved_) setenv("TZ", saved_->c_str(), 1);
        else unsetenv("TZ");
        // The C library picks up the changed variable only when tzset runs.
        tzset();
    }
    static void use(const char* tz) {
        setenv("TZ", tz, 1);
        tzset();
    }

private:
    std::optional<std::string> saved_;
};

TEST(RecordingName, NamesATakeFromItsScriptAndTime) {
    const Date take = at(1741010709);  // 2025-03-03 14:05:09 UTC
    EXPECT_EQ(RecordingName::file("Intro", take, utc, Kind::video), "Intro 2025-03-03 at 14.05.09.mov");
    EXPECT_EQ(RecordingName::file("Intro", take, utc, Kind::sound), "Intro 2025-03-03 at 14.05.09.m4a");
    // A missing title, an empty one and one with nothing left after cleaning all get the same
    // fallback title.
    for (const std::optional<std::string>& unusable : {std::optional<std::string>(), std::optional<std::string>(""),
                                                        std::optional<std::string>(" /:*\t?\n|<> ")}) {
        EXPECT_EQ(RecordingName::file(unusable, take, utc, Kind::video), "Cueline 2025-03-03 at 14.05.09.mov");
    }
    // The colon and the space after it become a single space, and so does the slash.
    EXPECT_EQ(RecordingName::file("Q3: sales/marketing plan", take, utc, Kind::video),
              "Q3 sales marketing plan 2025-03-03 at 14.05.09.mov");
    // Parts of a second do not round up.
    EXPECT_EQ(RecordingName::file("A", at(1741010709.999), utc, Kind::video), "A 2025-03-03 at 14.05.09.mov");
    EXPECT_EQ(fileExtension(Kind::video), "mov");
    EXPECT_EQ(fileExtension(Kind::sound), "m4a");
}

TEST(RecordingName, NamedTimeZones) {
    // Noon UTC shows offsets that are not whole hours and ones that change the date: Kolkata at
    // +5:30 gives 17.30, Kiritimati at +14 gives 02.00 on the next day.
    const Date take = at(1751371200);  // 2025-07-01 12:00:00 UTC
    const struct {
        const char* zone;
        const char* stamp;
    } cases[] = {
        {"Europe/Berlin", "2025-07-01 at 14.00.00"},
        {"America/New_York", "2025-07-01 at 08.00.00"},
        {"Asia/Kolkata", "2025-07-01 at 17.30.00"},
        {"Pacific/Kiritimati", "2025-07-02 at 02.00.00"},
    };
    for (const auto& c : cases) {
        const auto zone = TimeZone::named(c.zone);
        ASSERT_TRUE(zone) << c.zone;
        EXPECT_EQ(RecordingName::file("Take", take, *zone, Kind::video), std::string("Take ") + c.stamp + ".mov");
    }
    EXPECT_FALSE(TimeZone::named("Mars/Olympus_Mons"));
    EXPECT_FALSE(TimeZone::named(""));
}

// Local names follow TZ, including the hour that daylight-saving time skips and the one it repeats.
TEST_F(LocalZone, NamesFollowTheLocalZoneAcrossDaylightSavingChanges) {
    // In spring one second leads from 01.59.59 to 03.00.00. In autumn two instants 3600 seconds
    // apart get the same stamp, so a name does not identify an instant and two takes can share
    // one.
    const struct {
        const char* tz;
        double instant;
        const char* stamp;
    } cases[] = {
        {"Europe/Berlin", 1743296399, "2025-03-30 at 01.59.59"},  // last second of winter time
        {"Europe/Berlin", 1743296400, "2025-03-30 at 03.00.00"},  // first of summer time
        {"Europe/Berlin", 1761438600, "2025-10-26 at 02.30.00"},  // summer time, before falling back
        {"Europe/Berlin", 1761442200, "2025-10-26 at 02.30.00"},  // the same wall time an hour later
        {"America/New_York", 1741503599, "2025-03-09 at 01.59.59"},
        {"America/New_York", 1741503600, "2025-03-09 at 03.00.00"},
        {"America/New_York", 1751371200, "2025-07-01 at 08.00.00"},
        {"CET-1CEST,M3.5.0,M10.5.0/3", 1743296400, "2025-03-30 at 03.00.00"},  // a POSIX rule
        {"UTC", 1743296400, "2025-03-30 at 01.00.00"},
    };
    for (const auto& c : cases) {
        // TZ has to be set before `TimeZone::current()` is called below.
        use(c.tz);
        EXPECT_EQ(RecordingName::file("Take", at(c.instant), TimeZone::current(), Kind::video),
                  std::string("Take ") + c.stamp + ".mov")
            << c.tz;
        // A POSIX rule need not exist as a named zone, so the two are compared only where the
        // lookup succeeds.
        if (const auto named = TimeZone::named(c.tz)) {
            EXPECT_EQ(named->localTime(at(c.instant)), TimeZone::current().localTime(at(c.instant))) << c.tz;
        }
    }
}

TEST_F(LocalZone, TheSameInstantInTwoZonesGivesTwoNames) {
    // 14:05:09 UTC is 15:05:09 in Berlin and 09:05:09 in New York.
    const Date take = at(1741010709);
    use("Europe/Berlin");
    const std::string berlin = RecordingName::file("Intro", take, TimeZone::current(), Kind::video);
    use("America/New_York");
    const std::string newYork = RecordingName::file("Intro", take, TimeZone::current(), Kind::video);
    EXPECT_EQ(berlin, "Intro 2025-03-03 at 15.05.09.mov");
    EXPECT_EQ(newYork, "Intro 2025-03-03 at 09.05.09.mov");
}

TEST(RecordingName, SafeForms) {
    // Separators, control and format characters each become a space, runs of spaces shrink to one,
    // and the ends are trimmed. A title made only of such characters ends up empty.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"Intro", "Intro"},
        {"  Intro \t take\n2  ", "Intro take 2"},
        {"a/b\\c:d?e%f*g|h\"i<j>k", "a b c d e f g h i j k"},
        {"Line\u2028break\u00A0here", "Line break here"},
        {"bell\afrom\x7F" "delete", "bell from delete"},
        {"zero\u200Bwidth\u00ADsoft", "zero width soft"},  // format characters (Cf)
        {"Caf\u00E9 \u2014 r\u00E9sum\u00E9", "Caf\u00E9 \u2014 r\u00E9sum\u00E9"},
        {"...", "..."},
        {"", ""},
        {" / : ", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(RecordingName::safe(c.in), c.out) << c.in;

    const std::string eighty(80, 'w');
    EXPECT_EQ(RecordingName::safe(eighty), std::string(60, 'w'));
    // The cut at 60 characters falls just after the space, which is then trimmed, leaving 59.
    EXPECT_EQ(RecordingName::safe(std::string(59, 'w') + " more text"), std::string(59, 'w'));
    // Characters, not bytes: sixty accented letters are kept whole.
    std::string accented;
    // Each letter is two code points and three bytes but one character, so 60 of them take 180
    // bytes.
    for (int i = 0; i < 70; ++i) accented += "e\u0301";
    EXPECT_EQ(text::characterCount(RecordingName::safe(accented)), 60u);
}

TEST(RecordingName, NamesAreSafeLinuxFileNames) {
    std::string family;  // one character of 25 bytes
    family = "\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466";
    // One character of 601 bytes: a limit on characters alone would let it through, so the byte
    // limit has to cut it.
    std::string zalgo = "Z";
    for (int i = 0; i < 300; ++i) zalgo += "\u0336";
    std::string flags;
    // 70 flags of 8 bytes each; even the 60 that the character limit allows would be 480 bytes.
    for (int i = 0; i < 70; ++i) flags += "\U0001F1E9\U0001F1EA";
    std::string invalid = "bad\xFF\xFEutf8/\x01name";
    const Date take = at(1741010709);
    const std::vector<std::string> scripts{std::string(300, 'x'), flags, zalgo + " tail", family + family, invalid,
                                           std::string("a\0b", 3)};
    for (const std::string& script : scripts) {
        const std::string name = RecordingName::file(script, take, utc, Kind::video);
        const std::string cutout = CutoutName::file(name).string();
        const auto renamed = RecordingName::renamed(script, "mov");
        ASSERT_TRUE(renamed);
        // All three ways to build a name must hold to the limit; the cut-out counts too, as its
        // suffix makes the take's name longer.
        for (const std::string& n : std::vector<std::string>{name, cutout, *renamed}) {
            EXPECT_LE(n.size(), 255u) << n;
            EXPECT_EQ(n.find('/'), std::string::npos) << n;
            EXPECT_EQ(n.find('\0'), std::string::npos) << n;
            // Read as unsigned, since bytes of multi-byte characters could be negative as plain
            // char and would then pass for control characters.
            for (unsigned char ch : n) EXPECT_FALSE(ch < 0x20 || ch == 0x7F) << n;
            EXPECT_EQ(text::fromUTF16(text::toUTF16(n)), n) << "valid UTF-8";
        }
    }
    EXPECT_LE(RecordingName::safe(flags).size(), RecordingName::byteLimit);
    // Half a flag is 4 bytes, so a cut inside one would leave a remainder of 4.
    EXPECT_EQ(RecordingName::safe(flags).size() % 8, 0u);  // cut between flags, never inside one
}

TEST(RecordingName, AutomaticNames) {
    // An automatic name needs a title, a four-digit year, dots in the time and nothing after the
    // stamp, so the extension has to be removed first.
    const struct {
        const char* name;
        bool automatic;
    } cases[] = {
        {"Cueline 2025-03-03 at 14.05.09", true},
        {"Q3 plan 2025-03-03 at 14.05.09", true},
        {"My favourite take", false},
        {"Intro 2025-03-03 at 14.05.09.mov", false},
        {"Intro 2025-03-03 at 14.05.09 cut-out", false},
        {"2025-03-03 at 14.05.09", false},
        {"Intro 2025-03-03 at 14:05:09", false},
        {"Intro 25-03-03 at 14.05.09", false},
    };
    for (const auto& c : cases) EXPECT_EQ(RecordingName::isAutomatic(c.name), c.automatic) << c.name;
    const std::string fresh = RecordingName::file("Opening lines", at(1741010709), utc, Kind::video);
    // Drops the four bytes of ".mov", tying the pattern to the names that `file` really builds.
    EXPECT_TRUE(RecordingName::isAutomatic(fresh.substr(0, fresh.size() - 4)));
}

TEST(RecordingName, Renamed) {
    EXPECT_EQ(RecordingName::renamed("  Best: take ", "mov"), "Best take.mov");
    EXPECT_EQ(RecordingName::renamed("Voice over", "m4a"), "Voice over.m4a");
    // Unlike `file`, a rename has no fallback title: if cleaning leaves nothing, there is no name.
    EXPECT_FALSE(RecordingName::renamed("/:?*", "mov"));
    EXPECT_FALSE(RecordingName::renamed("   ", "mov"));
}

TEST(RecordingClock, Format) {
    // Parts of a second are cut off, not rounded. Hours appear from 3600 on, without padding.
    // Negative values and NaN read as zero, and infinity is held to the largest signed 64-bit
    // count of seconds, 9223372036854775807.
    const struct {
        double seconds;
        const char* text;
    } cases[] = {
        {0, "00:00"},          {75.9, "01:15"},       {3599, "59:59"},     {59.99, "00:59"},
        {3600, "1:00:00"},     {36000, "10:00:00"},   {3599.999, "59:59"}, {-5, "00:00"},
        {NAN, "00:00"},        {-INFINITY, "00:00"},  {3725, "1:02:05"},
        {INFINITY, "2562047788015215:30:07"},
    };
    for (const auto& c : cases) EXPECT_EQ(RecordingClock::format(c.seconds), c.text) << c.seconds;
}

TEST(FolderName, Shortened) {
    EXPECT_EQ(FolderName::shortened("/home/ana", "/home/ana"), "~");
    EXPECT_EQ(FolderName::shortened("/home/ana/Videos/Quillaro", "/home/ana"), "~/Videos/Quillaro");
    // The home folder must match as a whole path component; sharing its first letters is not
    // enough.
    EXPECT_EQ(FolderName::shortened("/home/anabel/Videos", "/home/ana"), "/home/anabel/Videos");
    EXPECT_EQ(FolderName::shortened("/media/disk/Takes", "/home/ana"), "/media/disk/Takes");
    EXPECT_EQ(FolderName::shortened("/home/ana/Videos", ""), "/home/ana/Videos");
}

TEST(CutoutName, FileBesideTheTake) {
    EXPECT_EQ(CutoutName::file("/v/Intro 2025-03-03 at 14.05.09.mov"), "/v/Intro 2025-03-03 at 14.05.09 cut-out.mov");
    // The cut-out of a sound take is named .mov as well. The check for cut-outs goes by the suffix
    // and accepts other extensions, but needs a title before it.
    EXPECT_EQ(CutoutName::file("/v/Take.m4a"), "/v/Take cut-out.mov");
    EXPECT_TRUE(CutoutName::isCutout("/v/Intro cut-out.mov"));
    EXPECT_TRUE(CutoutName::isCutout("/v/Intro cut-out.webm"));
    EXPECT_TRUE(CutoutName::isCutout(CutoutName::file("/v/a.mov")));
    EXPECT_FALSE(CutoutName::isCutout("/v/cut-out.mov"));
    EXPECT_FALSE(CutoutName::isCutout("/v/Intro.mov"));
}

TEST(RecordingMode, CasesAndStoredValues) {
    // Stops the test on a wrong count, so the indexing in the loop stays in range. The loop also
    // fixes the order of the cases.
    ASSERT_EQ(allCases<RecordingMode>().size(), 3u);
    const struct {
        RecordingMode mode;
        const char* raw;
        const char* title;
        bool camera, file;
    } cases[] = {
        {RecordingMode::cameraAndSound, "cameraAndSound", "Camera and sound", true, true},
        {RecordingMode::soundOnly, "soundOnly", "Sound only", false, true},
        {RecordingMode::nothing, "nothing", "Nothing", false, false},
    };
    for (std::size_t i = 0; i < 3; ++i) {
        const auto& c = cases[i];
        EXPECT_EQ(allCases<RecordingMode>()[i], c.mode);
        EXPECT_EQ(rawValue(c.mode), c.raw);
        EXPECT_EQ(fromRawValue<RecordingMode>(c.raw), c.mode);
        EXPECT_EQ(recordingMode(std::string(c.raw)), c.mode);
        EXPECT_EQ(title(c.mode), c.title);
        EXPECT_EQ(usesCamera(c.mode), c.camera);
        EXPECT_EQ(savesFile(c.mode), c.file);
    }
    EXPECT_EQ(explanation(RecordingMode::soundOnly), "Each take saves the microphone alone. The camera stays off.");
    // `recordingMode` turns a missing or unknown string into cameraAndSound, while `fromRawValue`
    // reports the unknown one as no value. Changing a raw string would therefore make values
    // stored under the old one read as cameraAndSound.
    EXPECT_EQ(recordingMode(std::nullopt), RecordingMode::cameraAndSound);
    EXPECT_EQ(recordingMode(std::string("phoneOnly")), RecordingMode::cameraAndSound);
    EXPECT_FALSE(fromRawValue<RecordingMode>("phoneOnly"));
}

}  // namespace
}  // namespace quillaro
