/*
 * Runs one side of a pairing without sending anything itself: the caller passes in received
 * messages and the user's answer, and sends what comes back. The initiator commits to its key and
 * nonce, the responder answers with its own, and the initiator then reveals what it committed to.
 * Both sides derive the same key and a code for the users to compare. A side is paired once its
 * own user and the peer have accepted, in either order. Once the state is Failed, further messages
 * and answers are ignored.
 */
#include "quillaro/link/PairingSession.h"

#include "quillaro/link/PairingMath.h"
#include "quillaro/platform/Hash.h"

namespace quillaro {
namespace {

std::string messageFor(PairingFailure::Kind kind) {
    switch (kind) {
        case PairingFailure::Kind::declined:
            return "Pairing was cancelled.";
        // Tampering and a wrong proof share one text; the kind still tells them apart.
        case PairingFailure::Kind::tampered:
        case PairingFailure::Kind::mismatch:
            return "The codes didn't match, so the devices weren't paired. Try again.";
        case PairingFailure::Kind::unexpected:
            break;
    }
    return "The connection was lost. Try again.";
}

PairingRole otherRole(PairingRole role) {
    return role == PairingRole::initiator ? PairingRole::responder : PairingRole::initiator;
}

}  // namespace

PairingFailure::PairingFailure(Kind kind) : Error(messageFor(kind)), kind_(kind) {}

PairingSession::PairingSession(PairingRole role, PairingDevice me, P256PrivateKey privateKey, Bytes nonce,
                               std::shared_ptr<const Clock> clock)
    : role_(role), me_(std::move(me)), privateKey_(std::move(privateKey)), nonce_(std::move(nonce)),
      clock_(std::move(clock)) {}

std::vector<LinkMessage> PairingSession::begin() const {
    if (role_ == PairingRole::responder) return {};
    // Fixes the initiator's key and nonce before it sees the responder's, so it can't pick them
    // afterwards to steer the code.
    return {LinkMessage::pairCommit(
        {me_.id, me_.name, PairingMath::commitment(privateKey_.rawPublicKey(), nonce_)})};
}

std::vector<LinkMessage> PairingSession::receive(const LinkMessage& message) {
    if (std::holds_alternative<Failed>(state_)) return {};
    if (const auto* commit = message.getIf<LinkKind::pairCommit>()) return receiveCommit(*commit);
    if (const auto* response = message.getIf<LinkKind::pairResponse>()) return receiveResponse(*response);
    if (const auto* reveal = message.getIf<LinkKind::pairReveal>()) {
        receiveReveal(*reveal);
    } else if (const auto* confirm = message.getIf<LinkKind::pairConfirm>()) {
        receiveConfirm(*confirm);
    } else {
        fail(PairingFailure::Kind::unexpected);
    }
    return {};
}

std::vector<LinkMessage> PairingSession::receiveCommit(const PairCommit& commit) {
    // A known peer means a commit already arrived; a second one must not replace the stored
    // commitment.
    if (role_ != PairingRole::responder || peer_) {
        fail(PairingFailure::Kind::unexpected);
        return {};
    }
    peer_ = PairingDevice{commit.deviceID, commit.name};
    peerCommitment_ = commit.commitment;
    // The responder's nonce leaves only now that the commitment is held.
    return {LinkMessage::pairResponse({me_.id, me_.name, privateKey_.rawPublicKey(), nonce_})};
}

std::vector<LinkMessage> PairingSession::receiveResponse(const PairResponse& response) {
    if (role_ != PairingRole::initiator || peer_) {
        fail(PairingFailure::Kind::unexpected);
        return {};
    }
    peer_ = PairingDevice{response.deviceID, response.name};
    // The initiator's nonce goes first, here its own; receiveReveal passes the peer's first, so
    // both sides get the same salt. If this fails, nothing is revealed.
    if (!derive(response.publicKey, nonce_, response.nonce)) return {};
    return {LinkMessage::pairReveal({privateKey_.rawPublicKey(), nonce_})};
}

void PairingSession::receiveReveal(const PairReveal& reveal) {
    // Needs an earlier commit to check against, and an existing key means the reveal already came.
    if (role_ != PairingRole::responder || !peerCommitment_ || key_) {
        fail(PairingFailure::Kind::unexpected);
        return;
    }
    // The commitment is checked before the key is looked at: a changed reveal is tampering.
    if (!crypto::sameBytes(PairingMath::commitment(reveal.publicKey, reveal.nonce), *peerCommitment_)) {
        fail(PairingFailure::Kind::tampered);
        return;
    }
    derive(reveal.publicKey, reveal.nonce, nonce_);
}

void PairingSession::receiveConfirm(const PairConfirm& confirm) {
    // Without a key the proof can't be checked, and a second acceptance is out of order.
    if (!key_ || peerAccepted_) {
        fail(PairingFailure::Kind::unexpected);
        return;
    }
    // A refusal counts whatever its proof, as it can only end the pairing.
    if (!confirm.accepted) {
        fail(PairingFailure::Kind::declined);
        return;
    }
    // The expected proof names the other role, so an echo of this side's own doesn't pass.
    if (!crypto::sameBytes(confirm.proof, PairingMath::proof(*key_, otherRole(role_)))) {
        fail(PairingFailure::Kind::mismatch);
        return;
    }
    peerAccepted_ = true;
    complete();
}

bool PairingSession::derive(const Bytes& peerPublicKey, const Bytes& initiatorNonce, const Bytes& responderNonce) {
    if (!peer_) {
        fail(PairingFailure::Kind::unexpected);
        return false;
    }
    try {
        key_ = PairingMath::sharedKey(privateKey_, peerPublicKey, initiatorNonce, responderNonce);
    } catch (const CryptoError&) {
        fail(PairingFailure::Kind::unexpected);
        return false;
    }
    state_ = Confirming{PairingMath::code(*key_), peer_->name};
    return true;
}

// Called after each acceptance and does nothing until both are in. If the peer accepts first,
// receiveConfirm leaves the state at Confirming and decide finishes the pairing.
void PairingSession::complete() {
    if (accepted_ == true && peerAccepted_ == true && key_ && peer_) {
        state_ = Paired{PairedPeer{peer_->id, peer_->name, *key_, clock_->wallNow()}};
    }
}

std::vector<LinkMessage> PairingSession::decide(bool accept) {
    // The answer counts once: either choice leaves Confirming, so a second call sends nothing.
    if (!std::holds_alternative<Confirming>(state_) || !key_) return {};
    accepted_ = accept;
    auto confirm = LinkMessage::pairConfirm({accept, PairingMath::proof(*key_, role_)});
    if (accept) {
        // Must be set before complete, which may replace it with Paired; the other way round would
        // lose the result.
        state_ = AwaitingPeer{};
        complete();
    } else {
        fail(PairingFailure::Kind::declined);
    }
    // A refusal is returned as well, so that the peer learns of it.
    return {std::move(confirm)};
}

}  // namespace quillaro

std::size_t std::hash<quillaro::PairingDevice>::operator()(const quillaro::PairingDevice& d) const noexcept {
    return quillaro::hashOf(d.id, d.name);
}
