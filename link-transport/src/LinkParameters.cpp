/*
 * Builds the settings for link connections, the defaults for pairing and TLS with pre-shared keys
 * for client and server, and the advertisement that carries a device's id.
 */
#include "quillaro/link-transport/LinkParameters.h"

namespace quillaro {

LinkParameters LinkParameters::pairing() { return LinkParameters{}; }

LinkParameters LinkParameters::tlsWith(std::vector<PreSharedKey> keys) {
    LinkParameters parameters;
    parameters.tls = LinkTls{std::move(keys)};
    return parameters;
}

// One key, named by the text of id; an empty over leaves the interface open.
LinkParameters LinkParameters::client(const Uuid& id, const SymmetricKey& key, std::optional<std::string> over) {
    auto parameters = tlsWith({PreSharedKey{id.text(), key}});
    parameters.requiredInterface = std::move(over);
    return parameters;
}

// Each peer's key goes under that peer's own id. With no peers, tls is still set and holds an
// empty list.
LinkParameters LinkParameters::server(const PairedPeers& peers) {
    std::vector<PreSharedKey> keys;
    keys.reserve(peers.all.size());
    for (const auto& peer : peers.all) keys.push_back({peer.id.text(), peer.key});
    return tlsWith(std::move(keys));
}

LinkAdvertisement LinkAdvertisement::link(std::string type, std::string name, const Uuid& deviceID) {
    return LinkAdvertisement{std::move(type), std::move(name), {{"id", deviceID.text()}}};
}

}  // namespace quillaro
