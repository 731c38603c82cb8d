#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "quillaro/core/Keychain.h"
#include "quillaro/link/LinkCrypto.h"
#include "quillaro/platform/Json.h"
#include "quillaro/platform/Uuid.h"

namespace quillaro {

// What a pairing leaves behind: the other device, the key both derived, and when.
// JSON {"id", "name", "key" (Base64), "pairedAt" (seconds since 2001)}, every key required.
struct PairedPeer {
    Uuid id;
    std::string name;
    SymmetricKey key;
    Date pairedAt;

    Json toJson() const;
    static PairedPeer fromJson(const Json& json);  // throws JsonError
    bool operator==(const PairedPeer&) const = default;
};

// The paired devices, oldest addition first. JSON {"all": [...]}.
struct PairedPeers {
    std::vector<PairedPeer> all;

    PairedPeers() = default;
    explicit PairedPeers(std::vector<PairedPeer> peers) : all(std::move(peers)) {}

    // The first entry with the id.
    std::optional<PairedPeer> peer(const Uuid& id) const;
    // Without every entry of the peer's id, then the peer last: pairing again replaces and moves.
    PairedPeers adding(const PairedPeer& peer) const;
    PairedPeers removing(const Uuid& id) const;

    Json toJson() const;
    static PairedPeers fromJson(const Json& json);  // throws JsonError
    bool operator==(const PairedPeers&) const = default;
};

// The list in the keyring: one item of compact JSON; an empty list removes the item. Never a
// file: without a reachable keyring, saving fails with the keyring's error.
class PairedPeerStore {
public:
    static constexpr std::string_view standardService = "com.tovanely.Quillaro.link.peers";

    explicit PairedPeerStore(std::string service = std::string(standardService))
        : item_(service), unreadable_(service + ".unreadable") {}

    // A missing item, or one that does not decode, reads as an empty list.
    PairedPeers load() const;
    // A stored text that does not decode is first kept under the service + ".unreadable", so
    // that replacing it cannot erase the pairings it may still hold. Throws Keychain::Failure.
    void save(const PairedPeers& peers) const;

private:
    Keychain item_;
    Keychain unreadable_;
};

}  // namespace quillaro

template <>
struct std::hash<quillaro::PairedPeer> {
    std::size_t operator()(const quillaro::PairedPeer& p) const noexcept;
};
template <>
struct std::hash<quillaro::PairedPeers> {
    std::size_t operator()(const quillaro::PairedPeers& p) const noexcept;
};
