/*
 * Puts JsonError and readable messages around nlohmann::json for parsing, writing and reading
 * values. The readers are layered: a require function finds its value through member and converts
 * it, and an optional one asks optionalMember first and then hands over to its require
 * counterpart. Dates travel as seconds in a double, with secondsOf and durationOf as the two
 * directions. Nothing here keeps state, and the references and pointers handed out point into the
 * caller's Json, so they last only as long as it does unchanged.
 */
#include "quillaro/platform/Json.h"

#include <cmath>
#include <limits>

namespace quillaro::json {
namespace {

std::string inQuotes(std::string_view key) { return "\"" + std::string(key) + "\""; }

// The library writes NaN and the infinities as null without an error, so dump walks the value with
// this first. Iterating an object gives its values, so one loop serves arrays and objects.
void refuseNonFinite(const Json& value) {
    if (value.is_number_float()) {
        if (!std::isfinite(value.get<double>())) throw JsonError("A number is not finite.");
    } else if (value.is_structured()) {
        for (const auto& element : value) refuseNonFinite(element);
    }
}

// Largest magnitude of seconds a date may hold: beyond it the clock's 64-bit nanoseconds overflow.
constexpr double maxDateSeconds = 9.0e9;

}  // namespace

// The text must be one whole JSON value: empty text, or anything but white space after the value,
// is a syntax error and ends as JsonError.
Json parse(std::string_view text) {
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {
        throw JsonError(std::string("The data isn't valid JSON: ") + e.what());
    }
}

Json parse(std::string_view text, int maxDepth) {
    // The callback sees each array or object as it opens, with the number of containers around it.
    const Json::parser_callback_t limit = [maxDepth](int depth, Json::parse_event_t event, Json&) {
        // The outermost container has depth 0. With maxDepth 2, [[1]] passes with depths 0 and 1,
        // while [[[]]] is refused at depth 2. With maxDepth 0 only a bare string, number, boolean
        // or null gets through.
        if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) &&
            depth >= maxDepth) {
            throw JsonError("The data nests deeper than " + std::to_string(maxDepth) + " levels.");
        }
        // False would make the parser silently drop the value instead of keeping it.
        return true;
    };
    try {
        return Json::parse(text.begin(), text.end(), limit);
    } catch (const Json::exception& e) {
        throw JsonError(std::string("The data isn't valid JSON: ") + e.what());
    }
}

// A negative indent gives everything on one line. The library throws on strings that aren't valid
// UTF-8, which is what the catch turns into JsonError.
std::string dump(const Json& value, int indent) {
    refuseNonFinite(value);
    try {
        return value.dump(indent);
    } catch (const Json::exception& e) {
        throw JsonError(std::string("The value can't be written as JSON: ") + e.what());
    }
}

// Refuses the value where it is built, so the error arises at its source and not later in dump.
Json number(double value) {
    if (!std::isfinite(value)) throw JsonError("A number is not finite.");
    return Json(value);
}

// Whole seconds and the nanoseconds after them, each converted exactly: a date written as seconds
// reads back as the same date, and seconds read as a date write back as the same number (a
// nanosecond count as one double loses up to 64 ns at today's dates).
double secondsOf(Date::duration since) {
    // Floor, not truncation, keeps the rest from being negative before 1970: -0.25 s splits into
    // -1 s and 750000000 ns, which add up to -0.25 again.
    const auto whole = std::chrono::floor<std::chrono::seconds>(since);
    const auto rest = std::chrono::duration_cast<std::chrono::nanoseconds>(since - whole);
    return double(whole.count()) + double(rest.count()) * 1e-9;
}

