/*
 * Sorts network interfaces into kinds of path, chooses among the paths on offer and words the
 * connection's status. Callers get decisions only: preferred picks a path, shouldMove tells when
 * to change to the cable and cableLost when to leave it. Nothing here keeps state.
 */
#include "quillaro/link/LinkPath.h"

#include <algorithm>

#include "Decimal.h"
#include "LinkTexts.h"
#include "RawCases.h"

namespace quillaro {
namespace {

// The order is also the order of preference, since preferred returns the first match.
constexpr RawCases<LinkPath, 3> paths{{LinkPath::wired, LinkPath::wifi, LinkPath::other}, {"wired", "wifi", "other"}};

bool contains(const std::vector<LinkPath>& paths, LinkPath path) {
    return std::find(paths.begin(), paths.end(), path) != paths.end();
}

}  // namespace

std::string_view rawValue(LinkPath path) { return paths.name(path); }

template <>
std::optional<LinkPath> fromRawValue<LinkPath>(std::string_view raw) {
    return paths.find(raw);
}

template <>
std::span<const LinkPath> allCases<LinkPath>() {
    return paths.all();
}

std::string title(LinkPath path) {
    switch (path) {
        case LinkPath::wired: return "Cable";
        case LinkPath::wifi: return "Wi\u2011Fi";
        case LinkPath::other: return "Network";
    }
    return "Network";
}

namespace LinkPaths {

// Wi-Fi wins over other wherever they stand in the list; an empty list gives no path.
std::optional<LinkPath> preferred(const std::vector<LinkPath>& among) {
    for (const auto path : allCases<LinkPath>())
        if (contains(among, path)) return path;
    return std::nullopt;
}

// The cable is the only reason to move, and a busy link stays where it is.
bool shouldMove(LinkPath from, const std::vector<LinkPath>& offered, bool isBusy) {
    return !isBusy && from != LinkPath::wired && contains(offered, LinkPath::wired);
}

bool cableLost(LinkPath from, const std::vector<LinkPath>& offered) {
    return from == LinkPath::wired && !contains(offered, LinkPath::wired);
}

LinkPath classify(std::string_view name, bool isWiFi, bool hasRoutableIPv4) {
    // Has to come first: a Wi-Fi interface called "en0" without a routable IPv4 address would
    // otherwise count as wired. With isWiFi false, "en5" is wired without such an address and
    // other with one.
    if (isWiFi) return LinkPath::wifi;
    if (name.starts_with("anpi")) return LinkPath::wired;
    if (name.starts_with("en") && !hasRoutableIPv4) return LinkPath::wired;
    return LinkPath::other;
}

}  // namespace LinkPaths

namespace LinkStatusText {

std::string connected(std::optional<LinkPath> over) {
    if (over == LinkPath::wired) return std::string(linkTexts::connectedByCable);
    if (over == LinkPath::wifi) return std::string(linkTexts::connectedOverWiFi);
    return std::string(linkTexts::connected);
}

std::optional<std::string> picture(std::optional<int> latency, std::optional<int> jitter) {
    // Latency wins when both are given: 120 and 15 read "Picture 120 ms behind". A latency of 0
    // still counts as given.
    if (latency) return std::string(linkTexts::pictureBehind) + decimal(*latency) + std::string(linkTexts::msBehind);
    if (jitter) return std::string(linkTexts::pictureVaries) + decimal(*jitter) + std::string(linkTexts::ms);
    return std::nullopt;
}

}  // namespace LinkStatusText

}  // namespace quillaro
