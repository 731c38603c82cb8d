#pragma once

#include <span>
#include <string>
#include <string_view>

namespace quillaro {

// Names for items that are created, renamed, moved, restored or duplicated.
struct LibraryNaming {
    LibraryNaming() = delete;

    static constexpr std::string_view fallback = "Untitled";
    static constexpr std::size_t maximumLength = 120;  // characters

    // A name fit to be a file or folder name: no "/", ":", line breaks or other control
    // characters, no leading ".", trimmed of spaces and tabs, at most 120 characters; "Untitled"
    // when nothing is left.
    static std::string sanitize(std::string_view proposed);
    // sanitize without the fallback: "" when nothing is left.
    static std::string cleaned(std::string_view proposed);
    // The cleaned name, numbered (" 2", " 3", ...) until it differs from every existing name
    // regardless of case. Existing names are compared as they are, without cleaning.
    static std::string unique(std::string_view proposed, std::span<const std::string> existing);
    // The name for a duplicate: "Intro copy", then "Intro copy 2", ...
    static std::string copyName(std::string_view of, std::span<const std::string> existing);
};

}  // namespace quillaro
