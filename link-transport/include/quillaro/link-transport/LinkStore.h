#pragma once

#include <string>

#include "quillaro/core/Keychain.h"
#include "quillaro/link/PairedPeers.h"
#include "quillaro/platform/Uuid.h"

namespace quillaro {

// What a device keeps of the link in the keyring: its own link identifier under
// "<prefix>.link.id" and its paired peers under "<prefix>.link.peers" (the pairing's own store of
// peers). Two stores over one prefix see the same items. Never a file.
struct LinkStore {
    Keychain identity;
    PairedPeerStore peerList;

    // The prefix is the application's identifier, "com.tovanely.Quillaro". Touches nothing.
    explicit LinkStore(const std::string& prefix)
        : identity(prefix + ".link.id"), peerList(prefix + ".link.peers") {}

    // The stored identifier; a missing or damaged one is replaced by a new random identifier
    // (still returned when the keyring refuses to keep it).
    Uuid deviceID() const;
    // An absent or undecodable list reads as empty.
    PairedPeers peers() const { return peerList.load(); }
    // An empty list removes the item. Throws Keychain::Failure.
    void save(const PairedPeers& peers) const { peerList.save(peers); }
};

}  // namespace quillaro
