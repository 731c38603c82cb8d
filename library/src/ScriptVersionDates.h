#pragma once

#include <optional>

#include "quillaro/platform/Json.h"

namespace quillaro {

// A time in seconds since 1970 as a Date, exact to the microsecond (a plain cast turns
// 1700000000.123 into ….122999999 and loses a millisecond); nothing when a Date can't hold it.
std::optional<Date> versionDateFromSeconds(double seconds);

}  // namespace quillaro
