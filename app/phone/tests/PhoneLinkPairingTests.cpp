// Pairing with the fake phone through a relay that can hold back or change what passes, and
// forgetting: the exact sequence of pairing states and their messages, the paired list in the
// test keyring, and the pairing connection's end.

#include <algorithm>
#include <cstdlib>
#include <string>

#include "LogLines.h"
#include "PairingRelay.h"
#include "PhoneLinkTestSupport.h"
#include "PhoneTestSupport.h"
#include "quillaro/platform/Json.h"

namespace quillaro {
namespace {

using namespace std::chrono_literals;
using test::LinkRig, test::PairingRelay, test::waitUntil;
using From = PairingRelay::From;
using Log = std::vector<PhoneLinkPairing>;

// Drives a PhoneLink store through pairing runs with a fake phone in its own process, the
// connection passing through a relay that can hold back or change messages. A typical case starts
// a run with pair(), waits until the code shows, answers through the channel's decide() and
// compares the recorded states with the expected list. The relay reports what has already passed
// and the rig's timer is moved by hand, which lets a case fix the order of steps on both sides.
// The later cases also compare the store's paired list with the copy in the test keyring.
const std::string cancelled = "Pairing was cancelled.";
const std::string lost = "The connection was lost. Try again.";
const std::string noMatch = "The codes didn't match, so the devices weren't paired. Try again.";

// Every pairing state the store announces, in order.
struct PairingLog {
    Log seen;
    explicit PairingLog(PhoneLink& phone) {
        // The signal carries no state, so the log reads pairing() at the moment of the
        // announcement. The lambda keeps this log's address, so a log must not be copied or moved
        // once it is connected.
        QObject::connect(&phone, &PhoneLink::pairingChanged, [this, &phone] { seen.push_back(phone.pairing()); });
    }
};

// The fake phone waiting to be paired, reached through a relay.
struct PairingRig {
    // The order of these members matters: the relay needs the port the phone prints, and the log
    // connects to the store that the rig has made.
    test::FakePhoneProcess phone;
    PairingRelay relay;
    LinkRig rig;
    PairingLog log{*rig.phone};

    explicit PairingRig(std::vector<std::string> options = {}, PairingRelay::Alter alter = {})
        : phone(std::move(options)), relay(test::portOf(phone.waitForLine("pairing")), std::move(alter)) {
        // The name resolves to the relay's port and not to the phone's own, which is what puts the
        // relay between the two.
        rig.resolver->place("Fake iPhone", LinkService::pairing, relay.port());
    }

