/*
 * Works out how a nearby device can be reached, by classing each of its interfaces and picking the
 * preferred path with an interface that offers it.
 */
#include "quillaro/link-transport/NearbyDevice.h"

#include "quillaro/platform/Hash.h"

namespace quillaro {

std::vector<LinkPath> NearbyDevice::paths(const NetworkInterfaces& system) const {
    std::vector<LinkPath> result;
    result.reserve(interfaces.size());
    for (const auto& interface : interfaces) result.push_back(linkPath(interface, system));
    return result;
}

NearbyDevice::Route NearbyDevice::preferredRoute(const NetworkInterfaces& system) const {
    const auto best = LinkPaths::preferred(paths(system));
    if (!best) return {std::nullopt, LinkPath::other};
    // The first interface with the best path wins. Each is classed afresh, so if the addresses
    // changed since paths() ran, none may match and the path is returned alone.
    for (const auto& interface : interfaces) {
        if (linkPath(interface, system) == *best) return {interface, *best};
    }
    return {std::nullopt, *best};
}

}  // namespace quillaro

std::size_t std::hash<quillaro::NearbyDevice>::operator()(const quillaro::NearbyDevice& d) const noexcept {
    return quillaro::hashOf(d.endpoint.description(), d.name, d.deviceID, d.interfaces);
}
