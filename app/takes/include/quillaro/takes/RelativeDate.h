#pragma once

#include <memory>
#include <string>

#include "quillaro/platform/Json.h"

namespace quillaro {

// How long before (or after) a moment a date lies, in words of a language: "yesterday",
// "3 hours ago", "last week", "now". The largest calendar unit in which the two differ is named,
// as a word where the language has one, else as a number with the unit written out. Costly to
// make, cheap to use: a list makes one for all its rows.
class RelativeDate {
public:
    // ICU identifiers of the locale ("en_US") and the time zone ("Europe/Berlin"); empty for the
    // process's own, as the environment sets them now.
    explicit RelativeDate(const std::string& locale = {}, const std::string& timeZone = {});
    ~RelativeDate();
    RelativeDate(const RelativeDate&);
    RelativeDate& operator=(const RelativeDate&);

    std::string format(Date date, Date now) const;

private:
    struct Parts;
    std::shared_ptr<const Parts> parts_;
};

}  // namespace quillaro
