/*
 * Checks how the cue settings load from, and write to, a stored JSON document. Each test prepares
 * the document through the fixture's defaults, makes a settings object on it, changes or reads
 * values, and then looks at the document again. Writing happens on a separate thread, so a test
 * has to flush or destroy the settings before it reads what they stored. Loading is forgiving and
 * clamps or falls back, while setters store what they are given. Further cases cover another
 * process writing at the same time and documents that cannot be parsed.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <sys/wait.h>
#include <unistd.h>

#include "EnvironmentFixture.h"
#include "FilesScratch.h"
#include "quillaro/core/StorageFolder.h"
#include "quillaro/display/CuelineSettings.h"
#include "quillaro/platform/UserDefaults.h"

using namespace quillaro;
using namespace quillaro::testing;

namespace {

// A settings document in a scratch folder, read back through a second handle as another
// process would see it.
struct CuelineSettingsTest : ::testing::Test {
    // Has to stay declared before the defaults, whose initialiser uses it; members are built in
    // declaration order.
    ScratchFolder folder;
    UserDefaults defaults{folder / "config", "com.tovanely.Quillaro"};

    std::unique_ptr<CuelineSettings> make() { return std::make_unique<CuelineSettings>(defaults); }
    // A key that is not stored comes back as JSON null, so a missing value fails a comparison
    // instead of throwing.
    Json stored(const std::string& key) { return defaults.value(key).value_or(Json()); }
};

}  // namespace

TEST_F(CuelineSettingsTest, AnEmptyDomainGivesTheDefaultsAndWritesOnlyTheTargetDisplay) {
    // Planted so that the check further down can show that loading removes it.
    defaults.set(std::string(CuelineSettings::retiredKey), true);
    auto settings = make();
    settings->flush();
    EXPECT_EQ(settings->fontSize(), 60);
    EXPECT_EQ(settings->lineSpacing(), 1.4);
    EXPECT_EQ(settings->eyeLine(), 0.4);
    EXPECT_TRUE(settings->showEyeLine());
    EXPECT_EQ(settings->margin(), 64);
    EXPECT_EQ(settings->theme(), CuelineTheme::classic);
    EXPECT_EQ(settings->model(), SpeechModel::lowLatency);
    EXPECT_TRUE(settings->exclusiveDisplay());
    EXPECT_EQ(settings->aiWidth(), 400);
    EXPECT_EQ(settings->editorTextSize(), 19);
    EXPECT_TRUE(settings->cameraMirrored());
    EXPECT_TRUE(settings->cameraGuides());
    EXPECT_EQ(settings->lensMarker(), LensMarker(0.5, 0.32));
    EXPECT_FALSE(settings->targetDisplay());
    EXPECT_FALSE(settings->hasCustomColours());
    EXPECT_EQ(settings->recordingsFolder(), CuelineSettings::defaultRecordingsFolder());

    Json document = defaults.dictionary();
    // No chosen display is stored as -1, while the getter above reports it as an empty optional.
    EXPECT_EQ(document.value("targetDisplay", Json()), Json(-1));
    EXPECT_FALSE(document.contains(CuelineSettings::retiredKey));
    // Defaults that were merely read must not appear in the document, or they would look like
    // choices of the user.
    for (const char* key : {"fontSize", "theme", "celebrations", "cameraAdjustments", "colourPresets",
                            "recordingsFolder", "lensMarkerX"}) {
        EXPECT_FALSE(document.contains(key)) << key;
    }
}

TEST_F(CuelineSettingsTest, StoredValuesOutsideTheirFormFallBack) {
    struct Case {
        const char* key;
        Json value;
        std::function<void(const CuelineSettings&)> check;
    };
    // Numbers out of range are brought to the nearest limit, so a text size of 40 loads as 28 and
    // 10 as 15. Values of the wrong type or spelling give the default, and names are
    // case-sensitive: "Paper" is no theme. A display id must be a number that fits 32 unsigned
    // bits, so -7, the string "3" and 4294967296, which is 2 to the power 32, all mean no display.
    const std::vector<Case> cases{
        {"theme", "Paper", [](auto& s) { EXPECT_EQ(s.theme(), CuelineTheme::classic); }},
        {"theme", "amber", [](auto& s) { EXPECT_EQ(s.theme(), CuelineTheme::amber); }},
        {"cameraFraming", "Portrait", [](auto& s) { EXPECT_EQ(s.cameraFraming(), CameraFraming::landscape); }},
        {"editorTextSize", 40, [](auto& s) { EXPECT_EQ(s.editorTextSize(), 28); }},
        {"editorTextSize", 10, [](auto& s) { EXPECT_EQ(s.editorTextSize(), 15); }},
        {"lensMarkerX", 2.0, [](auto& s) { EXPECT_EQ(s.lensMarker().x, 1.0); }},
        {"lensMarkerY", -1, [](auto& s) { EXPECT_EQ(s.lensMarker().y, 0.0); }},
        {"cameraOffsetX", 3, [](auto& s) { EXPECT_EQ(s.cameraOffset().x, 1.0); }},
        {"targetDisplay", -1, [](auto& s) { EXPECT_FALSE(s.targetDisplay()); }},
        {"targetDisplay", -7, [](auto& s) { EXPECT_FALSE(s.targetDisplay()); }},
        {"targetDisplay", "3", [](auto& s) { EXPECT_FALSE(s.targetDisplay()); }},
        {"targetDisplay", 4294967296LL, [](auto& s) { EXPECT_FALSE(s.targetDisplay()); }},
        {"targetDisplay", 7, [](auto& s) { EXPECT_EQ(s.targetDisplay(), 7u); }},
        {"fontSize", "large", [](auto& s) { EXPECT_EQ(s.fontSize(), 60); }},
        {"showEyeLine", "no", [](auto& s) { EXPECT_TRUE(s.showEyeLine()); }},
        {"textColor", "red", [](auto& s) { EXPECT_FALSE(s.textColor()); }},
        {"textColor", "#FF000080", [](auto& s) { EXPECT_EQ(s.textColor(), RGBA::fromHex("#FF000080")); }},
        {"phoneCameraID", "not a uuid", [](auto& s) { EXPECT_FALSE(s.phoneCameraID()); }},
        {"cameraResolution", "big", [](auto& s) { EXPECT_FALSE(s.cameraResolution()); }},
        {"cameraResolution", "1280x720", [](auto& s) { EXPECT_EQ(s.cameraResolution(), (CameraResolution{1280, 720})); }},
        {"cameraFrameRate", 29.97, [](auto& s) { EXPECT_FALSE(s.cameraFrameRate()); }},
        {"recordingsFolder", "/nowhere/takes", [](auto& s) { EXPECT_EQ(s.recordingsFolder(), "/nowhere/takes"); }},
        {"model", "fast", [](auto& s) { EXPECT_EQ(s.model(), SpeechModel::lowLatency); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.value.dump());
        // The whole document is replaced by this single key, so nothing from the row before can
        // affect the result.
        defaults.update([&](Json& d) { d = Json::object({{c.key, c.value}}); });
        c.check(*make());
    }
}

TEST_F(CuelineSettingsTest, SettersWriteEveryTimeAndNotifyOnlyTheirOwnChange) {
    auto settings = make();
    int fontSizes = 0, themes = 0, palettes = 0;
    QObject::connect(settings.get(), &CuelineSettings::fontSizeChanged, [&] { ++fontSizes; });
    QObject::connect(settings.get(), &CuelineSettings::themeChanged, [&] { ++themes; });
    QObject::connect(settings.get(), &CuelineSettings::paletteChanged, [&] { ++palettes; });

    // 60 is already the value in force: it is still written, since the key was not stored yet, but
    // no signal is sent.
    settings->setFontSize(60);
    settings->flush();
    EXPECT_EQ(stored("fontSize"), Json(60.0));
    EXPECT_EQ(fontSizes, 0);

    settings->setFontSize(72);
    settings->setTheme(CuelineTheme::amber);
    // The repeated theme must not notify again, which is why both the theme and the palette
    // counters end at 1.
    settings->setTheme(CuelineTheme::amber);
    settings->flush();
    EXPECT_EQ(fontSizes, 1);
    EXPECT_EQ(themes, 1);
    EXPECT_EQ(palettes, 1);
    EXPECT_EQ(stored("fontSize"), Json(72.0));
    EXPECT_EQ(stored("theme"), Json("amber"));

    // Setters do not clamp; only loading does.
    settings->setEditorTextSize(40);
    // Alpha 0.5 is stored as a byte: 0.5 × 255 = 127.5, rounded up to 128, which is 80 in hex.
    settings->setTextColor(RGBA(1, 0, 0, 0.5));
    // One offset is kept under two keys, and both are written, even the zero.
    settings->setCameraOffset(FrameOffset(0.25, 0));
    settings->flush();
    EXPECT_EQ(stored("editorTextSize"), Json(40.0));
    EXPECT_EQ(stored("textColor"), Json("#FF000080"));
    EXPECT_EQ(stored("cameraOffsetX"), Json(0.25));
    EXPECT_EQ(stored("cameraOffsetY"), Json(0.0));
    // Clearing the colour removes its key instead of storing a null.
    settings->setTextColor(std::nullopt);
    settings->flush();
    EXPECT_FALSE(defaults.contains("textColor"));
    EXPECT_FALSE(settings->hasCustomColours());
}

TEST_F(CuelineSettingsTest, APhoneCameraAlwaysRecordsCameraAndSound) {
    auto settings = make();
    settings->setRecordingMode(RecordingMode::soundOnly);
    // The phone camera overrides only the effective mode. The chosen sound-only mode is kept
    // underneath and applies again once the phone is cleared.
    settings->setPhoneCameraID(Uuid::random());
    EXPECT_EQ(settings->effectiveRecordingMode(), RecordingMode::cameraAndSound);
    settings->setPhoneCameraID(std::nullopt);
    EXPECT_EQ(settings->effectiveRecordingMode(), RecordingMode::soundOnly);
}

TEST_F(CuelineSettingsTest, ACelebrationIsClaimedOnceAndTheLogWrittenEachTime) {
    auto settings = make();
    EXPECT_TRUE(settings->claim(Celebration::firstTake));
    // With the stored log gone, the second claim can be refused only from what the settings hold
    // in memory. The refused claim writes the log as well, so it is back after the flush.
    defaults.remove("celebrations");
    EXPECT_FALSE(settings->claim(Celebration::firstTake));
    settings->flush();
    EXPECT_EQ(stored("celebrations"), Json::array({"firstTake"}));
}

TEST_F(CuelineSettingsTest, APresetKeepsTheThemesColoursAndAnAutomaticMarker) {
    auto settings = make();
    settings->setTheme(CuelineTheme::paper);
    settings->saveColourPreset("Studio");
    ASSERT_EQ(settings->colourPresets().size(), 1u);
    const ColourPreset preset = settings->colourPresets()[0];
    EXPECT_EQ(preset.name, "Studio");
    // Colours are compared after quantising, because 0.35 need not survive as exactly the same
    // fraction.
    EXPECT_EQ(preset.text.quantised(), RGBA(0.35, 0.35, 0.35, 1).quantised());
    EXPECT_EQ(preset.highlight, RGBA(0, 0, 0, 1));
    // No marker colour was set, so the preset stores none; fixing the computed one would stop it
    // from adapting to later colours.
    EXPECT_FALSE(preset.marker);
    // A name of nothing but spaces saves no preset, so the count stays at 1.
    settings->saveColourPreset("   ");
    EXPECT_EQ(settings->colourPresets().size(), 1u);

    settings->flush();
    // A second object loaded from the same document must give equal presets, which checks the
    // whole round trip through JSON.
    auto reread = make();
    EXPECT_EQ(reread->colourPresets(), settings->colourPresets());
}

TEST_F(CuelineSettingsTest, StoredJsonReadsInAnyMemberOrderWithUnknownMembers) {
    // Members are deliberately out of order, and "gamut" and "future" are ones the reader does not
    // know. Neither may cause the preset to be dropped.
    const Json preset = {{"marker", nullptr},
                         {"highlight", {{"alpha", 1}, {"blue", 0}, {"green", 0}, {"red", 1}, {"gamut", "p3"}}},
                         {"future", {1, 2}},
                         {"name", "Late"},
                         {"text", {{"blue", 1}, {"red", 0}, {"green", 0}, {"alpha", 1}}},
                         {"id", "E621E1F8-C36C-495A-93FC-0C247A3E6E5F"}};
    defaults.set("colourPresets", Json::array({preset}));
    defaults.set("cameraAdjustments",
                 Json{{"cam", {{"savesCutout", true}, {"tilt", 3}, {"pictureDelay", 120}, {"rotation", 90}}}});
    auto settings = make();
    ASSERT_EQ(settings->colourPresets().size(), 1u);
    EXPECT_EQ(settings->colourPresets()[0].name, "Late");
    EXPECT_EQ(settings->colourPresets()[0].highlight, RGBA(1, 0, 0, 1));
    ASSERT_EQ(settings->cameraAdjustments().count("cam"), 1u);
    EXPECT_EQ(std::int64_t(settings->cameraAdjustments().at("cam").pictureDelay), 120);
    EXPECT_TRUE(settings->cameraAdjustments().at("cam").savesCutout);
}

TEST_F(CuelineSettingsTest, UndecodablePresetsReadAsEmptyAndStayStoredUntilReplaced) {
    // An array with one preset that lacks its id, which is enough to make the list unreadable.
    const Json broken = Json::array({{{"name", "no id"}}});
    defaults.set("colourPresets", broken);
    auto settings = make();
    settings->flush();
    EXPECT_TRUE(settings->colourPresets().empty());
    // Loading and flushing must leave the unreadable value untouched, so the user's data is not
    // wiped merely by starting up.
    EXPECT_EQ(stored("colourPresets"), broken);
}

TEST_F(CuelineSettingsTest, ManyQuickChangesEndAsTheLastAndKeepAnotherProcesssKeys) {
    // The other process is forked before the settings start their writer thread, and begins
    // writing its own keys when the pipe closes, while the settings change.
    int go[2];
    // The pipe serves as a starting gate: no byte is ever sent, and closing the write end is the
    // signal.
    ASSERT_EQ(::pipe(go), 0);
    // A forked child gets only the calling thread, and a lock held by any other thread would stay
    // locked in it for good. Forking therefore has to come before make().
    const pid_t other = ::fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        ::close(go[1]);
        // The child closed its own copy of the write end first; otherwise this read would never
        // see the end of the pipe. It blocks until the parent closes the last copy, then returns
        // without data.
        char byte;
        (void)!::read(go[0], &byte, 1);
        // The parent cannot see a failed expectation in the child, so errors travel back as the
        // exit status. Leaving through _exit keeps the child from running the test's destructors
        // and the rest of the test program.
        int status = 0;
        try {
            UserDefaults defaults{folder / "config", "com.tovanely.Quillaro"};
            for (int i = 0; i < 40; ++i) defaults.set("other" + std::to_string(i), i);
        } catch (...) {
            status = 1;
        }
        ::_exit(status);
    }
    ::close(go[0]);
    auto settings = make();
    ::close(go[1]);
    // These changes overlap the child's 40 writes. Values in between may be skipped on disk, but
    // the last one, 300, must arrive.
    for (int i = 1; i <= 300; ++i) settings->setFontSize(i);
    int status = 0;
    // Waiting first ensures that all the child's keys are written before the final flush, which
    // must then merge with them and not overwrite them.
    ASSERT_EQ(::waitpid(other, &status, 0), other);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    settings.reset();  // flushes
    const Json document = defaults.dictionary();
    EXPECT_EQ(document.value("fontSize", Json()), Json(300.0));
    for (int i = 0; i < 40; ++i) EXPECT_EQ(document.value("other" + std::to_string(i), Json()), Json(i)) << i;
}

TEST_F(CuelineSettingsTest, AMalformedDomainReadsAsTheDefaultsAndIsKeptAside) {
    // An object cut off before its closing brace, an array, a bare string and an empty file: two
    // do not parse as intended and two parse but are no object.
    for (const char* text : {"{\"fontSize\": 72, \"theme\": \"amber\"", "[72, \"amber\"]", "\"fontSize\"", ""}) {
        SCOPED_TRACE(text);
        // Starting from an empty folder each round lets the count of files kept aside be exactly 1
        // below.
        std::filesystem::remove_all(folder / "config");
        std::filesystem::create_directories(folder / "config");
        // The temporary stream is closed at the end of this statement, so the text is in the file
        // before the settings load it.
        std::ofstream(defaults.path()) << text;
        auto settings = make();
        EXPECT_EQ(settings->fontSize(), 60);
        EXPECT_EQ(settings->theme(), CuelineTheme::classic);
        settings->setFontSize(80);
        settings.reset();
        EXPECT_EQ(stored("fontSize"), Json(80.0));
        EXPECT_EQ(stored("targetDisplay"), Json(-1));
        int asides = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder / "config")) {
            // The comparison adds 1 for each file named after the document with the ".corrupt-"
            // suffix and 0 for others.
            asides += entry.path().filename().string().starts_with(defaults.path().filename().string() + ".corrupt-");
        }
        EXPECT_EQ(asides, 1);
    }
}

TEST_F(CuelineSettingsTest, TheDefaultRecordingsFolderIsTheVideosFolderWithTheStorageName) {
    // Home and configuration both point into the scratch folder, so a videos folder set up on the
    // host cannot influence the path.
    test::ScopedEnvironment env;
    env.set("HOME", (folder / "home").string());
    env.set("XDG_CONFIG_HOME", (folder / "home" / ".config").string());
    env.set(std::string(StorageFolder::infoKey), std::nullopt);
    EXPECT_EQ(CuelineSettings::defaultRecordingsFolder(), folder / "home" / "Videos" / "Quillaro");
}
