#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "quillaro/link/LinkCrypto.h"
#include "quillaro/link/LinkMessage.h"
#include "quillaro/link/PairedPeers.h"
#include "quillaro/link/PairingMessages.h"
#include "quillaro/platform/Clock.h"

namespace quillaro {

// One side's identity in a pairing.
struct PairingDevice {
    Uuid id;
    std::string name;
    bool operator==(const PairingDevice&) const = default;
};

// Why a pairing ended without a key; what() is the text to show.
class PairingFailure : public Error {
public:
    enum class Kind { declined, tampered, mismatch, unexpected };

    explicit PairingFailure(Kind kind);
    Kind kind() const { return kind_; }
    std::string message() const { return what(); }
    bool operator==(const PairingFailure& other) const { return kind_ == other.kind_; }

private:
    Kind kind_;
};

// The pairing state machine of one device; no input or output. The driver calls begin() once,
// passes every message received on the pairing connection to receive() and the local user's
// answer to decide(), sends every message they return in order, and reads state() after each
// call. Nothing is thrown: every failure is the state `failed`, which is final.
class PairingSession {
public:
    struct Waiting {
        bool operator==(const Waiting&) const = default;
    };
    struct Confirming {
        std::string code;  // six digits
        std::string peerName;
        bool operator==(const Confirming&) const = default;
    };
    struct AwaitingPeer {
        bool operator==(const AwaitingPeer&) const = default;
    };
    struct Paired {
        PairedPeer peer;
        bool operator==(const Paired&) const = default;
    };
    struct Failed {
        PairingFailure failure;
        bool operator==(const Failed&) const = default;
    };
    using State = std::variant<Waiting, Confirming, AwaitingPeer, Paired, Failed>;

    // `clock` gives the pairing date; `nonce` comes from PairingMath::nonce().
    PairingSession(PairingRole role, PairingDevice me, P256PrivateKey privateKey, Bytes nonce,
                   std::shared_ptr<const Clock> clock = SystemClock::shared());

    PairingRole role() const { return role_; }
    const State& state() const { return state_; }

    std::vector<LinkMessage> begin() const;
    std::vector<LinkMessage> receive(const LinkMessage& message);
    std::vector<LinkMessage> decide(bool accept);

private:
    std::vector<LinkMessage> receiveCommit(const PairCommit& commit);
    std::vector<LinkMessage> receiveResponse(const PairResponse& response);
    void receiveReveal(const PairReveal& reveal);
    void receiveConfirm(const PairConfirm& confirm);
    bool derive(const Bytes& peerPublicKey, const Bytes& initiatorNonce, const Bytes& responderNonce);
    void complete();
    void fail(PairingFailure::Kind kind) { state_ = Failed{PairingFailure(kind)}; }

    PairingRole role_;
    State state_ = Waiting{};
    PairingDevice me_;
    P256PrivateKey privateKey_;
    Bytes nonce_;
    std::shared_ptr<const Clock> clock_;
    std::optional<PairingDevice> peer_;
    std::optional<Bytes> peerCommitment_;
    std::optional<SymmetricKey> key_;
    std::optional<bool> accepted_;
    std::optional<bool> peerAccepted_;
};

}  // namespace quillaro

template <>
struct std::hash<quillaro::PairingDevice> {
    std::size_t operator()(const quillaro::PairingDevice& d) const noexcept;
};
