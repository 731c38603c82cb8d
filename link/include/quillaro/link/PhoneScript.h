#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "quillaro/platform/Json.h"
#include "quillaro/platform/Uuid.h"

namespace quillaro {

// A script as published to the phone and received from it. A script of the computer's library
// carries its library identity in macIdentity; one written on the phone carries none.
struct PhoneScript {
    Uuid id;
    std::string title;
    std::string text;
    Date updatedAt;
    std::optional<std::string> macIdentity;
    std::optional<std::string> folder;  // "Talks / 2024"; nothing at the library's top level

    bool isFromMac() const { return macIdentity.has_value(); }

    // {"id", "title", "text", "updatedAt"[, "macIdentity"][, "folder"]}: the id in upper case,
    // the date in seconds since 1 January 2001, absent optionals left out.
    Json toJson() const;
    // Throws JsonError when a required key is missing or of the wrong type; a null optional
    // reads as absent and unknown keys are ignored.
    static PhoneScript fromJson(const Json& value);

    bool operator==(const PhoneScript&) const = default;
};

}  // namespace quillaro

template <>
struct std::hash<quillaro::PhoneScript> {
    std::size_t operator()(const quillaro::PhoneScript& s) const noexcept;
};
