#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quillaro/link/LinkPath.h"

namespace quillaro {

// A network interface on which a phone's service was seen: its kernel name ("enp3s0", "wlan0"),
// index, and whether it is Wi-Fi.
struct LinkInterface {
    std::string name;
    int index = 0;
    bool isWiFi = false;
    bool operator==(const LinkInterface&) const = default;
};

// What the link reads about the computer's interfaces. The system one reads sysfs for Wi-Fi
// (a "wireless" or "phy80211" entry under /sys/class/net/<name>) and getifaddrs for addresses;
// tests give their own.
class NetworkInterfaces {
public:
    struct Address {
        std::string interfaceName;
        std::optional<std::array<std::uint8_t, 4>> ipv4;  // nothing for another family or none
    };

    virtual ~NetworkInterfaces() = default;
    virtual bool isWiFi(const std::string& interfaceName) const = 0;
    // The interface address list in the system's order; nothing when it cannot be read.
    virtual std::optional<std::vector<Address>> addresses() const = 0;

    static const NetworkInterfaces& system();
};

// True when the address list holds an IPv4 address outside 169.254.0.0/16 for exactly that name;
// false too when the list cannot be read.
bool hasRoutableIPv4(std::string_view interfaceName, const NetworkInterfaces& interfaces = NetworkInterfaces::system());
// The kind of path an interface gives, its addresses read afresh.
LinkPath linkPath(const LinkInterface& interface, const NetworkInterfaces& interfaces = NetworkInterfaces::system());

}  // namespace quillaro

template <>
struct std::hash<quillaro::LinkInterface> {
    std::size_t operator()(const quillaro::LinkInterface& i) const noexcept;
};