    NearbyDevice device(const std::string& name = "Fake iPhone") const {
        return nearbyDevices({test::FakeBrowsing::seen(name, LinkService::pairing, test::loopback)}).front();
    }
    // Starts the run and returns without waiting for its end; the result's done turns true when
    // the run is over.
    std::shared_ptr<test::Pending<bool>> pair() { return test::begin(rig.phone->pair(device())); }
    // The code the phone showed.
    std::string code() { return phone.waitForLine("code").value_or("?"); }
    // Whether the latest run showed its code: a run the phone ends at once can pass on before a
    // look at its state would see it.
    bool showsCode() {
        return waitUntil([&] {
            if (std::holds_alternative<pairing::Confirming>(rig.phone->pairing())) return true;
            // Searches backwards for the latest Connecting, the start of the current run. With
            // Connecting, Confirming, Failed in the log, the range from the end to that point
            // holds Failed and Confirming, so the answer is true. With a second Connecting as the
            // last entry the range is empty, so the older run's code does not count.
            const auto run = std::find_if(log.seen.rbegin(), log.seen.rend(), [](const auto& state) {
                return std::holds_alternative<pairing::Connecting>(state);
            });
            return std::any_of(log.seen.rbegin(), run,
                               [](const auto& state) { return std::holds_alternative<pairing::Confirming>(state); });
        });
    }
};

pairing::Confirming confirming(const std::string& code) { return {code, "Fake iPhone"}; }
// The code the computer showed, from its log.
std::string codeShown(const Log& log) {
    // Takes the first code in the log, so it suits a log of one run. Without a code the caller's
    // expected list contains "none", which the log cannot match, and the comparison fails.
    for (const auto& state : log)
        if (const auto* c = std::get_if<pairing::Confirming>(&state)) return c->code;
    return "none";
}

TEST(PhoneLinkPairing, ThePhoneConfirmsFirstThenTheComputerPairsAtOnce) {
    PairingRig r;
    const auto run = r.pair();
    // The phone's answer has to be through before the user's, or the run would pass through
    // WaitingForPhone and the expected list below would not hold.
    ASSERT_TRUE(waitUntil([&] { return r.relay.passedOn(From::phone, LinkKind::pairConfirm); }));
    ASSERT_TRUE(r.showsCode());
    // The relay has written the phone's answer; the computer reads it on a later turn of the
    // loop and shows nothing for it, so give it those turns before the user answers.
    waitUntil([] { return false; }, 300ms);
    r.rig.phone->channel()->decide(true);
    ASSERT_TRUE(waitUntil([&] { return run->done; }));
    // The expected code is the one the phone printed while the log holds the computer's, so this
    // also checks that both sides show the same code.
    EXPECT_EQ(r.log.seen, (Log{pairing::Connecting{"Fake iPhone"}, confirming(r.code()), pairing::Paired{"Fake iPhone"}}));
    EXPECT_NE(r.rig.phone->channel(), nullptr) << "kept until the user dismisses the result";
    ASSERT_EQ(r.rig.phone->peers().all.size(), 1u);
    EXPECT_EQ(r.rig.phone->peers().all[0].name, "Fake iPhone");
    // The phone has the computer's confirmation before the connection goes.
    ASSERT_TRUE(r.phone.waitForLine("paired", 1));
    // The pairing connection outlasts the result by pairingLinger. Only after this step may the
    // relay see the computer leave.
    r.rig.timer->advance(PhoneLink::pairingLinger);
    EXPECT_TRUE(waitUntil([&] { return r.relay.computersLeft() > 0; }));
}

TEST(PhoneLinkPairing, TheComputerConfirmsFirstThenWaitsForThePhone) {
    PairingRig r({}, [](From from, LinkMessage message) -> std::optional<LinkMessage> {
        // Returning nullopt makes the relay keep the message: heldBack() counts it and release()
        // sends it on. The phone has confirmed by then, but the computer cannot know it.
        if (from == From::phone && message.which() == LinkKind::pairConfirm) return std::nullopt;
        return message;
    });
    const auto run = r.pair();
    ASSERT_TRUE(waitUntil([&] { return r.relay.heldBack() == 1; }));
    ASSERT_TRUE(r.showsCode());
    r.rig.phone->channel()->decide(true);
    ASSERT_TRUE(waitUntil([&] { return std::holds_alternative<pairing::WaitingForPhone>(r.rig.phone->pairing()); }));
    r.relay.release();
    ASSERT_TRUE(waitUntil([&] { return run->done; }));
    EXPECT_EQ(r.log.seen, (Log{pairing::Connecting{"Fake iPhone"}, confirming(r.code()), pairing::WaitingForPhone{},
                               pairing::Paired{"Fake iPhone"}}));
}

TEST(PhoneLinkPairing, AForgottenPhonePairedAgainIsConnectedThoughTheBrowserShowedItBefore) {
    // The relay's function reads this flag by reference, so the case can switch the holding on
    // between its two pairings. It is declared before the rig because the relay uses it for as
    // long as the rig exists.
    bool holdsConfirm = false;
    PairingRig r({}, [&](From from, LinkMessage message) -> std::optional<LinkMessage> {
        if (holdsConfirm && from == From::phone && message.which() == LinkKind::pairConfirm) return std::nullopt;
        return message;
    });
    test::LogLines log("link");
    // Counts the store's own log lines about phones it sees, the sign that it has taken in what
    // the fake browser showed.
    const auto sightings = [&] {
        const auto lines = log.lines();
        return std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("Mac sees "); });
    };
    // The phone's paired listener, on the port it announces after each pairing.
    const auto announce = [&](int pairing, const Uuid& phone) {
        r.rig.resolver->place("Fake iPhone", LinkService::paired, test::portOf(r.phone.waitForLine("paired", pairing)));
        r.rig.show({test::FakeBrowsing::seen("Fake iPhone", LinkService::paired, test::loopback, phone.text())});
    };
    r.rig.phone->start();
    auto run = r.pair();
    ASSERT_TRUE(r.showsCode());
    r.rig.phone->channel()->decide(true);
    ASSERT_TRUE(waitUntil([&] { return run->done; }));
    ASSERT_EQ(r.rig.phone->peers().all.size(), 1u);
    const Uuid phoneID = r.rig.phone->peers().all[0].id;
    announce(1, phoneID);
    ASSERT_TRUE(r.rig.settledConnected());

