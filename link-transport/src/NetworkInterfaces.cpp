/*
 * Reads the system's network interfaces to tell what kind of path each one offers. linkPath()
 * hands an interface's name, its Wi-Fi mark and whether it has a routable IPv4 address to
 * LinkPaths, which decides. The address list comes from the NetworkInterfaces passed in, so
 * another source can take the system's place.
 */
#include "quillaro/link-transport/NetworkInterfaces.h"

#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/stat.h>

#include <cstring>

#include "quillaro/platform/Hash.h"

namespace quillaro {
namespace {

class SystemInterfaces final : public NetworkInterfaces {
public:
    bool isWiFi(const std::string& interfaceName) const override {
        // The name becomes one part of a path, so an empty name or one with a slash would point at
        // some other entry.
        if (interfaceName.empty() || interfaceName.find('/') != std::string::npos) return false;
        const std::string base = "/sys/class/net/" + interfaceName;
        struct stat info {};
        // Either entry marks a wireless interface; it only has to exist.
        return stat((base + "/wireless").c_str(), &info) == 0 || stat((base + "/phy80211").c_str(), &info) == 0;
    }

    std::optional<std::vector<Address>> addresses() const override {
        ifaddrs* list = nullptr;
        if (getifaddrs(&list) != 0) return std::nullopt;
        std::vector<Address> result;
        for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
            // An interface comes up once for each of its addresses. Entries without an address or
            // of another family are kept, with ipv4 left empty.
            Address address{entry->ifa_name ? entry->ifa_name : "", std::nullopt};
            if (entry->ifa_addr && entry->ifa_addr->sa_family == AF_INET) {
                const auto* inet = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
                std::array<std::uint8_t, 4> octets{};
                std::memcpy(octets.data(), &inet->sin_addr.s_addr, 4);
                address.ipv4 = octets;
            }
            result.push_back(std::move(address));
        }
        freeifaddrs(list);
        return result;
    }
};

}  // namespace

const NetworkInterfaces& NetworkInterfaces::system() {
    static const SystemInterfaces interfaces;
    return interfaces;
}

bool hasRoutableIPv4(std::string_view interfaceName, const NetworkInterfaces& interfaces) {
    const auto list = interfaces.addresses();
    // A list that cannot be read counts as having no routable address.
    if (!list) return false;
    for (const auto& address : *list) {
        if (!address.ipv4 || address.interfaceName != interfaceName) continue;
        // 169.254.x.x is the link-local range and does not count, but a later address of the same
        // interface still can.
        if (!((*address.ipv4)[0] == 169 && (*address.ipv4)[1] == 254)) return true;
    }
    return false;
}

LinkPath linkPath(const LinkInterface& interface, const NetworkInterfaces& interfaces) {
    return LinkPaths::classify(interface.name, interface.isWiFi, hasRoutableIPv4(interface.name, interfaces));
}

}  // namespace quillaro

std::size_t std::hash<quillaro::LinkInterface>::operator()(const quillaro::LinkInterface& i) const noexcept {
    return quillaro::hashOf(i.name, i.index, i.isWiFi);
}
