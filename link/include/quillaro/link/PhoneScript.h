#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "quillaro/platform/Json.h"
#include "quillaro/platform/Uuid.h"

namespace quillaro {

// The short reference to a script that a phone take carries. JSON {"id", "title"[, "macIdentity"]}.
struct TakeScript {
    Uuid id;
    std::string title;
    std::optional<std::string> macIdentity;

    Json toJson() const;
    static TakeScript fromJson(const Json& value);  // throws JsonError
    bool operator==(const TakeScript&) const = default;
};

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
    TakeScript takeScript() const { return {id, title, macIdentity}; }

    // {"id", "title", "text", "updatedAt"[, "macIdentity"][, "folder"]}: the id in upper case,
    // the date in seconds since 1 January 2001, absent optionals left out.
    Json toJson() const;
    // Throws JsonError when a required key is missing or of the wrong type; a null optional
    // reads as absent and unknown keys are ignored.
    static PhoneScript fromJson(const Json& value);

    bool operator==(const PhoneScript&) const = default;
};

// The scripts one side sends the other, in the sender's order. JSON {"scripts": [...]}.
struct ScriptShelf {
    std::vector<PhoneScript> scripts;

    Json toJson() const;
    static ScriptShelf fromJson(const Json& value);  // throws JsonError; no partial shelf
    bool operator==(const ScriptShelf&) const = default;
};

}  // namespace quillaro

template <>
struct std::hash<quillaro::TakeScript> {
    std::size_t operator()(const quillaro::TakeScript& s) const noexcept;
};
template <>
struct std::hash<quillaro::ScriptShelf> {
    std::size_t operator()(const quillaro::ScriptShelf& s) const noexcept;
};
template <>
struct std::hash<quillaro::PhoneScript> {
    std::size_t operator()(const quillaro::PhoneScript& s) const noexcept;
};
