#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "quillaro/core/TimeZone.h"
#include "quillaro/platform/Json.h"

namespace quillaro {

// The names of recorded takes on disk.
struct RecordingName {
    RecordingName() = delete;

    enum class Kind { video, sound };

    // Characters a safe name keeps.
    static constexpr std::size_t characterLimit = 60;
    // Bytes a safe name keeps, so that a take's name with its time stamp, a cut-out suffix and an
    // extension stays within the 255 bytes of a Linux file name.
    static constexpr std::size_t byteLimit = 200;

    // "<safe script name> 2025-03-03 at 14.05.09.mov" in the given time zone; the base "Cueline "
    // when the script has no usable name.
    static std::string file(const std::optional<std::string>& script, Date at, const TimeZone& timeZone,
                            Kind kind);
    // The text without the ten characters that are unsafe in a file name, control and format
    // characters, repeated or outer white space, cut to 60 characters (possibly empty).
    static std::string safe(std::string_view text);
    // A file name, without its extension, that ends in an automatic time stamp.
    static bool isAutomatic(std::string_view name);
    // The safe form of a typed name with the extension kept; nothing when no safe character is left.
    static std::optional<std::string> renamed(std::string_view typed, std::string_view keeping);
};

// "mov" or "m4a", without the full stop.
std::string_view fileExtension(RecordingName::Kind kind);

}  // namespace quillaro
