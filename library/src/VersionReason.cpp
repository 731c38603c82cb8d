#include "quillaro/library/VersionReason.h"

namespace quillaro {

std::string rawValue(VersionReason reason) {
    switch (reason) {
    case VersionReason::manual: return "Manual save";
    case VersionReason::beforeReplace: return "Before AI replaced it";
    case VersionReason::beforeAppend: return "Before AI appended";
    case VersionReason::beforeRestore: return "Before restore";
    }
    return {};
}

std::optional<VersionReason> versionReasonFromRawValue(std::string_view raw) {
    for (auto reason : {VersionReason::manual, VersionReason::beforeReplace, VersionReason::beforeAppend,
                        VersionReason::beforeRestore}) {
        if (rawValue(reason) == raw) return reason;
    }
    return std::nullopt;
}

}  // namespace quillaro
