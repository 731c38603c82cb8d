/*
 * Translates version reasons to their label text and back. Parsing compares the text with rawValue
 * of each case in allCases, so the strings are written only once.
 */
#include "quillaro/library/VersionReason.h"

#include <array>

namespace quillaro {

std::string_view rawValue(VersionReason reason) {
    switch (reason) {
    case VersionReason::manual: return "Manual save";
    case VersionReason::beforeReplace: return "Before AI replaced it";
    case VersionReason::beforeAppend: return "Before AI appended";
    case VersionReason::beforeRestore: return "Before restore";
    }
    return "Manual save";
}

template <>
std::optional<VersionReason> fromRawValue<VersionReason>(std::string_view raw) {
    for (auto reason : allCases<VersionReason>()) {
        if (rawValue(reason) == raw) return reason;
    }
    return std::nullopt;
}

template <>
std::span<const VersionReason> allCases<VersionReason>() {
    // A reason left out here can't be parsed back, since fromRawValue tries only these. Static
    // storage keeps the returned span valid.
    static constexpr std::array cases{VersionReason::manual, VersionReason::beforeReplace,
                                      VersionReason::beforeAppend, VersionReason::beforeRestore};
    return cases;
}

}  // namespace quillaro
