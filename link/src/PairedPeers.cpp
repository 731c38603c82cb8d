/*
 * Holds the paired devices with their keys and stores them as JSON text. Lists change by value:
 * adding and removing return a new list, and nothing is stored until it is passed to save. A
 * missing or unreadable item loads as an empty list.
 */
#include "quillaro/link/PairedPeers.h"

#include <openssl/crypto.h>

#include "quillaro/link/LinkJson.h"
#include "quillaro/platform/Hash.h"

namespace quillaro {
namespace {

std::optional<PairedPeers> decoded(const std::string& text) {
    try {
        // Any Error becomes an empty optional, which load turns into an empty list and save uses
        // to notice unreadable text.
        return PairedPeers::fromJson(json::parse(text, 8));
    } catch (const Error&) {
        return std::nullopt;
    }
}

}  // namespace

Json PairedPeer::toJson() const {
    Json object = Json::object();
    object["id"] = id.text();
    object["name"] = name;
    object["key"] = json::base64(key.bytes());
    object["pairedAt"] = json::referenceDate(pairedAt);
    return object;
}

PairedPeer PairedPeer::fromJson(const Json& json) {
    json::asObject(json);
    Bytes key = json::requireBytes(json, "key");
    PairedPeer peer{linkjson::requireUuid(json, "id"), json::requireString(json, "name"), SymmetricKey(key),
                    linkjson::requireDate(json, "pairedAt")};
    // The SymmetricKey clears itself, but this plain buffer would leave the key in memory.
    OPENSSL_cleanse(key.data(), key.size());
    return peer;
}

std::optional<PairedPeer> PairedPeers::peer(const Uuid& id) const {
    for (const auto& p : all) {
        if (p.id == id) return p;
    }
    return std::nullopt;
}

PairedPeers PairedPeers::removing(const Uuid& id) const {
    std::vector<PairedPeer> kept;
    for (const auto& p : all) {
        if (p.id != id) kept.push_back(p);
    }
    return PairedPeers(std::move(kept));
}

PairedPeers PairedPeers::adding(const PairedPeer& peer) const {
    // Removing first keeps one entry per id: a device that pairs again moves to the end with its
    // new key.
    PairedPeers result = removing(peer.id);
    result.all.push_back(peer);
    return result;
}

Json PairedPeers::toJson() const {
    Json object = Json::object();
    object["all"] = linkjson::listJson(all);
    return object;
}

PairedPeers PairedPeers::fromJson(const Json& json) {
    return PairedPeers(linkjson::readList<PairedPeer>(json::member(json, "all")));
}

PairedPeers PairedPeerStore::load() const {
    const auto text = item_.read();
    if (!text) return {};
    return decoded(*text).value_or(PairedPeers{});
}

void PairedPeerStore::save(const PairedPeers& peers) const {
    // Sets unreadable text aside before the steps below remove or overwrite it, so it must stay
    // first.
    if (const auto stored = item_.read(); stored && !decoded(*stored)) unreadable_.write(*stored);
    // No peers means no item, which load reads back as an empty list.
    if (peers.all.empty()) {
        item_.remove();
        return;
    }
    std::string text = json::dump(peers.toJson());
    item_.write(text);
    // The text contains the keys in base64, so it is erased once written.
    OPENSSL_cleanse(text.data(), text.size());
}

}  // namespace quillaro

std::size_t std::hash<quillaro::PairedPeer>::operator()(const quillaro::PairedPeer& p) const noexcept {
    return quillaro::hashOf(p.id, p.name, p.key, p.pairedAt.time_since_epoch().count());
}

std::size_t std::hash<quillaro::PairedPeers>::operator()(const quillaro::PairedPeers& p) const noexcept {
    return quillaro::hashOf(p.all);
}
