/*
 * Checks the list of paired peers as a plain value and then its storage in the keyring. Adding and
 * removing return a new list and leave the old one alone; the store writes a list as JSON under
 * its service name and reads it back. SecretTool looks at the same keyring item without going
 * through the store, so the tests can see what was really written, plant a damaged item and clean
 * up afterwards.
 */
#include "quillaro/link/PairedPeers.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unordered_set>

#include <gtest/gtest.h>

#include "SecretTool.h"

namespace quillaro {
namespace {

using test::SecretTool;

const Uuid a = *Uuid::parse("6BA7B810-9DAD-11D1-80B4-00C04FD430C8");
const Uuid b = *Uuid::parse("0E984725-C51C-4BF4-9960-E1C80E27ABA0");
const Uuid c = *Uuid::parse("1F6E0C1A-2B3C-4D5E-8F90-A1B2C3D4E5F6");

// The key is one byte repeated 32 times, so a test can tell two keys apart by keyByte alone. The
// default time has a fraction, so a loss of precision would show.
PairedPeer peer(const Uuid& id, const std::string& name, std::uint8_t keyByte = 1, double at = 700000000.5) {
    return {id, name, SymmetricKey(Bytes(32, keyByte)), json::dateFromReferenceSeconds(at)};
}

// Reduces a list to its names in order, which makes duplicates and positions easy to compare.
std::vector<std::string> names(const PairedPeers& peers) {
    std::vector<std::string> out;
    for (const auto& p : peers.all) out.push_back(p.name);
    return out;
}

TEST(PairedPeers, AddingRemovingAndLookup) {
    // Holds the id a twice on purpose: lookup, adding and removing each have to deal with
    // duplicates.
    const PairedPeers three({peer(a, "one"), peer(b, "two"), peer(a, "one again"), peer(c, "three")});
    struct Case {
        const char* name;
        PairedPeers result;
        std::vector<std::string> names;
    };
    // Adding drops each entry with the same id and then appends: one, two, one again, three
    // becomes two, three, renamed. The position of a replaced peer is therefore not kept.
    const std::vector<Case> cases = {
        {"adding to an empty list", PairedPeers().adding(peer(a, "new")), {"new"}},
        {"adding a new id appends", PairedPeers({peer(a, "one")}).adding(peer(b, "two")), {"one", "two"}},
        {"adding a known id replaces it at the end", three.adding(peer(a, "renamed", 9)), {"two", "three", "renamed"}},
        {"removing drops every entry of the id", three.removing(a), {"two", "three"}},
        {"removing an unknown id", three.removing(Uuid::random()), {"one", "two", "one again", "three"}},
        {"removing from an empty list", PairedPeers().removing(a), {}},
    };
    for (const auto& c : cases) EXPECT_EQ(names(c.result), c.names) << c.name;
    EXPECT_EQ(three.removing(Uuid::random()), three);
    // The names alone wouldn't show that the key was replaced along with the name.
    EXPECT_EQ(three.adding(peer(a, "renamed", 9)).all.back().key, SymmetricKey(Bytes(32, 9)));
    EXPECT_EQ(names(three), (std::vector<std::string>{"one", "two", "one again", "three"})) << "the list is unchanged";

    EXPECT_EQ(three.peer(a)->name, "one") << "the first entry";
    EXPECT_EQ(three.peer(c)->name, "three");
    EXPECT_EQ(three.peer(Uuid::random()), std::nullopt);
    EXPECT_EQ(PairedPeers().peer(a), std::nullopt);

    const PairedPeers ab({peer(a, "one"), peer(b, "two")});
    const PairedPeers ba({peer(b, "two"), peer(a, "one")});
    EXPECT_NE(ab, ba);
    // Order counts in equality, so ab and ba are two members, while the second ab merges with the
    // first.
    std::unordered_set<PairedPeers> set{ab, ab, ba};
    EXPECT_EQ(set.size(), 2u);
}

TEST(PairedPeers, JsonFormAndDecodingFailures) {
    // Bytes of 0xFB give base64 with both + and /: three of them become "+/v7". The second entry
    // thus covers the characters outside letters and digits.
    const PairedPeers list({peer(a, "Ana’s iPhone"), peer(b, "two", 0xFB, 12.25)});
    const Json json = list.toJson();
    EXPECT_EQ(json::dump(json["all"][1]),
              R"({"id":"0E984725-C51C-4BF4-9960-E1C80E27ABA0","name":"two","key":")" +
                  json::base64(Bytes(32, 0xFB)).get<std::string>() + R"(","pairedAt":12.25})");
    EXPECT_EQ(PairedPeers::fromJson(json), list);
    // Unknown keys are ignored in the list and in an entry, so data with added fields still reads.
    Json extra = json;
    extra["version"] = 2;
    extra["all"][0]["colour"] = "red";
    EXPECT_EQ(PairedPeers::fromJson(extra), list);

    // Breaks only the second entry. The whole list must then fail, rather than being read without
    // that entry.
    const auto without = [&](const char* key) {
        Json broken = json;
        broken["all"][1].erase(key);
        return broken;
    };
    const Json bad[] = {without("id"), without("name"), without("key"), without("pairedAt"), json::parse("{}"),
                        json::parse(R"({"all":{}})"), json::parse(R"({"all":[{"id":"x","name":"n","key":"","pairedAt":1}]})")};
    for (const auto& broken : bad) EXPECT_THROW(PairedPeers::fromJson(broken), JsonError) << json::dump(broken);
}

