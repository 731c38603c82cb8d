#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "quillaro/core/RGBA.h"
#include "quillaro/core/RawValue.h"
#include "quillaro/platform/Json.h"

namespace quillaro {

// What is shown behind the person in the camera picture.
struct CameraBackground {
    struct Off {
        bool operator==(const Off&) const = default;
    };
    struct Blur {
        bool operator==(const Blur&) const = default;
    };
    struct Colour {
        RGBA colour;
        bool operator==(const Colour&) const = default;
    };
    struct Image {
        std::string path;  // the picture file
        bool operator==(const Image&) const = default;
    };

    // The cases without their payloads: the background control's choices.
    enum class Kind { off, blur, colour, image };

    std::variant<Off, Blur, Colour, Image> value;

    static RGBA defaultColour() { return RGBA(0.13, 0.14, 0.16, 1.0); }

    Kind kind() const;
    std::string title() const;
    // Every background but off needs the person cut out of the picture.
    bool needsCutout() const;
    // The background after the user picks another kind; nothing for an image when no picture has
    // been chosen yet (the control then asks for one).
    std::optional<CameraBackground> switched(Kind to) const;

    // {"off": {}}, {"blur": {}}, {"colour": {"_0": RGBA}}, {"image": {"path": …}}. Reading counts only
    // those four members and throws JsonError unless exactly one is present.
    Json toJson() const;
    static CameraBackground fromJson(const Json& value);

    bool operator==(const CameraBackground&) const = default;
};

std::string_view rawValue(CameraBackground::Kind kind);
template <>
std::optional<CameraBackground::Kind> fromRawValue<CameraBackground::Kind>(std::string_view raw);
template <>
std::span<const CameraBackground::Kind> allCases<CameraBackground::Kind>();
std::string title(CameraBackground::Kind kind);

}  // namespace quillaro