    // Forgetting ends the connection but not the sighting: the browser still shows the phone, so
    // it stays nearby while nothing connects to it.
    r.rig.phone->forget(phoneID);
    ASSERT_TRUE(r.rig.settledIdle());
    EXPECT_TRUE(r.rig.phone->isNearby(phoneID));

    // The phone is paired first and announces its new listener before the computer has its answer.
    holdsConfirm = true;
    // Lets the first run's pairing connection reach its end before the second run begins.
    r.rig.timer->advance(PhoneLink::pairingLinger);
    run = r.pair();
    ASSERT_TRUE(r.showsCode());
    // Counted before the phone is shown again, so that a higher number later can only come from a
    // new sighting.
    const auto seenBefore = sightings();
    r.rig.phone->channel()->decide(true);
    ASSERT_TRUE(waitUntil([&] { return r.relay.heldBack() == 1; }));
    // Takes the old sighting away first, so the phone's new listener appears as a fresh result.
    r.rig.show({});
    announce(2, phoneID);
    // Without this wait the next check could pass merely because the store had not yet noticed the
    // phone.
    ASSERT_TRUE(waitUntil([&] { return sightings() > seenBefore; }));
    EXPECT_FALSE(r.rig.phone->isConnecting()) << "not paired yet";
    r.relay.release();
    ASSERT_TRUE(waitUntil([&] { return run->done; }));
    EXPECT_EQ(r.rig.phone->pairing(), PhoneLinkPairing(pairing::Paired{"Fake iPhone"}));
    // Nothing is shown after the release, so the connection has to come from the sighting that
    // arrived before the pairing was complete.
    ASSERT_TRUE(r.rig.settledConnected());
    EXPECT_EQ(r.rig.phone->connectedPeer()->id, phoneID);
    // One connection for each of the two pairings; a repeated connect would raise the count.
    EXPECT_EQ(r.rig.connected.size(), 2u);
}

TEST(PhoneLinkPairing, CancelDeclinesTheCodeAndClosesThePairingConnection) {
    PairingRig r;
    const auto run = r.pair();
    ASSERT_TRUE(r.showsCode());
    r.rig.phone->channel()->decide(false);
    ASSERT_TRUE(waitUntil([&] { return run->done; }));
    EXPECT_EQ(r.log.seen, (Log{pairing::Connecting{"Fake iPhone"}, confirming(r.code()), pairing::Failed{cancelled}}));
    EXPECT_TRUE(r.rig.phone->peers().all.empty());
    // A refusal travels as a pairConfirm too, so the phone is told of it before the connection
    // closes.
    ASSERT_TRUE(waitUntil([&] { return r.relay.passedOn(From::computer, LinkKind::pairConfirm); }));
    r.rig.timer->advance(PhoneLink::pairingLinger);
    EXPECT_TRUE(waitUntil([&] { return r.relay.computersLeft() > 0; }));
}

