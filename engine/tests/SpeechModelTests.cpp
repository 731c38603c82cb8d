// The speech models' raw values and texts, the model folder's inventory, the installer and the
// download progress.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>

#include "SoundTestSupport.h"
#include "quillaro/engine/RecogniserConfig.h"
#include "quillaro/engine/SpeechModel.h"
#include "quillaro/engine/SpeechModelInstaller.h"
#include "quillaro/engine/SpeechModelProgress.h"
#include "quillaro/engine/SpeechModelStore.h"
#include "quillaro/platform/Error.h"

namespace quillaro {
namespace {

namespace fs = std::filesystem;

TEST(SpeechModel, RawValuesTitlesAndOrder) {
    const auto all = allCases<SpeechModel>();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], SpeechModel::lowLatency);
    EXPECT_EQ(all[1], SpeechModel::balanced);
    EXPECT_EQ(all[2], SpeechModel::accurate);
    const std::pair<SpeechModel, const char*> titles[] = {
        {SpeechModel::lowLatency, "Low latency"}, {SpeechModel::balanced, "Balanced"}, {SpeechModel::accurate, "Accurate"}};
    for (const auto& [model, text] : titles) {
        EXPECT_EQ(fromRawValue<SpeechModel>(rawValue(model)), model);
        EXPECT_EQ(title(model), text);
        // "<ms> ms · <model> · about <N> MB to install", with the size the installation copies.
        const std::regex form(R"((\d+) ms · .+ · about (\d+) MB to install)");
        std::smatch m;
        // Kept in a variable because the match holds iterators into this string and is read after
        // the matching.
        const auto d = detail(model);
        ASSERT_TRUE(std::regex_match(d, m, form)) << d;
        // Megabytes are decimal and rounded to the nearest: 226,400,000 bytes would have to read
        // "226".
        EXPECT_EQ(std::stoll(m[2]), std::llround(static_cast<double>(approximateDownloadBytes(model)) / 1e6));
    }
    // Raw values are matched exactly: neither a title such as "Balanced" nor a spelling with other
    // capitals is accepted.
    for (const char* raw : {"", "Balanced", "lowlatency", "fast"}) {
        EXPECT_FALSE(fromRawValue<SpeechModel>(raw).has_value()) << raw;
    }
    EXPECT_EQ(asset(SpeechModel::balanced).marker, "script_general");
}

TEST(ModelDownloadProgress, FractionAndSummary) {
    struct Case {
        std::int64_t bytes, expected;
        double fraction;
        const char* summary;
    };
    // Without a positive expected size the fraction stays 0 and the summary leaves out the total.
    // Halves round up, so 12.5 reads as 13. More bytes than expected hold the fraction at 1.0,
    // while the summary still shows the real 300 MB.
    const Case cases[] = {
        {12'400'000, 0, 0.0, "12 MB downloaded"},
        {12'400'000, 226'000'000, 12.4 / 226, "12 MB of about 226 MB"},
        {12'500'000, 226'000'000, 12.5 / 226, "13 MB of about 226 MB"},
        {300'000'000, 226'000'000, 1.0, "300 MB of about 226 MB"},
        {5, -1, 0.0, "0 MB downloaded"},
    };
    for (const auto& c : cases) {
        const ModelDownloadProgress p{c.bytes, c.expected};
        EXPECT_DOUBLE_EQ(p.fraction(), c.fraction);
        EXPECT_EQ(p.summary(), c.summary);
    }
}

