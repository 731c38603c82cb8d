// The iPhone tab and the phone link against a real Avahi daemon, in the network namespace that
// the link transport's in-network-namespace makes: the advertising fake phone shows up once the
// tab is shown, pairs, and is connected. Nothing here reaches a real network.

#include <cstdlib>

#include <QApplication>

#include "FakePhoneProcess.h"
#include "LinkTestSupport.h"
#include "ScratchFolder.h"
#include "SecretTool.h"
#include "quillaro/display/CuelineSettings.h"
#include "quillaro/phone/PhoneLink.h"
#include "quillaro/phone/PhoneSettingsTab.h"
#include "quillaro/platform/UserDefaults.h"

namespace quillaro {
namespace {

struct PhoneLinkDiscovery : ::testing::Test {
    void SetUp() override {
        if (const char* reason = std::getenv("QUILLARO_DISCOVERY_SKIP")) GTEST_SKIP() << reason;
        if (!std::getenv("QUILLARO_IN_NAMESPACE")) GTEST_SKIP() << "not inside its own network namespace";
    }
};

TEST_F(PhoneLinkDiscovery, ShowingTheTabFindsTheAdvertisingPhoneWhichOncePairedIsConnected) {
    const std::string prefix = "com.tovanely.QuillaroTest.discovery" + std::to_string(::getpid());
    test::FakePhoneProcess phone({"--advertise", "--listen", "0.0.0.0", "--name", "Found iPhone"});
    PhoneLink::Services services;
    services.keyringPrefix = prefix;
    services.name = "Test computer";
    PhoneLink link(std::move(services));
    test::ScratchFolder folder;
    UserDefaults defaults(folder / "config", std::string(UserDefaults::standardDomain));
    CuelineSettings settings(defaults);
    PhoneSettingsTab tab(link, settings);
    tab.show();
    ASSERT_TRUE(link.isStarted());

    ASSERT_TRUE(test::waitUntil([&] { return link.pairable().size() == 1; }, std::chrono::seconds(30)));
    EXPECT_EQ(link.pairable().front().name, "Found iPhone");
    bool paired = false;
    [](PhoneLink& l, NearbyDevice device, bool& done) -> QCoro::Task<> {
        co_await l.pair(std::move(device));
        done = true;
    }(link, link.pairable().front(), paired);
    ASSERT_TRUE(test::waitUntil([&] { return std::holds_alternative<pairing::Confirming>(link.pairing()); }));
    link.channel()->decide(true);
    ASSERT_TRUE(test::waitUntil([&] { return paired; }));
    ASSERT_EQ(link.pairing(), PhoneLinkPairing(pairing::Paired{"Found iPhone"}));

    // The phone moves its paired service to the new key's listener; the browser's next list
    // brings the connection.
    ASSERT_TRUE(test::waitUntil([&] { return link.connection() != nullptr; }, std::chrono::seconds(60)));
    EXPECT_EQ(link.connectedPeer()->name, "Found iPhone");
    for (const char* item : {".link.id", ".link.peers"}) test::SecretTool::clear(prefix + item);
}

}  // namespace
}  // namespace quillaro

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
