/*
 * Drives two pairing sessions against each other in memory, with the tests carrying the messages.
 * A session takes input through begin, receive and decide, which return the messages to send, and
 * its progress is read from the state variant. The usual path is commit, response and reveal,
 * after which both sides hold a key and show a code, and then one confirmation from each side. The
 * tests follow that path in both orders of accepting, leave it at many points to see which failure
 * results, and place a relay between the two sides. Failed is final: later input neither changes
 * the state nor produces a message.
 */
#include "quillaro/link/PairingSession.h"

#include <gtest/gtest.h>

#include "quillaro/link/PairingMath.h"

namespace quillaro {
namespace {

using Kind = PairingFailure::Kind;
using Messages = std::vector<LinkMessage>;

// The two ids and names differ, so a session that stored its own device instead of the peer would
// be noticed. The phone's name also holds a curly apostrophe, which is not ASCII.
const PairingDevice computer{*Uuid::parse("6BA7B810-9DAD-11D1-80B4-00C04FD430C8"), "Studio computer"};
const PairingDevice phone{*Uuid::parse("0E984725-C51C-4BF4-9960-E1C80E27ABA0"), "Ana’s iPhone"};

// Both ends of one pairing, with fresh keys and nonces for each Pair, so no test depends on
// another's key.
struct Pair {
    // Declared before the sessions because members are initialized in declaration order and both
    // sessions are given this clock.
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(json::dateFromReferenceSeconds(700000000.25));
    PairingSession initiator{PairingRole::initiator, computer, P256PrivateKey::generate(), PairingMath::nonce(), clock};
    PairingSession responder{PairingRole::responder, phone, P256PrivateKey::generate(), PairingMath::nonce(), clock};

