#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "quillaro/link-transport/LinkEndpoint.h"
#include "quillaro/link-transport/NetworkInterfaces.h"
#include "quillaro/link/LinkPath.h"
#include "quillaro/platform/Uuid.h"

namespace quillaro {

// A phone seen on the local network: its service, advertised name and link identifier (from the
// TXT record's "id"; nothing when missing or no UUID), and the interfaces it was seen on, in the
// order they were found.
struct NearbyDevice {
    LinkEndpoint endpoint;
    std::string name;
    std::optional<Uuid> deviceID;
    std::vector<LinkInterface> interfaces;

    // The identity lists use: the endpoint's description.
    std::string id() const { return endpoint.description(); }

    // One path per interface, in order, duplicates kept; addresses read afresh for each.
    std::vector<LinkPath> paths(const NetworkInterfaces& system = NetworkInterfaces::system()) const;

    struct Route {
        std::optional<LinkInterface> interface;
        LinkPath path = LinkPath::other;
        bool operator==(const Route&) const = default;
    };
    // The first interface of the best path (a cable, then Wi-Fi, then any other); with no
    // interfaces (nothing, other); (nothing, best path) when the addresses changed between the
    // two readings.
    Route preferredRoute(const NetworkInterfaces& system = NetworkInterfaces::system()) const;

    bool operator==(const NearbyDevice&) const = default;
};

}  // namespace quillaro

template <>
struct std::hash<quillaro::NearbyDevice> {
    std::size_t operator()(const quillaro::NearbyDevice& d) const noexcept;
};