// Runs that end without the user's answer: the phone's refusal, its hanging up, and what a relay
// changes on the way.
TEST(PhoneLinkPairing, EachFailureEndsTheRunWithItsMessage) {
    struct Case {
        const char* name;
        std::vector<std::string> options;
        PairingRelay::Alter alter;
        bool phoneHangsUp;
        std::string message;
    };
    const auto flipReveal = [](From from, LinkMessage message) -> std::optional<LinkMessage> {
        // Only the nonce changes and the public key stays as sent, so the run fails on the
        // commitment and not on a malformed key.
        if (const auto* reveal = message.getIf<LinkKind::pairReveal>(); reveal && from == From::computer)
            return LinkMessage::pairReveal({reveal->publicKey, test::flippedFirst(reveal->nonce)});
        return message;
    };
    const auto flipProof = [](From from, LinkMessage message) -> std::optional<LinkMessage> {
        // The accepted value is kept, so it is the proof that ends the run and not a refusal by
        // the phone. That is why the message differs from the one for a decline.
        if (const auto* confirm = message.getIf<LinkKind::pairConfirm>(); confirm && from == From::phone)
            return LinkMessage::pairConfirm({confirm->accepted, test::flippedFirst(confirm->proof)});
        return message;
    };
    for (const auto& c : std::vector<Case>{
             {"the phone declines", {"--decline"}, {}, false, cancelled},
             {"the phone closes mid-run", {}, {}, true, lost},
             // The phone finds the reveal does not match the commitment, and hangs up.
             {"a changed reveal", {}, flipReveal, false, lost},
             {"a changed proof", {}, flipProof, false, noMatch},
         }) {
        SCOPED_TRACE(c.name);
        // Each case gets a new rig, but the keyring prefix comes from the test's name and is the
        // same for all. The previous rig's destructor has cleared its items by now, so no case
        // starts with another's paired list.
        PairingRig r(c.options, c.alter);
        const auto run = r.pair();
        ASSERT_TRUE(r.showsCode());
        if (c.phoneHangsUp) r.phone.write("close");
        ASSERT_TRUE(waitUntil([&] { return run->done; }));
        // Uses the code from the computer's log, since a phone that rejects the reveal need not
        // have shown one.
        EXPECT_EQ(r.log.seen,
                  (Log{pairing::Connecting{"Fake iPhone"}, confirming(codeShown(r.log.seen)), pairing::Failed{c.message}}));
        EXPECT_TRUE(r.rig.phone->peers().all.empty());
        // True for the changed reveal alone: the hang-up case has no alter function, and the
        // changed proof ends with the other message.
        if (c.alter && c.message == lost) {
            EXPECT_EQ(r.phone.waitForLine("pairing", 1), "failed");
        }
    }
}

TEST(PhoneLinkPairing, APhoneThatNeverAnswersFailsAfterTenSeconds) {
    PairingRig r;
    r.rig.resolver->neverAnswer("Fake iPhone");
    const auto run = r.pair();
    // The time limit must be waiting on the timer before the clock moves; time advanced earlier
    // would not count towards it.
    ASSERT_TRUE(waitUntil([&] { return r.rig.timer->pending() > 0; }));
    r.rig.timer->advance(PhoneLink::startLimit - 1s);
    // The condition is never true, so this just runs the event loop for 100 ms, enough for a
    // failure that comes a second too early to show itself.
    waitUntil([] { return false; }, 100ms);
    EXPECT_FALSE(run->done);
    r.rig.timer->advance(1s);
    ASSERT_TRUE(waitUntil([&] { return run->done; }));
    EXPECT_EQ(r.log.seen, (Log{pairing::Connecting{"Fake iPhone"}, pairing::Failed{lost}}));
    EXPECT_EQ(r.rig.phone->channel(), nullptr);
}

TEST(PhoneLinkPairing, ANewerRunReplacesTheOlderAndClosesItsConnectionAtOnce) {
    PairingRig r;
    const auto first = r.pair();
    ASSERT_TRUE(r.showsCode());
    const auto firstChannel = r.rig.phone->channel();
    const auto second = r.pair();
    // The timer is not advanced here, so the replaced run's connection has to close without the
    // usual linger.
    ASSERT_TRUE(waitUntil([&] { return first->done && r.relay.computersLeft() == 1; }));
    ASSERT_TRUE(waitUntil([&] { return r.rig.phone->channel() && r.rig.phone->channel() != firstChannel; }));
    ASSERT_TRUE(r.showsCode());
    // The older run changed nothing once replaced: off, then the newer run's states.
    const Log tail(r.log.seen.begin() + 2, r.log.seen.end());
    // The tail skips the first run's Connecting and Confirming. The newer run may already have
    // added its own Confirming, so the size is a lower bound and only the first two entries are
    // compared.
    ASSERT_GE(tail.size(), 2u);
    EXPECT_EQ(tail[0], PhoneLinkPairing(pairing::Off{}));
    EXPECT_EQ(tail[1], PhoneLinkPairing(pairing::Connecting{"Fake iPhone"}));
    // The newer run is still waiting for the user's answer.
    EXPECT_FALSE(second->done);
}

