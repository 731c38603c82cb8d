/*
 * Converts the bodies of the pairing messages to and from JSON and hashes them. Byte fields travel
 * as base64 and ids as text. The readers check that members are there and have the right form,
 * while the meaning of keys, nonces and proofs is left to PairingSession, which handles the
 * messages in the order commit, response, reveal, confirm.
 */
#include "quillaro/link/PairingMessages.h"

#include "RawCases.h"
#include "quillaro/link/LinkJson.h"
#include "quillaro/platform/Hash.h"

namespace quillaro {
namespace {

// These texts go into the proofs as well, so a device with other spellings would fail to confirm.
constexpr RawCases<PairingRole, 2> roles{{PairingRole::initiator, PairingRole::responder}, {"initiator", "responder"}};

}  // namespace

std::string_view rawValue(PairingRole role) { return roles.name(role); }

template <>
std::optional<PairingRole> fromRawValue<PairingRole>(std::string_view raw) { return roles.find(raw); }

// Carries only a digest of the initiator's key and nonce; the values follow in PairReveal.
Json PairCommit::toJson() const {
    Json object = Json::object();
    object["deviceID"] = deviceID.text();
    object["name"] = name;
    object["commitment"] = json::base64(commitment);
    return object;
}

PairCommit PairCommit::fromJson(const Json& json) {
    json::asObject(json);
    // Braces fill the members by position, so this order has to match the struct's. They are
    // evaluated from left to right, so the first bad member is the one reported.
    return {linkjson::requireUuid(json, "deviceID"), json::requireString(json, "name"),
            json::requireBytes(json, "commitment")};
}

Json PairResponse::toJson() const {
    Json object = Json::object();
    object["deviceID"] = deviceID.text();
    object["name"] = name;
    object["publicKey"] = json::base64(publicKey);
    object["nonce"] = json::base64(nonce);
    return object;
}

PairResponse PairResponse::fromJson(const Json& json) {
    json::asObject(json);
    // The key and the nonce are both read as bytes, so swapping them would compile and only show
    // up when the key is derived.
    return {linkjson::requireUuid(json, "deviceID"), json::requireString(json, "name"),
            json::requireBytes(json, "publicKey"), json::requireBytes(json, "nonce")};
}

// Has no id or name, since the responder keeps those from the commit.
Json PairReveal::toJson() const {
    Json object = Json::object();
    object["publicKey"] = json::base64(publicKey);
    object["nonce"] = json::base64(nonce);
    return object;
}

PairReveal PairReveal::fromJson(const Json& json) {
    json::asObject(json);
    return {json::requireBytes(json, "publicKey"), json::requireBytes(json, "nonce")};
}

// The proof is sent with a refusal too; the receiver looks at "accepted" first and then ignores
// it.
Json PairConfirm::toJson() const {
    Json object = Json::object();
    object["accepted"] = accepted;
    object["proof"] = json::base64(proof);
    return object;
}

PairConfirm PairConfirm::fromJson(const Json& json) {
    json::asObject(json);
    return {json::requireBool(json, "accepted"), json::requireBytes(json, "proof")};
}

}  // namespace quillaro

using quillaro::hashOf;
// This hash and those below cover the fields that are sent, so messages with equal fields hash
// alike.
std::size_t std::hash<quillaro::PairCommit>::operator()(const quillaro::PairCommit& v) const noexcept {
    return hashOf(v.deviceID, v.name, v.commitment);
}
std::size_t std::hash<quillaro::PairResponse>::operator()(const quillaro::PairResponse& v) const noexcept {
    return hashOf(v.deviceID, v.name, v.publicKey, v.nonce);
}
std::size_t std::hash<quillaro::PairReveal>::operator()(const quillaro::PairReveal& v) const noexcept {
    return hashOf(v.publicKey, v.nonce);
}
std::size_t std::hash<quillaro::PairConfirm>::operator()(const quillaro::PairConfirm& v) const noexcept {
    return hashOf(v.accepted, v.proof);
}
