#pragma once

#include <string>
#include <string_view>
#include <unordered_set>

#include "quillaro/platform/Json.h"

namespace quillaro::TelemetryScrub {

inline constexpr std::string_view blankAddress = "0.0.0.0";

// Version properties: only their major number is sent.
const std::unordered_set<std::string>& coarsened();
// Device, location, network and session properties: never sent.
const std::unordered_set<std::string>& removed();

// Every property set the analytics client sends, its own properties included, passes through
// here: removed keys are dropped, coarsened keys holding text keep their major version, and
// "$ip" is always the blank address. Keys match exactly (letter case counts); values of any
// other type pass unchanged. Anything but an object scrubs like an empty one. Never fails.
Json scrub(const Json& properties);

// The first non-empty piece between full stops: "14.5.1" gives "14", ".9.1" gives "9", "" and
// "..." give "".
std::string majorVersion(std::string_view version);

}  // namespace quillaro::TelemetryScrub
