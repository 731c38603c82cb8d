// The phone link's connections to paired fake phones over loopback TLS: which phone and path it
// takes, what each connection starts, how a closed or silent link is cleared and made again,
// the path review, and forgetting the connected phone.

#include "PhoneLinkTestSupport.h"
#include "quillaro/link-transport/LinkListener.h"

namespace quillaro {
namespace {

using namespace std::chrono_literals;
using test::LinkRig, test::PairedPhone, test::waitUntil;

// The three fields as every observer of one of them finds them.
struct Fields {
    bool connection;
    bool peer;
    bool path;
    bool operator==(const Fields&) const = default;
};
struct FieldWatch {
    std::vector<Fields> seen;
    explicit FieldWatch(PhoneLink& phone) {
        const auto note = [this, &phone] {
            seen.push_back({phone.connection() != nullptr, phone.connectedPeer().has_value(), phone.path().has_value()});
        };
        QObject::connect(&phone, &PhoneLink::connectionChanged, note);
        QObject::connect(&phone, &PhoneLink::connectedPeerChanged, note);
        QObject::connect(&phone, &PhoneLink::pathChanged, note);
    }
    bool alwaysTogether() const {
        return std::all_of(seen.begin(), seen.end(), [](const Fields& f) {
            return f == Fields{true, true, true} || f == Fields{false, false, false};
        });
    }
};

TEST(PhoneLinkConnecting, TakesTheFirstPairedPhoneInBrowserOrderAndContactsNoOther) {
    PairedPhone first("A iPhone"), second("B iPhone");
    LinkRig rig({second.peer, first.peer});
    rig.reach(first);
    rig.reach(second);
    FieldWatch fields(*rig.phone);
    EXPECT_FALSE(rig.phone->isNearby(first.peer.id)) << "nothing is nearby before the start";
    rig.phone->start();
    rig.show({test::FakeBrowsing::seen("0 unnamed", LinkService::paired, test::loopback), first.seenOn(test::loopback),
              second.seenOn(test::loopback)});
    ASSERT_TRUE(rig.settledConnected());

    ASSERT_TRUE(rig.phone->connectedPeer());
    EXPECT_EQ(rig.phone->connectedPeer()->id, first.peer.id);
    EXPECT_EQ(rig.phone->path(), LinkPath::other);
    EXPECT_TRUE(rig.phone->isNearby(second.peer.id));
    // The device without an identifier and the second phone were never resolved.
    EXPECT_EQ(rig.resolver->asked(), std::vector<std::string>{"A iPhone"});
    ASSERT_EQ(rig.connected.size(), 1u);
    EXPECT_EQ(rig.connected[0].first, rig.phone->connection());
    EXPECT_EQ(rig.connected[0].second.id, first.peer.id);
    ASSERT_EQ(rig.preview->played.size(), 1u);
    EXPECT_EQ(rig.preview->played[0], rig.phone->connection());
    EXPECT_TRUE(fields.alwaysTogether());
    EXPECT_EQ(fields.seen.size(), 3u);

    // Another list while connected contacts nobody.
    rig.show({second.seenOn(test::loopback), first.seenOn(test::loopback)});
    ASSERT_TRUE(waitUntil([&] { return rig.phone->nearby().size() == 2; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.resolver->asked().size(), 1u);
}

// A keyring that does not answer holds back neither the store's making nor its browsing; the
// store connects once the keyring gives this computer's identifier and the paired phones.
TEST(PhoneLinkConnecting, AStalledKeyringHoldsOnlyTheConnectionBack) {
    PairedPhone phone("Late iPhone");
    LinkRig rig({phone.peer});
    rig.phone.reset();
    test::KeyringStall stall;
    rig.make(false);
    EXPECT_FALSE(rig.phone->isReady());
    EXPECT_TRUE(rig.phone->peers().all.empty());
    rig.reach(phone);
    rig.phone->start();
    rig.show({phone.seenOn(test::loopback)});
    ASSERT_TRUE(waitUntil([&] { return rig.phone->nearby().size() == 1; }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(rig.resolver->asked().empty()) << "nobody is contacted without this computer's identifier";
    EXPECT_FALSE(rig.phone->isConnecting());

    stall.release();
    ASSERT_TRUE(waitUntil([&] { return rig.phone->isReady(); }));
    EXPECT_EQ(rig.phone->deviceID(), test::computer);
    ASSERT_EQ(rig.phone->peers().all.size(), 1u);
    ASSERT_TRUE(rig.settledConnected());
    EXPECT_EQ(rig.phone->connectedPeer()->id, phone.peer.id);
}

TEST(PhoneLinkConnecting, StartingTwiceBrowsesOnce) {
    LinkRig rig;
    int started = 0;
    QObject::connect(rig.phone.get(), &PhoneLink::isStartedChanged, [&] { ++started; });
    rig.phone->start();
    rig.phone->start();
    EXPECT_EQ(rig.browsing->watches(), 2) << "one browser per service type";
    EXPECT_EQ(started, 1);
    rig.browsing->show(LinkService::pairing,
                       {test::FakeBrowsing::seen("Waiting iPhone", LinkService::pairing, test::loopback)});
    ASSERT_TRUE(waitUntil([&] { return rig.phone->pairable().size() == 1; }));
    EXPECT_TRUE(rig.phone->nearby().empty());
}

// The mend: a cable offered but unreachable used to drop the working link at every review.
TEST(PhoneLinkConnecting, AnUnreachableCableFallsBackToAnyLinkWhichTheReviewThenLeavesAlone) {
    PairedPhone phone("Cable iPhone");
    LinkRig rig({phone.peer});
    rig.reach(phone);
    rig.phone->start();
    rig.show({phone.seenOn(test::deadCable), phone.seenOn(test::loopback)});
    ASSERT_TRUE(rig.settledConnected());
    // Over the cable first, which cannot reach 127.0.0.1, then over any link.
    EXPECT_EQ(rig.resolver->asked().size(), 2u);
    EXPECT_EQ(rig.phone->path(), LinkPath::other);
    const auto working = rig.phone->connection();

    for (int review = 0; review < 3; ++review) rig.pass(PhoneLink::pathReviewPause);
    rig.show({phone.seenOn(test::deadCable), phone.seenOn(test::loopback)});
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.phone->connection(), working);
    EXPECT_FALSE(working->isClosed());
    EXPECT_EQ(rig.connected.size(), 1u);

    // Its interfaces change: the cable is tried again, fails again, and any link serves.
    rig.show({phone.seenOn(test::otherDeadCable), phone.seenOn(test::deadCable), phone.seenOn(test::loopback)});
    ASSERT_TRUE(waitUntil([&] { return working->isClosed(); }));
    ASSERT_TRUE(rig.settledConnected());
    EXPECT_NE(rig.phone->connection(), working);
    EXPECT_EQ(rig.phone->path(), LinkPath::other);
    EXPECT_EQ(rig.resolver->asked().size(), 4u);
}

TEST(PhoneLinkConnecting, ThePhonesCloseAndItsSilenceClearTheFieldsTogetherAndReconnect) {
    PairedPhone phone("Closing iPhone");
    LinkRig rig({phone.peer});
    rig.reach(phone);
    FieldWatch fields(*rig.phone);
    rig.phone->start();
    rig.show({phone.seenOn(test::loopback)});
    ASSERT_TRUE(rig.settledConnected());
    const auto first = rig.phone->connection();

    phone.process.write("close");
    ASSERT_TRUE(waitUntil([&] { return rig.phone->connection() && rig.phone->connection() != first; }));
    ASSERT_TRUE(rig.settledConnected());
    const auto second = rig.phone->connection();

    // Nothing heard for longer than 8 s: the watchdog closes it, and the store reconnects. The
    // timer goes on until it has: a report of the phone's still on its way, or the watch not yet
    // set, when it first moves would otherwise leave the next check in a future that never comes.
    phone.process.write("silent");
    ASSERT_TRUE(phone.process.waitForLine("gone"));
    rig.timer->advance(LinkConnection::silenceLimit + 1s);
    ASSERT_TRUE(waitUntil([&] {
        if (!second->isClosed()) rig.timer->advance(1s);
        return second->isClosed();
    }));
    ASSERT_TRUE(waitUntil([&] { return rig.phone->connection() && rig.phone->connection() != second; }));

    EXPECT_TRUE(fields.alwaysTogether());
    EXPECT_EQ(rig.connected.size(), 3u);
    EXPECT_EQ(rig.preview->played.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(rig.connected[i].first, rig.preview->played[i]) << i;
}

// Takes every connection through the TLS handshake and reads the computer's hello, but says
// nothing back.
QCoro::Task<> serveMutely(AsyncStream<std::shared_ptr<LinkConnection>> accepted,
                          std::shared_ptr<std::vector<std::shared_ptr<LinkConnection>>> served,
                          std::shared_ptr<int> hellos) {
    while (auto connection = co_await accepted.next()) {
        served->push_back(*connection);
        [](std::shared_ptr<LinkConnection> c, std::shared_ptr<int> heard) -> QCoro::Task<> {
            try {
                co_await c->start(10s);
            } catch (const std::exception&) {
                co_return;
            }
            const auto messages = c->messages();
            while (const auto message = co_await messages.next()) ++*heard;
        }(*connection, hellos);
    }
}

TEST(PhoneLinkConnecting, APhoneSilentAfterTheHandshakeFreesTheSequenceAfterTenSecondsAnAttempt) {
    const PairedPeer peer{Uuid::random(), "Mute iPhone", SymmetricKey(Bytes(32, 7)), SystemClock::shared()->wallNow()};
    const PairedPeer computer{test::computer, "Test computer", peer.key, peer.pairedAt};
    LinkListener mute(LinkParameters::server(PairedPeers({computer})), std::nullopt, test::onLoopback());
    const auto port = test::run(mute.start());
    auto served = std::make_shared<std::vector<std::shared_ptr<LinkConnection>>>();
    auto hellos = std::make_shared<int>(0);
    serveMutely(mute.connections(), served, hellos);
    LinkRig rig({peer});
    rig.resolver->place(peer.name, LinkService::paired, port);
    rig.phone->start();
    rig.show({test::FakeBrowsing::seen(peer.name, LinkService::paired, test::loopback, peer.id.text())});

    // Over lo first, then over any link: each attempt waits for a hello up to its limit.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        ASSERT_TRUE(waitUntil([&] { return *hellos == attempt; })) << attempt;
        waitUntil([] { return false; }, 100ms);  // the computer's side sets the hello's limit once its hello is out
        EXPECT_TRUE(rig.phone->isConnecting());
        rig.timer->advance(LinkConnection::helloLimit + 1s);
    }
    ASSERT_TRUE(rig.settledIdle());
    EXPECT_TRUE(rig.connected.empty());
    EXPECT_EQ(served->size(), 2u);
}

TEST(PhoneLinkConnecting, AnOldConnectionsWatchesNeverTouchTheNewOne) {
    PairedPhone phone("Twice iPhone");
    LinkRig rig({phone.peer});
    rig.reach(phone);
    rig.phone->start();
    rig.show({phone.seenOn(test::loopback)});
    ASSERT_TRUE(rig.settledConnected());
    const auto first = rig.phone->connection();
    ASSERT_EQ(rig.timeline->pending(), 1u) << "the first connection's path watch sleeps";

    first->cancel();
    ASSERT_TRUE(waitUntil([&] { return rig.phone->connection() && rig.phone->connection() != first; }));
    ASSERT_TRUE(rig.settledConnected());
    const auto second = rig.phone->connection();
    EXPECT_EQ(rig.timeline->pending(), 2u);

    // The old watch wakes, finds its connection gone and ends; only the new one sleeps again.
    rig.pass(PhoneLink::pathReviewPause);
    EXPECT_EQ(rig.timeline->pending(), 1u);
    EXPECT_EQ(rig.phone->connection(), second);
    EXPECT_FALSE(second->isClosed());
}

TEST(PhoneLinkConnecting, AForgottenPhoneIsClosedForGood) {
    PairedPhone phone("Forgotten iPhone");
    LinkRig rig({phone.peer});
    rig.reach(phone);
    rig.phone->start();
    rig.show({phone.seenOn(test::loopback)});
    ASSERT_TRUE(rig.settledConnected());
    const auto connection = rig.phone->connection();

    rig.phone->forget(phone.peer.id);
    ASSERT_TRUE(waitUntil([&] { return connection->isClosed(); }));
    ASSERT_TRUE(rig.settledIdle());
    EXPECT_TRUE(rig.phone->peers().all.empty());
    test::keyringSettled();
    EXPECT_EQ(test::SecretTool::lookup(rig.prefix + ".link.peers"), std::nullopt) << "an empty list removes the item";

    // The browser still lists it: nobody connects to it again.
    rig.show({phone.seenOn(test::loopback)});
    QCoreApplication::processEvents();
    EXPECT_TRUE(rig.settledIdle());
    EXPECT_EQ(rig.connected.size(), 1u);
    EXPECT_EQ(rig.resolver->asked().size(), 1u);
}

}  // namespace
}  // namespace quillaro
