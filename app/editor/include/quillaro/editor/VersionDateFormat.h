#pragma once

#include <memory>
#include <string>

#include "quillaro/platform/Json.h"

namespace quillaro {

// The absolute dates of the version panes: the medium date and short time of a locale, in a time
// zone ("12 Mar 2025, 09:41" in en_GB). Costly to make, cheap to use: the panes share one.
class VersionDateFormat {
public:
    // ICU identifiers of the locale ("en_US") and the time zone ("Europe/Berlin"); empty for the
    // process's own, as the environment sets them.
    explicit VersionDateFormat(const std::string& locale = {}, const std::string& timeZone = {});
    ~VersionDateFormat();
    VersionDateFormat(const VersionDateFormat&) = delete;
    VersionDateFormat& operator=(const VersionDateFormat&) = delete;

    std::string format(Date date) const;

    // The formatter of the user's locale and time zone, made on first use.
    static const VersionDateFormat& shared();

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace quillaro
