/*
 * Checks LinkStore from both sides: values go in or come out through the store, and SecretTool
 * looks at the stored items directly. Item names are a prefix plus a fixed ending. A second
 * LinkStore on the same prefix shows that values come from storage and not from the first object's
 * memory.
 */
#include "quillaro/link-transport/LinkStore.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include "SecretTool.h"
#include "quillaro/platform/Json.h"

namespace quillaro {
namespace {

using test::SecretTool;

// Each test has prefixes of its own: CTest runs the cases of this program side by side.
struct LinkStoreTest : ::testing::Test {
    std::string prefix = "com.tovanely.QuillaroTest" + std::to_string(getpid()) + "." +
                         ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Built from prefix, so it must be declared after it.
    LinkStore store{prefix};

    void TearDown() override {
        // Runs even when an ASSERT ended the test early, so no items stay behind.
        for (const char* item : {".link.id", ".link.peers", ".link.peers.unreadable"}) SecretTool::clear(prefix + item);
    }
};

TEST_F(LinkStoreTest, MakesTheDeviceIdentifierOnceAndKeepsIt) {
    const Uuid first = store.deviceID();
    EXPECT_EQ(SecretTool::lookup(prefix + ".link.id"), first.text());
    EXPECT_EQ(store.deviceID(), first);
    EXPECT_EQ(LinkStore(prefix).deviceID(), first);
}

TEST_F(LinkStoreTest, ReplacesAnIdentityThatIsNoUuid) {
    ASSERT_TRUE(SecretTool::store(prefix + ".link.id", "not an identifier"));
    const Uuid made = store.deviceID();
    EXPECT_EQ(SecretTool::lookup(prefix + ".link.id"), made.text());
}

TEST_F(LinkStoreTest, PeersReadEmptyWhenMissingOrDamaged) {
    EXPECT_TRUE(store.peers().all.empty());
    // Valid JSON of the wrong shape: "all" is a number where a list belongs.
    ASSERT_TRUE(SecretTool::store(prefix + ".link.peers", "{\"all\": 3}"));
    EXPECT_TRUE(store.peers().all.empty());
}

TEST_F(LinkStoreTest, SavesThePeersAsJsonAndAnEmptyListRemovesThem) {
    const Uuid id = *Uuid::parse("0E984725-C51C-4BF4-9960-E1C80E27ABA0");
    const PairedPeer peer{id, "Ana’s iPhone", SymmetricKey(Bytes(32, 9)), json::dateFromSeconds1970(1.7e9)};
    store.save(PairedPeers({peer}));

    const auto stored = SecretTool::lookup(prefix + ".link.peers");
    ASSERT_TRUE(stored);
    const Json item = Json::parse(*stored);
    ASSERT_EQ(item.at("all").size(), 1u);
    const Json& entry = item.at("all").at(0);
    EXPECT_EQ(entry.at("id"), id.text());
    EXPECT_EQ(entry.at("name"), "Ana’s iPhone");
    EXPECT_EQ(entry.at("key"), "CQkJCQkJCQkJCQkJCQkJCQkJCQkJCQkJCQkJCQkJCQk=");
    // The stored time counts from a point 978'307'200 s after the 1970 epoch, so 1.7e9 is saved as
    // 721'692'800.
    EXPECT_DOUBLE_EQ(entry.at("pairedAt").get<double>(), 1.7e9 - 978'307'200);
    EXPECT_EQ(LinkStore(prefix).peers(), PairedPeers({peer}));

    store.save(PairedPeers());
    // Saving an empty list must delete the item, not store an empty one.
    EXPECT_FALSE(SecretTool::lookup(prefix + ".link.peers").has_value());
    EXPECT_TRUE(store.peers().all.empty());
}

}  // namespace
}  // namespace quillaro