    // Steps 1 to 4: both sides confirming. Returns the initiator's reveal.
    LinkMessage reachConfirming() {
        // The initiator commits to its key and nonce before it sees the responder's, and reveals
        // them only afterwards. Each at(0) throws if a step produced no message, which ends the
        // test at the step that broke.
        const auto commit = initiator.begin();
        const auto response = responder.receive(commit.at(0));
        const auto reveal = initiator.receive(response.at(0));
        // The reveal gets no answer: from here on both sides wait for a decision.
        EXPECT_TRUE(responder.receive(reveal.at(0)).empty());
        return reveal.at(0);
    }
};

// Gives nullopt for any state but Failed, so comparing the result with a kind also fails when the
// session did not fail at all.
std::optional<Kind> failure(const PairingSession& session) {
    if (const auto* failed = std::get_if<PairingSession::Failed>(&session.state())) return failed->failure.kind();
    return std::nullopt;
}

// std::get throws unless the session is Paired. The reference points into the session's state, so
// it must not be used after another message has changed that state.
const PairedPeer& paired(const PairingSession& session) {
    return std::get<PairingSession::Paired>(session.state()).peer;
}

TEST(PairingSession, BothOrdersOfAcceptingPairTheSameKey) {
    for (bool initiatorFirst : {true, false}) {
        Pair pair;
        // The responder has nothing to open with; it waits for the commit.
        EXPECT_TRUE(pair.responder.begin().empty());
        EXPECT_EQ(pair.initiator.begin(), pair.initiator.begin()) << "begin changes nothing";
        pair.reachConfirming();
        // a and b refer into the current states, so they are read here, before decide replaces
        // those states.
        const auto& a = std::get<PairingSession::Confirming>(pair.initiator.state());
        const auto& b = std::get<PairingSession::Confirming>(pair.responder.state());
        EXPECT_EQ(a.code, b.code);
        EXPECT_EQ(a.peerName, phone.name);
        EXPECT_EQ(b.peerName, computer.name);

        // The same steps run with the roles exchanged, since either user may be the first to
        // accept.
        auto& first = initiatorFirst ? pair.initiator : pair.responder;
        auto& second = initiatorFirst ? pair.responder : pair.initiator;
        const auto firstConfirm = first.decide(true);
        // An ASSERT, because firstConfirm[0] is read just below.
        ASSERT_EQ(firstConfirm.size(), 1u);
        EXPECT_TRUE(std::holds_alternative<PairingSession::AwaitingPeer>(first.state()));
        EXPECT_TRUE(second.receive(firstConfirm[0]).empty());
        EXPECT_TRUE(std::holds_alternative<PairingSession::Confirming>(second.state()))
            << "the peer's acceptance waits for the local answer";
        // The peer's acceptance has already arrived, so the local answer completes the pairing at
        // once, without passing through AwaitingPeer.
        const auto secondConfirm = second.decide(true);
        EXPECT_TRUE(std::holds_alternative<PairingSession::Paired>(second.state()));
        EXPECT_TRUE(first.receive(secondConfirm.at(0)).empty());

        // Each side must store the other's id and name but the same 32-byte key.
        const PairedPeer& onComputer = paired(pair.initiator);
        const PairedPeer& onPhone = paired(pair.responder);
        EXPECT_EQ(onComputer.key, onPhone.key);
        EXPECT_EQ(onComputer.key.size(), 32u);
        EXPECT_EQ(onComputer.id, phone.id);
        EXPECT_EQ(onComputer.name, phone.name);
        EXPECT_EQ(onPhone.id, computer.id);
        // The manual clock is never advanced here, so the times can be compared exactly.
        EXPECT_EQ(onComputer.pairedAt, pair.clock->wallNow());

        // Paired is not shielded: any further pairing message is out of place.
        pair.initiator.receive(secondConfirm.at(0));
        EXPECT_EQ(failure(pair.initiator), Kind::unexpected);
    }
}

TEST(PairingSession, FailuresOfTheExchange) {
    // One way to break the exchange. run receives a fresh Pair and returns one of its two sessions
    // by reference, so the Pair has to outlive the check.
    struct Case {
        const char* name;
        // Runs the exchange; returns the session under test.
        std::function<PairingSession&(Pair&)> run;
        Kind expected;
    };
    const std::vector<Case> cases = {
        {"a reveal changed in one byte is tampered, before its bad key is tried",
         [](Pair& p) -> PairingSession& {
             auto response = p.responder.receive(p.initiator.begin().at(0));
             // The dereference copies the reveal while the temporary message list still exists.
             // The copy can then be altered and wrapped in a new message.
             auto reveal = *p.initiator.receive(response.at(0)).at(0).getIf<LinkKind::pairReveal>();
             reveal.publicKey[10] ^= 0x01;
             p.responder.receive(LinkMessage::pairReveal(reveal));
             return p.responder;
         },
         Kind::tampered},
        {"a changed nonce is tampered",
         [](Pair& p) -> PairingSession& {
             auto response = p.responder.receive(p.initiator.begin().at(0));
             auto reveal = *p.initiator.receive(response.at(0)).at(0).getIf<LinkKind::pairReveal>();
             // The key is untouched here, which shows that the commitment covers the nonce as
             // well.
             reveal.nonce.back() ^= 0x80;
             p.responder.receive(LinkMessage::pairReveal(reveal));
             return p.responder;
         },
         Kind::tampered},
        {"an unusable key that matches its commitment is unexpected",
         [](Pair& p) -> PairingSession& {
             // 64 zero bytes are not a usable key, but the commitment is computed over them
             // correctly. The reveal therefore passes the commitment check, and the failure comes
             // from the key.
             const Bytes bad(64, 0);
             const Bytes nonce(32, 9);
             p.responder.receive(LinkMessage::pairCommit({computer.id, computer.name, PairingMath::commitment(bad, nonce)}));
             p.responder.receive(LinkMessage::pairReveal({bad, nonce}));
             return p.responder;
         },
         Kind::unexpected},
        {"a response with an unusable key",
         [](Pair& p) -> PairingSession& {
             // 63 bytes is one short of x and y together.
             p.initiator.receive(LinkMessage::pairResponse({phone.id, phone.name, Bytes(63, 1), Bytes(32)}));
             return p.initiator;
         },
         Kind::unexpected},
        {"the receiver's own proof sent back is a mismatch",
         [](Pair& p) -> PairingSession& {
             p.reachConfirming();
             // A proof depends on the role, so the initiator's own proof does not pass for the
             // responder's, although both come from the same key.
             p.initiator.receive(p.initiator.decide(true).at(0));
             return p.initiator;
         },
         Kind::mismatch},
        {"a decline fails whatever its proof",
         [](Pair& p) -> PairingSession& {
             p.reachConfirming();
             auto confirm = *p.responder.decide(false).at(0).getIf<LinkKind::pairConfirm>();
             // The zeroed proof would be a mismatch on an acceptance. The result is declined, so a
             // refusal counts without a valid proof.
             confirm.proof = Bytes(32, 0);
             p.initiator.receive(LinkMessage::pairConfirm(confirm));
             return p.initiator;
         },
         Kind::declined},
        {"a decline while awaiting the peer",
         [](Pair& p) -> PairingSession& {
             p.reachConfirming();
             // Accepting first moves the initiator to AwaitingPeer, where the peer's refusal must
             // still end the pairing.
             p.initiator.decide(true);
             p.initiator.receive(p.responder.decide(false).at(0));
             return p.initiator;
         },
         Kind::declined},
        {"the local decline",
         [](Pair& p) -> PairingSession& {
             p.reachConfirming();
             // Declining also yields a message, so that the other side learns of it.
             const auto sent = p.responder.decide(false);
             EXPECT_FALSE(sent.at(0).getIf<LinkKind::pairConfirm>()->accepted);
             return p.responder;
         },
         Kind::declined},
        {"a confirm before the key",
         [](Pair& p) -> PairingSession& {
             // After the commit alone the responder has no initiator key yet, and so nothing to
             // check a proof against.
             p.responder.receive(p.initiator.begin().at(0));
             p.responder.receive(LinkMessage::pairConfirm({true, Bytes(32)}));
             return p.responder;
         },
         Kind::unexpected},
        {"a second acceptance",
         [](Pair& p) -> PairingSession& {
             p.reachConfirming();
             const auto confirm = p.responder.decide(true).at(0);
             // The first copy is accepted while the initiator is still confirming; the same
             // message again is out of place.
             p.initiator.receive(confirm);
             p.initiator.receive(confirm);
             return p.initiator;
         },
         Kind::unexpected},
        {"a reveal before any commit",
         [](Pair& p) -> PairingSession& {
             p.responder.receive(LinkMessage::pairReveal({Bytes(64), Bytes(32)}));
             return p.responder;
         },
         Kind::unexpected},
        {"a second commit",
         [](Pair& p) -> PairingSession& {
             p.responder.receive(p.initiator.begin().at(0));
             // begin returns the same commit again, so even an identical repeat is refused.
             p.responder.receive(p.initiator.begin().at(0));
             return p.responder;
         },
         Kind::unexpected},
        {"a second response",
         [](Pair& p) -> PairingSession& {
             const auto response = p.responder.receive(p.initiator.begin().at(0));
             p.initiator.receive(response.at(0));
             // By now the initiator has derived its key and is confirming, so a repeated response
             // comes too late.
             p.initiator.receive(response.at(0));
             return p.initiator;
         },
         Kind::unexpected},
        {"an initiator receiving a commit",
         [](Pair& p) -> PairingSession& {
             // The role decides which messages are acceptable: a commit is for the responder, even
             // when it is well formed.
             p.initiator.receive(p.initiator.begin().at(0));
             return p.initiator;
         },
         Kind::unexpected},
        {"an initiator receiving a reveal",
         [](Pair& p) -> PairingSession& {
             p.initiator.receive(LinkMessage::pairReveal({Bytes(64), Bytes(32)}));
             return p.initiator;
         },
         Kind::unexpected},
        {"a responder receiving a response",
         [](Pair& p) -> PairingSession& {
             p.responder.receive(LinkMessage::pairResponse({phone.id, phone.name, Bytes(64), Bytes(32)}));
             return p.responder;
         },
         Kind::unexpected},
        {"a hello",
         [](Pair& p) -> PairingSession& {
             p.reachConfirming();
             // The exchange is already confirming, yet a message that is not part of pairing still
             // fails it.
             p.initiator.receive(LinkMessage::hello({phone.id, phone.name, "1", 1}));
             return p.initiator;
         },
         Kind::unexpected},
        {"a ping",
         [](Pair& p) -> PairingSession& {
             p.responder.receive(LinkMessage::ping({1}));
             return p.responder;
         },
         Kind::unexpected},
    };
    // Each row gets its own Pair, so a failed session never carries over into the next row.
    for (const auto& c : cases) {
        Pair pair;
        const PairingSession& session = c.run(pair);
        EXPECT_EQ(failure(session), c.expected) << c.name;
    }
    EXPECT_EQ(PairingFailure(Kind::declined).message(), "Pairing was cancelled.");
    // Tampered and mismatch stay separate kinds in code but show the user the same sentence.
    EXPECT_EQ(PairingFailure(Kind::tampered).message(), PairingFailure(Kind::mismatch).message());
    EXPECT_EQ(PairingFailure(Kind::mismatch).message(), "The codes didn't match, so the devices weren't paired. Try again.");
    EXPECT_EQ(PairingFailure(Kind::unexpected).message(), "The connection was lost. Try again.");
}

// The relay runs two complete pairings, posing as the phone to the computer and as the computer to
// the phone. Every commitment it sends is honest, so neither exchange fails before the codes are
// compared.
TEST(PairingSession, ARelayThatSwapsInItsOwnKeysIsCaughtByTheCodes) {
    Pair pair;
    // The relay answers each side with keys and nonces of its own, committing honestly.
    PairingSession towardComputer{PairingRole::responder, phone, P256PrivateKey::generate(), PairingMath::nonce(),
                                  pair.clock};
    PairingSession towardPhone{PairingRole::initiator, computer, P256PrivateKey::generate(), PairingMath::nonce(),
                               pair.clock};
    const auto relayResponse = towardComputer.receive(pair.initiator.begin().at(0));
    const auto computerReveal = pair.initiator.receive(relayResponse.at(0));
    towardComputer.receive(computerReveal.at(0));
    const auto phoneResponse = pair.responder.receive(towardPhone.begin().at(0));
    const auto relayReveal = towardPhone.receive(phoneResponse.at(0));
    pair.responder.receive(relayReveal.at(0));

    const auto& computerCode = std::get<PairingSession::Confirming>(pair.initiator.state()).code;
    const auto& phoneCode = std::get<PairingSession::Confirming>(pair.responder.state()).code;
    // Each side shares a key with the relay and not with the other device, so the two screens show
    // codes from different keys.
    EXPECT_NE(computerCode, phoneCode);

    // Confirmations passed on unchanged fail on both sides.
    const auto fromComputer = pair.initiator.decide(true);
    const auto fromPhone = pair.responder.decide(true);
    pair.responder.receive(fromComputer.at(0));
    pair.initiator.receive(fromPhone.at(0));
    EXPECT_EQ(failure(pair.initiator), Kind::mismatch);
    EXPECT_EQ(failure(pair.responder), Kind::mismatch);
}

// Calls that come at the wrong time must return no messages and leave the state as it was.
TEST(PairingSession, DecideOutsideConfirmingAndAnythingAfterFailedChangeNothing) {
    Pair pair;
    EXPECT_TRUE(pair.initiator.decide(true).empty());
    EXPECT_TRUE(std::holds_alternative<PairingSession::Waiting>(pair.initiator.state()));
    pair.reachConfirming();
    pair.initiator.decide(true);
    // Once accepted, the answer stands: a later refusal is ignored while the peer's reply is
    // awaited.
    EXPECT_TRUE(pair.initiator.decide(false).empty());
    EXPECT_TRUE(std::holds_alternative<PairingSession::AwaitingPeer>(pair.initiator.state()));

    // A ping is out of place during pairing, which makes it a short way to reach Failed.
    pair.responder.receive(LinkMessage::ping({1}));
    // A copy, so the comparison below is with the state at this moment and not with the session
    // itself.
    const auto failedState = pair.responder.state();
    EXPECT_TRUE(pair.responder.decide(true).empty());
    // begin still supplies a commit at this stage; at(0) would throw if it did not.
    EXPECT_TRUE(pair.responder.receive(pair.initiator.begin().at(0)).empty());
    EXPECT_TRUE(pair.responder.receive(LinkMessage::pairConfirm({true, Bytes(32)})).empty());
    EXPECT_EQ(pair.responder.state(), failedState);
    EXPECT_EQ(pair.responder.role(), PairingRole::responder);
}

}  // namespace
}  // namespace quillaro
