#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "quillaro/link/LinkCrypto.h"
#include "quillaro/link/PairedPeers.h"
#include "quillaro/platform/Uuid.h"

namespace quillaro {

// One pre-shared key: the identity a peer offers (a link identifier's canonical text) and the
// 32-byte key filed under it.
struct PreSharedKey {
    std::string identity;
    SymmetricKey key;
    bool operator==(const PreSharedKey&) const = default;
};

// TLS of a paired link: TLS 1.2 only, the one cipher suite 0x00A8
// (TLS_PSK_WITH_AES_128_GCM_SHA256, OpenSSL's "PSK-AES128-GCM-SHA256"), no certificates. A client
// offers its first key's identity; a server answers with the key filed under the identity the
// client offers, and refuses an identity it does not hold.
struct LinkTls {
    static constexpr std::uint16_t cipherSuite = 0x00A8;
    static constexpr const char* cipherName = "PSK-AES128-GCM-SHA256";
    static constexpr std::uint16_t protocolVersion = 0x0303;  // TLS 1.2, the least and the most

    std::vector<PreSharedKey> keys;
    bool operator==(const LinkTls&) const = default;
};

// How a link connection or listener uses the network: TCP with no-delay and keep-alive (idle
// time 2 s), TLS once paired, and optionally one network interface it must use (bound with
// SO_BINDTODEVICE).
struct LinkParameters {
    bool noDelay = true;
    bool keepAlive = true;
    std::chrono::seconds keepAliveIdle{2};
    std::optional<LinkTls> tls;
    std::optional<std::string> requiredInterface;  // a kernel interface name, say "wlan0"

    // Plain TCP, while pairing.
    static LinkParameters pairing();
    static LinkParameters tlsWith(std::vector<PreSharedKey> keys);
    // The computer's side: its own identifier as identity, over the given interface if any.
    static LinkParameters client(const Uuid& id, const SymmetricKey& key,
                                 std::optional<std::string> over = std::nullopt);
    // The phone's side: one key per paired peer, in list order; none leaves no key at all, so
    // every handshake fails.
    static LinkParameters server(const PairedPeers& peers);

    bool operator==(const LinkParameters&) const = default;
};

// The two DNS-SD service types of the link.
namespace LinkService {
inline constexpr const char* pairing = "_quillaro-pair._tcp";
inline constexpr const char* paired = "_quillaro-cam._tcp";
}  // namespace LinkService

// What a listener advertises: a service of a type under the device's display name in the default
// domain, with the TXT record {"id": the device's link identifier}.
struct LinkAdvertisement {
    std::string type;
    std::string name;
    std::vector<std::pair<std::string, std::string>> txt;

    static LinkAdvertisement link(std::string type, std::string name, const Uuid& deviceID);
    bool operator==(const LinkAdvertisement&) const = default;
};

}  // namespace quillaro
