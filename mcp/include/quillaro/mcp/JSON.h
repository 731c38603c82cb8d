#pragma once

// The protocol server's JSON value: every request, answer, tool argument and schema is one.
// Its text form is one line with sorted keys, whole numbers without a fraction, and the whole
// text "null" when a number in it is not finite.

#include <concepts>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quillaro {

class JSON {
public:
    using Array = std::vector<JSON>;
    using Object = std::map<std::string, JSON, std::less<>>;
    struct Null {
        bool operator==(const Null&) const = default;
    };
    using Value = std::variant<Null, bool, double, std::string, Array, Object>;

    JSON() = default;  // null
    JSON(std::nullptr_t) {}
    JSON(bool value) : value_(value) {}
    JSON(double value) : value_(value) {}
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    JSON(T value) : value_(static_cast<double>(value)) {}
    JSON(std::string value) : value_(std::move(value)) {}
    JSON(std::string_view value) : value_(std::string(value)) {}
    JSON(const char* value) : value_(std::string(value)) {}
    JSON(Array value) : value_(std::move(value)) {}
    JSON(Object value) : value_(std::move(value)) {}

    // One whole JSON value, whitespace around it allowed; nothing for anything else.
    static std::optional<JSON> decoded(std::string_view text);

    // How big a document may be: values (every object, array, member value and element counts
    // one) and nesting depth.
    struct Limits {
        std::size_t values;
        std::size_t depth;
    };
    // decoded, and nothing for a document past the limits, found before any of it is built.
    static std::optional<JSON> decoded(std::string_view text, Limits limits);
    // The one-line text form; "null" when a number anywhere in the value is not finite.
    std::string encoded() const;

    const Object* object() const { return std::get_if<Object>(&value_); }
    const Array* items() const { return std::get_if<Array>(&value_); }
    const std::string* string() const { return std::get_if<std::string>(&value_); }
    std::optional<double> number() const;
    bool isNull() const { return std::holds_alternative<Null>(value_); }
    // The member under a key of an object; nothing for other kinds or a missing key.
    const JSON* operator[](std::string_view key) const;

    const Value& value() const { return value_; }

    bool operator==(const JSON&) const = default;

private:
    Value value_;
};

}  // namespace quillaro
