// The fake phone found by browsing, in the network namespace that the link transport's
// in-network-namespace makes: it advertises both services under its identifier, pairs over the
// found pairing service and serves the paired one. Nothing here reaches a real network.

#include <cstdlib>

#include "../ComputerSide.h"
#include "../FakePhoneProcess.h"
#include "quillaro/link-transport/LinkBrowser.h"
#include "quillaro/link-transport/LinkConnectionError.h"

namespace quillaro {
namespace {

struct FakePhoneDiscovery : ::testing::Test {
    void SetUp() override {
        if (const char* reason = std::getenv("QUILLARO_DISCOVERY_SKIP")) GTEST_SKIP() << reason;
        if (!std::getenv("QUILLARO_IN_NAMESPACE")) GTEST_SKIP() << "not inside its own network namespace";
    }
};

QCoro::Task<> keepNewest(AsyncStream<std::vector<NearbyDevice>> lists, std::shared_ptr<std::vector<NearbyDevice>> newest) {
    while (auto list = co_await lists.next()) *newest = std::move(*list);
}

// The first device a browser of the type lists, once it lists one.
std::optional<NearbyDevice> found(const char* type) {
    LinkBrowser browser(type);
    auto newest = std::make_shared<std::vector<NearbyDevice>>();
    auto reading = keepNewest(browser.devices(), newest);
    browser.start();
    const bool listed = test::waitUntil([&] { return !newest->empty(); });
    browser.cancel();
    test::run(std::move(reading));
    if (!listed) return std::nullopt;
    return newest->front();
}

TEST_F(FakePhoneDiscovery, PairsWithAFoundPhoneAndReachesItPaired) {
    // Inside the namespace it listens on every one of the namespace's interfaces.
    test::FakePhoneProcess phone({"--advertise", "--listen", "0.0.0.0", "--name", "Found iPhone"});
    const auto pairable = found(LinkService::pairing);
    ASSERT_TRUE(pairable);
    EXPECT_EQ(pairable->name, "Found iPhone");

    test::Pairing pairing(test::startedConnection(pairable->endpoint, LinkParameters::pairing()));
    const auto peer = pairing.accept();
    EXPECT_EQ(peer.id, pairable->deviceID);
    ASSERT_TRUE(phone.waitForLine("paired", 1));

    const auto camera = found(LinkService::paired);
    ASSERT_TRUE(camera);
    EXPECT_EQ(camera->deviceID, peer.id);
    // The pairing moved the paired service to a new port; until the daemons have heard the old
    // one withdrawn, resolving may still give the old port, and the computer tries again.
    std::shared_ptr<LinkConnection> connection;
    ASSERT_TRUE(test::waitUntil([&] {
        try {
            connection = test::startedConnection(camera->endpoint, LinkParameters::client(test::computer, peer.key));
        } catch (const LinkTransportError&) {
        }
        return connection != nullptr;
    }));
    test::Link link(connection);
    EXPECT_EQ(link.hello.deviceID, peer.id);
    EXPECT_EQ(link.reports.size(), 3u);
}

}  // namespace
}  // namespace quillaro
