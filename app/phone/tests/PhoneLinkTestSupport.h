#pragma once

// The phone link store in tests: the test keyring under a prefix of the test's own, the network
// as the test decides it (fake browsing and a loopback resolver), the link's timer and the path
// watch's timeline moved by hand, and fake phones in their own processes over loopback TLS.

#include <unistd.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ComputerSide.h"
#include "FakeBrowsing.h"
#include "KeyringStall.h"
#include "SecretTool.h"
#include "quillaro/engine/Timeline.h"
#include "quillaro/kit/KeyringCall.h"
#include "quillaro/phone/PhoneLink.h"
#include "quillaro/platform/SecretService.h"

namespace quillaro::test {

// Interfaces as the test describes them: "lo" reaches the fake phones and is another network;
// an "enx…" interface without addresses is a cable that does not exist, so it reaches nothing.
struct LinkInterfaces final : NetworkInterfaces {
    bool isWiFi(const std::string&) const override { return false; }
    std::optional<std::vector<Address>> addresses() const override {
        return std::vector<Address>{{"lo", std::array<std::uint8_t, 4>{127, 0, 0, 1}}};
    }
};

inline const LinkInterface loopback{"lo", 1, false};
inline const LinkInterface deadCable{"enxcable0", 7, false};
inline const LinkInterface otherDeadCable{"enxcable1", 8, false};

// Counts the connections the store hands its preview.
struct CountingPreview final : PhoneLinkPreview {
    std::vector<std::shared_ptr<LinkConnection>> played;
    QCoro::Task<> play(std::shared_ptr<LinkConnection> connection) override {
        played.push_back(std::move(connection));
        co_return;
    }
};

// A fake phone paired with test::computer and reached through its advertised name.
struct PairedPhone {
    std::string name;
    FakePhoneProcess process;
    PairedPeer peer;
    std::uint16_t port = 0;

    explicit PairedPhone(std::string n)
        : name(std::move(n)), process({"--name", name}), peer(pair(process)),
          port(portOf(process.waitForLine("paired", 1))) {}

    BrowseSource::Result seenOn(const LinkInterface& interface) const {
        return FakeBrowsing::seen(name, LinkService::paired, interface, peer.id.text());
    }
};

// Returns once the keyring calls the store has asked for so far have ended: they run in order.
inline void keyringSettled() { keyringCall([] {}).waitForFinished(); }

// Keyring items of this test alone: CTest runs the cases side by side.
inline std::string keyringPrefix() {
    static int made = 0;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return "com.tovanely.QuillaroTest" + std::to_string(::getpid()) + "." +
           (info ? std::string(info->name()) : "view" + std::to_string(++made));
}

struct LinkRig {
    std::string prefix = keyringPrefix();
    std::shared_ptr<FakeBrowsing> browsing = std::make_shared<FakeBrowsing>();
    std::shared_ptr<FakeResolver> resolver = std::make_shared<FakeResolver>();
    std::shared_ptr<ManualLinkTimer> timer = std::make_shared<ManualLinkTimer>();
    std::shared_ptr<ManualTimeline> timeline = std::make_shared<ManualTimeline>();
    LinkInterfaces interfaces;
    std::shared_ptr<CountingPreview> preview = std::make_shared<CountingPreview>();
    std::unique_ptr<PhoneLink> phone;
    std::vector<std::pair<std::shared_ptr<LinkConnection>, PairedPeer>> connected;

    // The store as the computer test::computer, with these phones paired.
    explicit LinkRig(const std::vector<PairedPeer>& paired = {}) {
        SecretTool::store(prefix + ".link.id", computer.text());
        if (!paired.empty()) LinkStore(prefix).save(PairedPeers(paired));
        make();
    }
    ~LinkRig() {
        phone.reset();
        for (const char* item : {".link.id", ".link.peers", ".link.peers.unreadable"}) SecretTool::clear(prefix + item);
    }

    // Waits for the identifier and the paired phones unless told not to.
    void make(bool waitsForKeyring = true) {
        PhoneLink::Services services;
        services.keyringPrefix = prefix;
        services.browsing = browsing;
        services.connections.timer = timer;
        services.connections.resolver = resolver;
        services.timeline = timeline;
        services.interfaces = &interfaces;
        services.name = "Test computer";
        services.preview = preview;
        phone = std::make_unique<PhoneLink>(std::move(services));
        phone->setOnConnected([this](std::shared_ptr<LinkConnection> c, PairedPeer p) {
            connected.emplace_back(std::move(c), std::move(p));
        });
        if (waitsForKeyring) {
            EXPECT_TRUE(waitUntil([&] { return phone->isReady(); }, std::chrono::seconds(20)));
        }
    }

    void reach(const PairedPhone& phone) { resolver->place(phone.name, LinkService::paired, phone.port); }
    void show(std::vector<BrowseSource::Result> results) { browsing->show(LinkService::paired, std::move(results)); }

    // Waits until the store holds a connection and no sequence runs.
    bool settledConnected() {
        return waitUntil([&] { return phone->connection() && !phone->isConnecting(); }, std::chrono::seconds(20));
    }
    bool settledIdle() {
        return waitUntil([&] { return !phone->connection() && !phone->isConnecting(); }, std::chrono::seconds(20));
    }
    // Moves the path watch's clock on, the main thread's events running after.
    void pass(std::chrono::nanoseconds time) {
        timeline->advance(time);
        QCoreApplication::processEvents();
    }
};

}  // namespace quillaro::test
