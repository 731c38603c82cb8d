#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "VersionTestSupport.h"
#include "quillaro/library/ScriptIdentity.h"
#include "quillaro/library/VersionStore.h"

namespace quillaro {
namespace {

const std::string writer = std::string(QUILLARO_BINARY_DIR) + "/bin/quillaro-version-writer";

// Two processes saving and listing one script's history at the same time keep every version,
// each under its own name with its own label and text. With their clocks standing still they
// meet in the same millisecond on almost every save.
TEST(VersionProcesses, TwoWritersOnOneScriptKeepEveryVersion) {
    constexpr int count = 30;
    for (const std::vector<std::string>& clock : {std::vector<std::string>{"1700000000000"},
                                                 std::vector<std::string>{}}) {
        const auto storage = testing::freshFolder();
        const auto script = storage / "Scripts" / "Shared.txt";
        testing::writeFile(script, "shared");
        const VersionStore store{storage / ".versions"};
        const auto identity = ScriptIdentity::identifier(script);

        auto args = [&](const std::string& name) {
            std::vector<std::string> a{writer, store.root.string(), script.string(), name,
                                       std::to_string(count)};
            a.insert(a.end(), clock.begin(), clock.end());
            return a;
        };
        testing::Child a(args("A")), b(args("B"));
        a.send("go");
        b.send("go");
        EXPECT_EQ(a.readLine(), "done");
        EXPECT_EQ(b.readLine(), "done");
        ASSERT_EQ(a.finish(), 0);
        ASSERT_EQ(b.finish(), 0);

        const auto versions = store.versions(script);
        ASSERT_EQ(versions.size(), 2u * count);
        std::set<std::string> labels, ids;
        for (const auto& v : versions) {
            labels.insert(v.label);
            ids.insert(v.id);
            EXPECT_EQ(store.read(v, script), v.label + " of " + std::to_string(count)) << v.id;
            EXPECT_EQ(v.words, 4);
        }
        for (const char* name : {"A", "B"}) {
            for (int i = 0; i < count; ++i) EXPECT_TRUE(labels.count(name + (" " + std::to_string(i))));
        }
        EXPECT_EQ(ids.size(), 2u * count);
        // Nothing but the versions in the folder, and a row for each of them.
        std::size_t files = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(store.root / identity)) ++files;
        EXPECT_EQ(files, 2u * count);
        EXPECT_EQ(testing::sqlite3(storage / "library.sqlite", "SELECT count(*) FROM versions;"),
                  std::to_string(2 * count));
    }
}

// Two processes versioning scripts that have no identity yet, each for the first time, at the same
// moment: both mint an identity, only the first is set, and both versions land under it.
TEST(VersionProcesses, FirstVersionsOfAnUntaggedScriptFromTwoProcessesShareOneIdentity) {
    constexpr int scripts = 16;
    const auto storage = testing::freshFolder();
    const VersionStore store{storage / ".versions"};
    std::vector<std::filesystem::path> files;
    std::vector<std::unique_ptr<testing::Child>> writers;
    for (int i = 0; i < scripts; ++i) {
        files.push_back(storage / "Scripts" / ("Untagged " + std::to_string(i) + ".txt"));
        testing::writeFile(files.back(), "text");
        for (const char* name : {"A", "B"}) {
            writers.push_back(std::make_unique<testing::Child>(
                std::vector<std::string>{writer, store.root.string(), files.back().string(), name, "1"}));
        }
    }
    for (auto& w : writers) w->send("go");
    for (auto& w : writers) {
        EXPECT_EQ(w->readLine(), "done");
        EXPECT_EQ(w->finish(), 0);
    }
    std::set<std::string> identities;
    for (const auto& file : files) {
        const auto identity = ScriptIdentity::existing(file);
        ASSERT_TRUE(identity) << file;
        identities.insert(*identity);
        std::set<std::string> labels;
        for (const auto& v : store.versions(file)) labels.insert(v.label);
        EXPECT_EQ(labels, (std::set<std::string>{"A 0", "B 0"})) << file;
    }
    EXPECT_EQ(identities.size(), static_cast<std::size_t>(scripts));
    // No version folder under an identity that no file carries.
    std::size_t folders = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(store.root)) ++folders;
    EXPECT_EQ(folders, static_cast<std::size_t>(scripts));
}

}  // namespace
}  // namespace quillaro
