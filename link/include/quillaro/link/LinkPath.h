#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "quillaro/core/RawValue.h"

namespace quillaro {

// The kind of path a link to the phone runs on, with the rules for choosing among paths. In JSON
// it is its raw value (linkjson::caseJson, linkjson::readCase).
enum class LinkPath { wired, wifi, other };

std::string_view rawValue(LinkPath path);
template <>
std::optional<LinkPath> fromRawValue<LinkPath>(std::string_view raw);
template <>
std::span<const LinkPath> allCases<LinkPath>();

// "Cable", "Wi‑Fi" (with a non-breaking hyphen), "Network"
std::string title(LinkPath path);

namespace LinkPaths {

// The most preferred path present: a cable, then Wi-Fi, then any other network.
std::optional<LinkPath> preferred(const std::vector<LinkPath>& among);
// A live link moves only onto a cable, and never while the phone films.
bool shouldMove(LinkPath from, const std::vector<LinkPath>& offered, bool isBusy);
// The cable the link ran on is no longer offered.
bool cableLost(LinkPath from, const std::vector<LinkPath>& offered);
// An interface of a nearby phone: Wi-Fi; "anpi…" is a cable; "en…" is a cable unless it has a
// routable IPv4 address (outside 169.254.0.0/16); anything else is another network.
LinkPath classify(std::string_view name, bool isWiFi, bool hasRoutableIPv4);

}  // namespace LinkPaths

namespace LinkStatusText {

// "Connected by cable", "Connected over Wi‑Fi", or "Connected".
std::string connected(std::optional<LinkPath> over);
// "Picture 120 ms behind"; without a latency "Picture timing varies by 15 ms"; else nothing.
std::optional<std::string> picture(std::optional<int> latency, std::optional<int> jitter);

}  // namespace LinkStatusText

}  // namespace quillaro

template <>
struct std::hash<quillaro::LinkPath> {
    std::size_t operator()(quillaro::LinkPath path) const noexcept {
        return std::hash<std::string_view>{}(quillaro::rawValue(path));
    }
};