// The inverse of secondsOf. The limit itself is still allowed, on both sides of zero. The check
// must come before the cast to an integer, which is undefined for NaN or a double too large for
// it.
Date::duration durationOf(double seconds, double limit) {
    if (!std::isfinite(seconds) || std::fabs(seconds) > limit) {
        throw JsonError("A date is out of range.");
    }
    // Rounded, not truncated: 700000000.25 s must come back as written.
    const double whole = std::floor(seconds);
    // 700000000.25 gives 700000000 s and 250000000 ns. A fraction that rounds up to 1000000000 ns
    // simply carries into the next second through the addition.
    const auto nanoseconds = std::chrono::seconds(std::int64_t(whole)) +
                             std::chrono::nanoseconds(std::llround((seconds - whole) * 1e9));
    return std::chrono::duration_cast<Date::duration>(nanoseconds);
}

double secondsSince1970(Date date) { return secondsOf(date.time_since_epoch()); }

// The limit is about 285 years either way of 1970, a little inside the 292 or so that 64-bit
// nanoseconds reach.
Date dateFromSeconds1970(double seconds) { return Date(durationOf(seconds, maxDateSeconds)); }

// Counted from the reference date itself, so that small offsets keep their precision.
const Date referenceDate2001 = Date(std::chrono::seconds(978307200));

double secondsSinceReferenceDate(Date date) { return secondsOf(date - referenceDate2001); }

// The reference date's own offset must fit beside the seconds, or the sum overflows.
Date dateFromReferenceSeconds(double seconds) {
    return referenceDate2001 + durationOf(seconds, maxDateSeconds - referenceDateOffset);
}

Json referenceDate(Date date) { return number(secondsSinceReferenceDate(date)); }

// Integers are accepted as well as floats: 0 and 0.0 both read as the reference date.
Date readReferenceDate(const Json& value) { return dateFromReferenceSeconds(asNumber(value)); }

// Builds {"name": {...}}, the shape singleCase and oneCaseOf read. Both insist on an object under
// the name, so values should be one, even if empty.
Json caseObject(std::string_view name, Json values) {
    Json object = Json::object();
    object[std::string(name)] = std::move(values);
    return object;
}

// A case with one value that has no name of its own: name "size" and value 5 give {"size": {"_0":
// 5}}.
Json unlabelledCase(std::string_view name, Json value) {
    Json values = Json::object();
    values["_0"] = std::move(value);
    return caseObject(name, std::move(values));
}

// Returns whatever key is there, without judging whether it is known: that is left to the caller.
// The pointer leads into value.
std::pair<std::string, const Json*> singleCase(const Json& value) {
    if (!value.is_object() || value.size() != 1) {
        throw JsonError("Invalid number of keys found, expected one.");
    }
    auto it = value.begin();
    if (!it.value().is_object()) throw JsonError("Expected an object under " + inQuotes(it.key()) + ".");
    return {it.key(), &it.value()};
}

// Returns the position in cases of the one name present, and its object. Unlike singleCase it
// ignores keys that aren't listed: with the cases a and b, {"b": {}, "x": 1} gives position 1,
// while {"a": {}, "b": {}} is refused.
std::pair<std::size_t, const Json*> oneCaseOf(const Json& value, std::initializer_list<std::string_view> cases) {
    asObject(value);
    // The size of the list stands for "none found yet", as no position can equal it.
    std::size_t found = cases.size();
    std::size_t position = 0;
    for (auto name : cases) {
        if (value.contains(name)) {
            if (found != cases.size()) throw JsonError("Invalid number of keys found, expected one.");
            found = position;
        }
        ++position;
    }
    if (found == cases.size()) throw JsonError("Invalid number of keys found, expected one.");
    const std::string_view name = cases.begin()[found];
    const Json& values = *value.find(name);
    if (!values.is_object()) throw JsonError("Expected an object under " + inQuotes(name) + ".");
    return {found, &values};
}

