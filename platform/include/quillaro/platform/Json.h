#pragma once

// JSON conventions shared by every stored and sent form: ordered objects (key order is kept where
// written), a case-with-values enumeration as a one-member object, an unlabelled value under "_0",
// dates as seconds since 1 January 2001, and numbers that are never NaN or infinite.

#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "quillaro/platform/Bytes.h"
#include "quillaro/platform/Error.h"

namespace quillaro {

using Json = nlohmann::ordered_json;

// A value that does not have the expected JSON shape, or cannot be written as JSON.
class JsonError : public Error {
public:
    using Error::Error;
};

// Wall-clock instants as the system stores them.
using Date = std::chrono::system_clock::time_point;

namespace json {

// Seconds between 1 January 1970 and 1 January 2001, 00:00:00 UTC.
inline constexpr double referenceDateOffset = 978307200.0;

// Parses text; malformed text throws JsonError.
Json parse(std::string_view text);
// As parse, but text that nests arrays and objects deeper than maxDepth is refused while it is
// read, before its tree is built (a text of brackets alone would otherwise grow a huge tree).
Json parse(std::string_view text, int maxDepth);
// Compact text, keys in the order they were written; non-finite numbers throw JsonError. With an
// indent of 0 or more, the text is laid out on lines indented by that many spaces per level.
std::string dump(const Json& value, int indent = -1);

// A finite number as JSON; NaN and the infinities throw JsonError (they are never written as null).
Json number(double value);

// Dates.
double secondsSinceReferenceDate(Date date);
Date dateFromReferenceSeconds(double seconds);  // throws JsonError when not finite or out of range
double secondsSince1970(Date date);
Date dateFromSeconds1970(double seconds);       // throws JsonError when not finite or out of range
Json referenceDate(Date date);
Date readReferenceDate(const Json& value);

// Case-with-values enumerations: {"name": {…}}; a case without values holds {}.
Json caseObject(std::string_view name, Json values = Json::object());
// {"name": {"_0": value}}
Json unlabelledCase(std::string_view name, Json value);
// The one member of a case object: its name and its values. Throws JsonError unless the value is
// an object with exactly one member whose value is an object.
std::pair<std::string, const Json*> singleCase(const Json& value);
// The case of an object among the given case names, other keys ignored: the position of the one
// case key present and the object under it. None or several throw JsonError "Invalid number of
// keys found, expected one."; a value under the key that is not an object throws too.
std::pair<std::size_t, const Json*> oneCaseOf(const Json& value, std::initializer_list<std::string_view> cases);

// Bytes as standard Base64 text with padding and no line breaks. Reading is strict: a length
// that is not a multiple of 4, a character outside the alphabet, misplaced padding or non-zero
// bits after the last byte throw JsonError.
Json base64(std::span<const std::uint8_t> bytes);
Bytes readBase64(const Json& value);
Bytes requireBytes(const Json& object, std::string_view key);

// Closed ranges as [lower, upper]. Reading takes the first two elements of an array of at least
// two and throws JsonError when the lower bound is above the upper one.
Json closedRange(const Json& lower, const Json& upper);
std::pair<double, double> readNumberRange(const Json& value);
std::pair<std::int64_t, std::int64_t> readIntegerRange(const Json& value);

// Member access for readers; each throws JsonError naming the key when it is missing or of the
// wrong type. Integers must be whole numbers that fit the target; a float with a fraction fails.
const Json& member(const Json& object, std::string_view key);
const Json* optionalMember(const Json& object, std::string_view key);  // absent or null: nullptr
std::string requireString(const Json& object, std::string_view key);
double requireNumber(const Json& object, std::string_view key);
std::int64_t requireInteger(const Json& object, std::string_view key);
bool requireBool(const Json& object, std::string_view key);
std::optional<std::string> optionalString(const Json& object, std::string_view key);
std::optional<double> optionalNumber(const Json& object, std::string_view key);
std::optional<std::int64_t> optionalInteger(const Json& object, std::string_view key);
std::optional<bool> optionalBool(const Json& object, std::string_view key);

// Values (not members) of a given type.
double asNumber(const Json& value);
std::int64_t asInteger(const Json& value);
const Json& asObject(const Json& value);
const Json& asArray(const Json& value);

}  // namespace json
}  // namespace quillaro