Json storedPeers(const std::string& prefix) {
    // Saves run in the background, in order; reading before they have ended could return the
    // previous list. A missing item reads as an empty object.
    test::keyringSettled();
    return json::parse(test::SecretTool::lookup(prefix + ".link.peers").value_or("{}"));
}

// A pairing asked for before the keyring has given this computer's identifier waits for it at
// its connection, then runs as any other.
TEST(PhoneLinkPairing, APairingWaitsForTheKeyringAtItsConnection) {
    PairingRig r;
    // The rig's constructor has already made a store that knows its identifier. It is dropped so
    // that a new one can be made while the keyring is stalled.
    r.rig.phone.reset();
    test::KeyringStall stall;
    // Must not wait for the store to be ready, which cannot happen before the stall is released.
    r.rig.make(false);
    // The rig's own log listened to the store that is gone, so this case needs one for the new
    // store. For the same reason showsCode() can rely only on the live state here.
    PairingLog log(*r.rig.phone);
    const auto run = r.pair();
    ASSERT_TRUE(waitUntil([&] { return r.relay.computersJoined() > 0; }));
    EXPECT_FALSE(waitUntil([&] { return r.rig.phone->channel() != nullptr; }, 300ms)) << "no pairing without the identifier";
    EXPECT_EQ(log.seen, Log{pairing::Connecting{"Fake iPhone"}});

    stall.release();
    ASSERT_TRUE(r.showsCode());
    r.rig.phone->channel()->decide(true);
    ASSERT_TRUE(waitUntil([&] { return run->done; }));
    EXPECT_EQ(r.rig.phone->pairing(), PhoneLinkPairing(pairing::Paired{"Fake iPhone"}));
    ASSERT_EQ(r.rig.phone->peers().all.size(), 1u);
    EXPECT_EQ(PairedPeers::fromJson(storedPeers(r.rig.prefix)).all.size(), 1u);
}

TEST(PhoneLinkPairing, PairingAgainReplacesThePhonesEntryAndPutsItLast) {
    // The fake phone keeps its identifier in the test keyring, so the computer knows it already.
    const std::string phonePrefix = "com.tovanely.QuillaroTest.phone" + std::to_string(::getpid());
    const Uuid phoneID = Uuid::random();
    // Stored before the process starts, since the phone is given this prefix to find its
    // identifier.
    ASSERT_TRUE(test::SecretTool::store(phonePrefix + ".link.id", phoneID.text()));
    const Date then = json::dateFromSeconds1970(1.6e9);
    // Fixed, different keys make it possible to tell below which entry was kept and which was
    // replaced.
    const PairedPeer old{phoneID, "Old name", SymmetricKey(Bytes(32, 1)), then};
    const PairedPeer other{Uuid::random(), "Other iPhone", SymmetricKey(Bytes(32, 2)), then};
    test::FakePhoneProcess phone({"--keyring", phonePrefix});
    PairingRelay relay(test::portOf(phone.waitForLine("pairing")));
    LinkRig rig({old, other});
    rig.resolver->place("Fake iPhone", LinkService::pairing, relay.port());
    const auto run = test::begin(
        rig.phone->pair(nearbyDevices({test::FakeBrowsing::seen("Fake iPhone", LinkService::pairing, test::loopback)})
                            .front()));
    ASSERT_TRUE(waitUntil([&] { return relay.passedOn(From::phone, LinkKind::pairConfirm); }));
    rig.phone->channel()->decide(true);
    ASSERT_TRUE(waitUntil([&] { return run->done; }));

    // The list went in as old, other and comes out as other, new: the entry with the phone's
    // identifier is removed and the fresh one appended, while the other phone's key is untouched.
    const auto& peers = rig.phone->peers().all;
    ASSERT_EQ(peers.size(), 2u);
    EXPECT_EQ(peers[0].id, other.id);
    EXPECT_EQ(peers[0].key, other.key);
    EXPECT_EQ(peers[1].id, phoneID);
    EXPECT_EQ(peers[1].name, "Fake iPhone");
    EXPECT_NE(peers[1].key, old.key);
    // The keyring copy must have the same order and the new key, not just the list in memory.
    const Json stored = storedPeers(rig.prefix);
    ASSERT_EQ(stored.at("all").size(), 2u);
    EXPECT_EQ(stored["all"][0]["id"], other.id.text());
    EXPECT_EQ(stored["all"][1]["id"], phoneID.text());
    EXPECT_EQ(PairedPeers::fromJson(stored).all[1].key, peers[1].key);
    // The rig clears only the items under its own prefix, so the phone's are removed here.
    for (const char* item : {".link.id", ".link.peers"}) test::SecretTool::clear(phonePrefix + item);
}