namespace {

constexpr char base64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The inverse of base64Alphabet. '=' gives -1 too, so padding in a wrong place is refused like any
// foreign character.
int base64Digit(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

Json base64(std::span<const std::uint8_t> bytes) {
    std::string text;
    // Rounds up to whole groups: 4 bytes need (4 + 2) / 3 * 4 = 8 characters.
    text.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // Three bytes make 24 bits, read off as four digits of 6 bits from the top: 0x4D616E gives
        // 19, 22, 5 and 46, or "TWFu".
        const std::uint32_t n = std::uint32_t(bytes[i]) << 16 | std::uint32_t(bytes[i + 1]) << 8 | bytes[i + 2];
        for (int shift : {18, 12, 6, 0}) text += base64Alphabet[(n >> shift) & 63];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        // One byte left over gives two digits and "==", two bytes give three digits and "=". The
        // missing bytes count as zero: 0x4D alone becomes "TQ==".
        std::uint32_t n = std::uint32_t(bytes[i]) << 16;
        if (rest == 2) n |= std::uint32_t(bytes[i + 1]) << 8;
        text += base64Alphabet[(n >> 18) & 63];
        text += base64Alphabet[(n >> 12) & 63];
        text += rest == 2 ? base64Alphabet[(n >> 6) & 63] : '=';
        text += '=';
    }
    return text;
}

// Strict: padding is required, and white space or line breaks are refused. Empty text gives no
// bytes.
Bytes readBase64(const Json& value) {
    if (!value.is_string()) throw JsonError("Expected Base64 text.");
    const std::string& text = value.get_ref<const std::string&>();
    const auto bad = [] { return JsonError("The text isn't valid Base64."); };
    if (text.size() % 4 != 0) throw bad();
    Bytes bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        // Only the last group may be padded. An '=' anywhere else isn't counted here and so fails
        // in base64Digit.
        const int padding = last ? (text[i + 3] == '=') + (text[i + 2] == '=' && text[i + 3] == '=') : 0;
        std::uint32_t n = 0;
        for (int k = 0; k < 4 - padding; ++k) {
            const int digit = base64Digit(text[i + k]);
            if (digit < 0) throw bad();
            n |= std::uint32_t(digit) << (18 - 6 * k);
        }
        // The cast keeps the low 8 bits of each shift. For "TR==" n is 0x4D1000: the byte is 0x4D
        // as for "TQ==", but the 0x1000 left over has it refused below.
        bytes.push_back(std::uint8_t(n >> 16));
        if (padding < 2) bytes.push_back(std::uint8_t(n >> 8));
        if (padding < 1) bytes.push_back(std::uint8_t(n));
        // The bits after the last byte must be zero, or two texts would mean the same bytes.
        if ((padding == 1 && (n & 0xFF) != 0) || (padding == 2 && (n & 0xFFFF) != 0)) throw bad();
    }
    return bytes;
}

Bytes requireBytes(const Json& object, std::string_view key) {
    // Outside the try, because member's error for a missing key already names the key.
    const Json& v = member(object, key);
    try {
        return readBase64(v);
    } catch (const JsonError& e) {
        throw JsonError(std::string(e.what()) + " (key " + inQuotes(key) + ")");
    }
}

// Json::array is spelled out because a bare brace list becomes an object when both bounds are
// pairs that begin with a string. The order of the bounds isn't checked here; readRange does that.
Json closedRange(const Json& lower, const Json& upper) { return Json::array({lower, upper}); }

namespace {
// Elements after the second are ignored, and equal bounds are a valid range.
template <class T, class Read>
std::pair<T, T> readRange(const Json& value, Read read) {
    asArray(value);
    if (value.size() < 2) throw JsonError("A range needs a lower and an upper bound.");
    const T lower = read(value[0]);
    const T upper = read(value[1]);
    // Written as a negated <= so that a NaN bound, for which each comparison is false, is refused
    // too.
    if (!(lower <= upper)) throw JsonError("A range's lower bound is above its upper bound.");
    return {lower, upper};
}
}  // namespace

std::pair<double, double> readNumberRange(const Json& value) { return readRange<double>(value, asNumber); }

std::pair<std::int64_t, std::int64_t> readIntegerRange(const Json& value) {
    return readRange<std::int64_t>(value, asInteger);
}

// A null under the key counts as a value here and is returned, unlike in optionalMember.
const Json& member(const Json& object, std::string_view key) {
    if (!object.is_object()) throw JsonError("Expected a JSON object.");
    auto it = object.find(key);
    if (it == object.end()) throw JsonError("No value for key " + inQuotes(key) + ".");
    return *it;
}

