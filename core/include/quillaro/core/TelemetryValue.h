#pragma once

#include <string>
#include <variant>

#include "quillaro/platform/Json.h"

namespace quillaro {

// A property value of a usage event.
struct TelemetryValue {
    struct Flag {
        bool value = false;
        bool operator==(const Flag&) const = default;
    };
    struct Name {
        std::string value;
        bool operator==(const Name&) const = default;
    };
    struct Bucket {
        std::string value;
        bool operator==(const Bucket&) const = default;
    };

    std::variant<Flag, Name, Bucket> value;

    static TelemetryValue flag(bool value) { return {Flag{value}}; }
    static TelemetryValue name(std::string value) { return {Name{std::move(value)}}; }
    static TelemetryValue bucket(std::string value) { return {Bucket{std::move(value)}}; }

    // As the analytics client sends it: a flag as a boolean, a name or bucket as a string.
    Json sent() const;

    bool operator==(const TelemetryValue&) const = default;
};

}  // namespace quillaro