// Each test has its own service: the tests run in parallel against one keyring daemon.
class PairedPeerStoreTest : public ::testing::Test {
protected:
    // Runs after a failed assertion as well. Both names are cleared because saving over an
    // unreadable item leaves a copy under the second one.
    void TearDown() override {
        SecretTool::clear(service);
        SecretTool::clear(service + ".unreadable");
    }
    // Must be declared before store, which is initialised from it; members are built in the order
    // of their declaration.
    const std::string service = "com.tovanely.Quillaro.test." + Uuid::random().text() + ".link.peers";
    PairedPeerStore store{service};
};

// Every file under the test's XDG folders and the home's data and configuration folders (not its
// compiler cache), looked at for the given bytes.
bool anyFileHolds(const std::string& needle) {
    // Folders whose variable isn't set are left out of the search.
    std::vector<std::filesystem::path> roots;
    for (const char* variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        if (const char* value = std::getenv(variable)) roots.emplace_back(value);
    }
    if (const char* home = std::getenv("HOME")) {
        for (const char* sub : {".local/share", ".config"}) roots.push_back(std::filesystem::path(home) / sub);
    }
    for (const auto& root : roots) {
        std::error_code error;
        // The error_code overloads keep a missing folder from throwing: the iterator then equals
        // the end and the loop is skipped. Each root starts with a fresh error, so one failing
        // folder doesn't stop the others.
        for (auto it = std::filesystem::recursive_directory_iterator(
                 root, std::filesystem::directory_options::skip_permission_denied, error);
             !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
            // Skips whatever isn't a regular file and files above 16 MiB (16 << 20 bytes), since
            // each one is read into memory whole. If the size can't be read, file_size returns the
            // largest value, so that file is skipped too.
            if (!it->is_regular_file(error) || it->file_size(error) > (16u << 20)) continue;
            std::ifstream in(it->path(), std::ios::binary);
            std::stringstream content;
            content << in.rdbuf();
            if (content.str().find(needle) != std::string::npos) return true;
        }
    }
    return false;
}

TEST_F(PairedPeerStoreTest, StoresCompactJsonInTheKeyringAndNowhereElse) {
    // A service without an item reads as an empty list and not as an error.
    EXPECT_EQ(store.load(), PairedPeers());
    // Varied bytes instead of the repeated one used elsewhere, because the files are searched for
    // this key and a uniform run could turn up in an unrelated file.
    const Bytes secret{0x3C, 0x9A, 0x51, 0x07, 0xE2, 0x88, 0x14, 0x6B, 0xD0, 0x2F, 0x75, 0xA9, 0x3E, 0xC1, 0x58, 0x96,
                       0x0D, 0xB4, 0x62, 0xF7, 0x1A, 0x8C, 0x45, 0xE9, 0x33, 0x70, 0xAB, 0x06, 0xDE, 0x91, 0x24, 0x5F};
    const PairedPeer ana{a, "Ana’s iPhone", SymmetricKey(secret), json::dateFromReferenceSeconds(787654321.125)};
    const PairedPeers list = PairedPeers().adding(ana);
    store.save(list);

    const auto stored = SecretTool::lookup(service);
    ASSERT_TRUE(stored);
    // Parsing and dumping again would remove any spaces, so equal texts mean that none were
    // stored.
    EXPECT_EQ(*stored, json::dump(json::parse(*stored))) << "compact";
    const Json read = json::parse(*stored);
    const Json& entry = read["all"].at(0);
    EXPECT_EQ(entry["id"], a.text());
    // 32 bytes fill 11 groups of three, the last one padded, and each group takes four characters:
    // 44.
    EXPECT_EQ(entry["key"].get<std::string>().size(), 44u);
    EXPECT_TRUE(entry["pairedAt"].is_number());
    // The fraction .125 is exact in binary, so an exact comparison is justified.
    EXPECT_EQ(entry["pairedAt"].get<double>(), 787654321.125);
    EXPECT_EQ(store.load(), list);
    EXPECT_EQ(PairedPeerStore(service).load(), list) << "another store of the service reads the same";

    // The key is looked for in both forms, as the stored base64 text and as raw bytes.
    const std::string base64 = entry["key"].get<std::string>();
    EXPECT_FALSE(anyFileHolds(base64));
    EXPECT_FALSE(anyFileHolds(std::string(secret.begin(), secret.end())));

    store.save(list.removing(a));
    EXPECT_EQ(SecretTool::count(service), 0) << "an empty list removes the item";
    EXPECT_EQ(store.load(), PairedPeers());
}

TEST_F(PairedPeerStoreTest, AnUnreadableItemReadsEmptyAndSurvivesTheNextSave) {
    // Valid JSON, but the entry has no key and no pairing time, so decoding the list fails. load()
    // has to turn that into an empty list instead of passing on the error.
    const std::string unreadable = R"({"all":[{"id":"6BA7B810-9DAD-11D1-80B4-00C04FD430C8","name":"old"}]})";
    ASSERT_TRUE(SecretTool::store(service, unreadable));
    EXPECT_EQ(store.load(), PairedPeers());

    // load() gives an empty list here, so the save replaces the damaged item with just the new
    // peer. The old text must then be found unchanged under the ".unreadable" name, or the earlier
    // pairing data would be lost.
    const PairedPeers fresh = store.load().adding(peer(b, "new"));
    store.save(fresh);
    EXPECT_EQ(store.load(), fresh);
    EXPECT_EQ(SecretTool::lookup(service + ".unreadable"), unreadable);

    // A readable item is replaced without a copy.
    SecretTool::clear(service + ".unreadable");
    // The item now holds a list that reads properly, so the copy cleared above must not come back.
    store.save(fresh.adding(peer(c, "third")));
    EXPECT_EQ(SecretTool::count(service + ".unreadable"), 0);
    EXPECT_EQ(names(store.load()), (std::vector<std::string>{"new", "third"}));
}

}  // namespace
}  // namespace quillaro