// A missing key and an explicit null both give nullptr. An object of the wrong kind still throws.
const Json* optionalMember(const Json& object, std::string_view key) {
    if (!object.is_object()) throw JsonError("Expected a JSON object.");
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return nullptr;
    return &*it;
}

// Integers are converted, and beyond 2^53 they may round: 9007199254740993 reads as
// 9007199254740992.
double asNumber(const Json& value) {
    if (!value.is_number()) throw JsonError("Expected a number.");
    return value.get<double>();
}

// Takes floats without a fraction too, so 5.0 and 1e3 read as 5 and 1000, while 5.5 is refused.
std::int64_t asInteger(const Json& value) {
    if (value.is_number_integer()) {
        // The parser stores integers without a minus sign as unsigned. One above 2^63 - 1 would
        // turn negative in the conversion below.
        if (value.is_number_unsigned() &&
            value.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<std::int64_t>::max())) {
            throw JsonError("A number does not fit a 64-bit integer.");
        }
        return value.get<std::int64_t>();
    }
    if (value.is_number_float()) {
        double d = value.get<double>();
        // 2^63 exactly is out of range; the comparison is exact in double.
        if (std::isfinite(d) && d == std::trunc(d) && d >= -9223372036854775808.0 &&
            d < 9223372036854775808.0) {
            return static_cast<std::int64_t>(d);
        }
        throw JsonError("Expected a whole number.");
    }
    throw JsonError("Expected a whole number.");
}

const Json& asObject(const Json& value) {
    if (!value.is_object()) throw JsonError("Expected a JSON object.");
    return value;
}

const Json& asArray(const Json& value) {
    if (!value.is_array()) throw JsonError("Expected a JSON array.");
    return value;
}

namespace {
// Runs read and adds the key to its error, as in: Expected a number. (key "width"). The as
// functions see only a value and can't name its key themselves.
template <class F>
auto forKey(std::string_view key, F&& read) {
    try {
        return read();
    } catch (const JsonError& e) {
        throw JsonError(std::string(e.what()) + " (key " + inQuotes(key) + ")");
    }
}
}  // namespace

std::string requireString(const Json& object, std::string_view key) {
    const Json& v = member(object, key);
    if (!v.is_string()) throw JsonError("Expected a string for key " + inQuotes(key) + ".");
    return v.get<std::string>();
}

double requireNumber(const Json& object, std::string_view key) {
    const Json& v = member(object, key);
    return forKey(key, [&] { return asNumber(v); });
}

std::int64_t requireInteger(const Json& object, std::string_view key) {
    const Json& v = member(object, key);
    return forKey(key, [&] { return asInteger(v); });
}

bool requireBool(const Json& object, std::string_view key) {
    const Json& v = member(object, key);
    if (!v.is_boolean()) throw JsonError("Expected a boolean for key " + inQuotes(key) + ".");
    return v.get<bool>();
}

// Only absence is forgiven: a value of the wrong type throws from requireString instead of passing
// for a missing one. The other optional readers do the same.
std::optional<std::string> optionalString(const Json& object, std::string_view key) {
    if (optionalMember(object, key) == nullptr) return std::nullopt;
    return requireString(object, key);
}

std::optional<double> optionalNumber(const Json& object, std::string_view key) {
    if (optionalMember(object, key) == nullptr) return std::nullopt;
    return requireNumber(object, key);
}

std::optional<std::int64_t> optionalInteger(const Json& object, std::string_view key) {
    if (optionalMember(object, key) == nullptr) return std::nullopt;
    return requireInteger(object, key);
}

// A stored false comes back as an optional holding false, so test has_value and not the optional's
// truth combined with its value.
std::optional<bool> optionalBool(const Json& object, std::string_view key) {
    if (optionalMember(object, key) == nullptr) return std::nullopt;
    return requireBool(object, key);
}

}  // namespace quillaro::json
