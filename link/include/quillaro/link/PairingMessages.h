#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "quillaro/core/RawValue.h"
#include "quillaro/platform/Bytes.h"
#include "quillaro/platform/Json.h"
#include "quillaro/platform/Uuid.h"

namespace quillaro {

// The two sides of a pairing: the computer initiates, the phone responds. Raw values
// "initiator" and "responder"; the role travels in no message, only inside the proof.
enum class PairingRole { initiator, responder };

std::string_view rawValue(PairingRole role);
template <>
std::optional<PairingRole> fromRawValue<PairingRole>(std::string_view raw);

// The four pairing payloads. Bytes travel as padded Base64; no length is checked when reading
// (a commitment of the wrong length simply never matches). Every key is required.

// Initiator to responder: its identity and a commitment to its public key and nonce.
struct PairCommit {
    Uuid deviceID;
    std::string name;
    Bytes commitment;

    Json toJson() const;
    static PairCommit fromJson(const Json& json);
    bool operator==(const PairCommit&) const = default;
};

// Responder to initiator: its identity, raw P-256 public key (X ‖ Y) and nonce, in the clear.
struct PairResponse {
    Uuid deviceID;
    std::string name;
    Bytes publicKey;
    Bytes nonce;

    Json toJson() const;
    static PairResponse fromJson(const Json& json);
    bool operator==(const PairResponse&) const = default;
};

// Initiator to responder: the public key and nonce it committed to.
struct PairReveal {
    Bytes publicKey;
    Bytes nonce;

    Json toJson() const;
    static PairReveal fromJson(const Json& json);
    bool operator==(const PairReveal&) const = default;
};

// Each side to the other: the local user's answer, and the proof of the key for the sender's role.
struct PairConfirm {
    bool accepted = false;
    Bytes proof;

    Json toJson() const;
    static PairConfirm fromJson(const Json& json);
    bool operator==(const PairConfirm&) const = default;
};

}  // namespace quillaro

template <>
struct std::hash<quillaro::PairCommit> {
    std::size_t operator()(const quillaro::PairCommit& v) const noexcept;
};
template <>
struct std::hash<quillaro::PairResponse> {
    std::size_t operator()(const quillaro::PairResponse& v) const noexcept;
};
template <>
struct std::hash<quillaro::PairReveal> {
    std::size_t operator()(const quillaro::PairReveal& v) const noexcept;
};
template <>
struct std::hash<quillaro::PairConfirm> {
    std::size_t operator()(const quillaro::PairConfirm& v) const noexcept;
};