// Points the model folder at a fresh scratch folder for each test.
struct ModelFolderFixture : ::testing::Test {
    void SetUp() override {
        // Named after the running test, so tests don't find each other's models.
        data = test::scratch(::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Copied into a string, since the pointer from getenv may not survive the setenv below. An
        // empty optional means the variable was unset, which differs from being set to nothing.
        saved = std::getenv("XDG_DATA_HOME") ? std::optional<std::string>(std::getenv("XDG_DATA_HOME")) : std::nullopt;
        ::setenv("XDG_DATA_HOME", data.c_str(), 1);
        models = data / "Quillaro" / "Speech Models";
    }
    // The environment belongs to the whole process, so the old value has to be put back, or the
    // variable removed if there was none, before other tests run.
    void TearDown() override {
        if (saved) {
            ::setenv("XDG_DATA_HOME", saved->c_str(), 1);
        } else {
            ::unsetenv("XDG_DATA_HOME");
        }
    }
    // Fills the file with one repeated letter, as these tests look only at names and sizes;
    // missing parent folders are created first.
    static void writeBytes(const fs::path& file, std::size_t bytes) {
        fs::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary);
        const std::string block(bytes, 'x');
        out.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
    fs::path data, models;
    std::optional<std::string> saved;
};

TEST_F(ModelFolderFixture, AnAbsentOrEmptyFolderHasNoModels) {
    EXPECT_EQ(ModelStore::modelsDirectory(), models);
    EXPECT_TRUE(ModelInventory::installedEncoders().empty());
    // From here on the folder exists but is empty, which must give the same answer as no folder at
    // all.
    fs::create_directories(models);
    for (const auto model : allCases<SpeechModel>()) {
        EXPECT_EQ(ModelInventory::state(model), ModelInstallState{ModelInstallState::Missing{}}) << rawValue(model);
        EXPECT_FALSE(ModelInventory::location(model).has_value());
    }
    EXPECT_TRUE(DiskSpace::availableBytes().has_value()) << "asked at the nearest existing folder";
}

TEST_F(ModelFolderFixture, InstallingCopiesThePackagedModelAndTheCheckReadsTheRealFolder) {
    // Copies from the packaged source itself, so the model has to be present on the machine that
    // runs this test.
    const auto folder = SpeechModelInstaller::install(RecogniserConfig::of(SpeechModel::lowLatency), models,
                                                      SpeechModelInstaller::packagedSource());
    EXPECT_EQ(folder, models / "en-us-script_narrow.psmodel");
    EXPECT_EQ(ModelInventory::state(SpeechModel::lowLatency),
              ModelInstallState{ModelInstallState::Installed{ModelStore::size(folder)}});
    // The size shown to the user before installing may fall short of what is copied, but must not
    // exceed it.
    EXPECT_GE(ModelStore::size(folder), approximateDownloadBytes(SpeechModel::lowLatency));
    EXPECT_EQ(ModelInventory::state(SpeechModel::balanced), ModelInstallState{ModelInstallState::Missing{}});
    // The location is the folder that holds the models, not the model's own folder that install
    // returns.
    EXPECT_EQ(ModelInventory::location(SpeechModel::lowLatency), models);

    // Half a dictionary, as an interrupted copy leaves it: partial, and the next install mends it.
    fs::resize_file(folder / "words.dict", 1000);
    // A second kind of damage: one file is now too short and one is absent, and the next install
    // has to notice both.
    fs::remove(folder / "acoustic" / "means");
    EXPECT_TRUE(std::holds_alternative<ModelInstallState::Partial>(ModelInventory::state(SpeechModel::lowLatency).value));
    // This file is left whole, so its write time tells whether the repair copied it again.
    const auto untouched = fs::last_write_time(folder / "acoustic" / "mdef");
    SpeechModelInstaller::install(RecogniserConfig::of(SpeechModel::lowLatency), models,
                                  SpeechModelInstaller::packagedSource());
    EXPECT_TRUE(ModelInventory::state(SpeechModel::lowLatency).isInstalled());
    EXPECT_EQ(fs::last_write_time(folder / "acoustic" / "mdef"), untouched) << "complete files are not copied again";
}

TEST_F(ModelFolderFixture, ModelsAreJudgedApartAndHiddenFilesDoNotCount) {
    writeBytes(models / "en-us-script_general.psmodel" / "words.dict", 64 * 1024);
    // Sixteen times the size of the dictionary beside it. If hidden files counted, the partial
    // size below would be 1,114,112 bytes instead of 65,536.
    writeBytes(models / "en-us-script_general.psmodel" / ".cache", 1 << 20);
    writeBytes(models / "en-us-wide_general.psmodel" / "words.dict", 8 * 1024);
    writeBytes(models / ".hidden.psmodel" / "words.dict", 4096);
    const auto entries = ModelInventory::installedEncoders();
    // Two of the three folders: the one whose name starts with a dot is not an entry.
    ASSERT_EQ(entries.size(), 2u);
    // A partial state carries the bytes found so far, for this model's folder alone.
    EXPECT_EQ(ModelInventory::state(SpeechModel::balanced), ModelInstallState{ModelInstallState::Partial{64 * 1024}});
    EXPECT_EQ(ModelInventory::state(SpeechModel::accurate), ModelInstallState{ModelInstallState::Partial{8 * 1024}});
    EXPECT_EQ(ModelInventory::state(SpeechModel::lowLatency), ModelInstallState{ModelInstallState::Missing{}});
}

TEST_F(ModelFolderFixture, AMissingSourceFailsWithTheUsersText) {
    // Caught by hand instead of with EXPECT_THROW, because the message itself is checked.
    try {
        SpeechModelInstaller::install(RecogniserConfig::of(SpeechModel::balanced), models, data / "no-source");
        FAIL() << "installed from nothing";
    } catch (const Error& e) {
        EXPECT_NE(e.userMessage().find("pocketsphinx-en-us"), std::string::npos);
    }
    // The failed install must not leave a folder behind that would be listed as a model.
    EXPECT_TRUE(ModelInventory::installedEncoders().empty());
}

}  // namespace
}  // namespace quillaro