TEST(PhoneLinkPairing, WithoutASecretServiceThePhoneStillShowsPaired) {
    // No keyring is reachable while this case runs; the cases after it in one process get theirs back.
    struct BusAddress {
        // A member's initialiser runs before the constructor's body, so this reads the real
        // address before it is replaced. An unset variable is kept as empty text and is unset
        // again at the end.
        std::string kept = std::getenv("DBUS_SESSION_BUS_ADDRESS") ? std::getenv("DBUS_SESSION_BUS_ADDRESS") : "";
        BusAddress() { setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/quillaro-test-bus", 1); }
        ~BusAddress() { kept.empty() ? unsetenv("DBUS_SESSION_BUS_ADDRESS") : setenv("DBUS_SESSION_BUS_ADDRESS", kept.c_str(), 1); }
    } noBus;
    // Made after the address is changed and destroyed before it is restored, so the store lives
    // entirely without a keyring. The rig still expects it to become ready.
    PairingRig r;
    const auto run = r.pair();
    ASSERT_TRUE(waitUntil([&] { return r.relay.passedOn(From::phone, LinkKind::pairConfirm); }));
    r.rig.phone->channel()->decide(true);
    ASSERT_TRUE(waitUntil([&] { return run->done; }));
    EXPECT_EQ(r.rig.phone->pairing(), PhoneLinkPairing(pairing::Paired{"Fake iPhone"}));
    ASSERT_EQ(r.rig.phone->peers().all.size(), 1u);
    EXPECT_EQ(r.rig.phone->peers().all[0].name, "Fake iPhone");
}

TEST(PhoneLinkPairing, ForgettingAnUnknownPhoneNotifiesNobodyButSaves) {
    const PairedPeer kept{Uuid::random(), "Kept iPhone", SymmetricKey(Bytes(32, 3)), json::dateFromSeconds1970(1.6e9)};
    LinkRig rig({kept});
    // The keyring lost the list meanwhile; forgetting writes the list the store holds.
    test::SecretTool::clear(rig.prefix + ".link.peers");
    int changes = 0;
    QObject::connect(rig.phone.get(), &PhoneLink::peersChanged, [&] { ++changes; });
    // No entry has this identifier, so the list stays the same and peersChanged is not sent, yet
    // the save still happens and brings the lost item back.
    rig.phone->forget(Uuid::random());
    EXPECT_EQ(changes, 0);
    const auto stored = PairedPeers::fromJson(storedPeers(rig.prefix));
    ASSERT_EQ(stored.all.size(), 1u);
    EXPECT_EQ(stored.all[0].id, kept.id);

    rig.phone->forget(kept.id);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(rig.phone->peers().all.empty());
    test::keyringSettled();
    // Forgetting the last phone removes the keyring item instead of leaving an empty list in it.
    EXPECT_FALSE(test::SecretTool::lookup(rig.prefix + ".link.peers").has_value());
}

}  // namespace
}  // namespace quillaro
