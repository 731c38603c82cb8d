#include "quillaro/platform/Json.h"

#include <cmath>
#include <limits>

namespace quillaro::json {
namespace {

std::string inQuotes(std::string_view key) { return "\"" + std::string(key) + "\""; }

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

Json parse(std::string_view text) {
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {
        throw JsonError(std::string("The data isn't valid JSON: ") + e.what());
    }
}

std::string dump(const Json& value, int indent) {
    refuseNonFinite(value);
    try {
        return value.dump(indent);
    } catch (const Json::exception& e) {
        throw JsonError(std::string("The value can't be written as JSON: ") + e.what());
    }
}

Json number(double value) {
    if (!std::isfinite(value)) throw JsonError("A number is not finite.");
    return Json(value);
}

double secondsSince1970(Date date) {
    return std::chrono::duration<double>(date.time_since_epoch()).count();
}

Date dateFromSeconds1970(double seconds) {
    if (!std::isfinite(seconds) || std::fabs(seconds) > maxDateSeconds) {
        throw JsonError("A date is out of range.");
    }
    // Rounded, not truncated: 700000000.25 s must come back as written.
    return Date(std::chrono::round<Date::duration>(std::chrono::duration<double>(seconds)));
}

// Counted from the reference date itself, so that small offsets keep their precision.
const Date referenceDate2001 = Date(std::chrono::seconds(978307200));

double secondsSinceReferenceDate(Date date) {
    return std::chrono::duration<double>(date - referenceDate2001).count();
}

Date dateFromReferenceSeconds(double seconds) {
    if (!std::isfinite(seconds) || std::fabs(seconds) > maxDateSeconds) {
        throw JsonError("A date is out of range.");
    }
    return referenceDate2001 + std::chrono::round<Date::duration>(std::chrono::duration<double>(seconds));
}

Json referenceDate(Date date) { return number(secondsSinceReferenceDate(date)); }

Date readReferenceDate(const Json& value) { return dateFromReferenceSeconds(asNumber(value)); }

Json caseObject(std::string_view name, Json values) {
    Json object = Json::object();
    object[std::string(name)] = std::move(values);
    return object;
}

Json unlabelledCase(std::string_view name, Json value) {
    Json values = Json::object();
    values["_0"] = std::move(value);
    return caseObject(name, std::move(values));
}

std::pair<std::string, const Json*> singleCase(const Json& value) {
    if (!value.is_object() || value.size() != 1) {
        throw JsonError("Invalid number of keys found, expected one.");
    }
    auto it = value.begin();
    if (!it.value().is_object()) throw JsonError("Expected an object under " + inQuotes(it.key()) + ".");
    return {it.key(), &it.value()};
}

const Json& member(const Json& object, std::string_view key) {
    if (!object.is_object()) throw JsonError("Expected a JSON object.");
    auto it = object.find(key);
    if (it == object.end()) throw JsonError("No value for key " + inQuotes(key) + ".");
    return *it;
}

const Json* optionalMember(const Json& object, std::string_view key) {
    if (!object.is_object()) throw JsonError("Expected a JSON object.");
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return nullptr;
    return &*it;
}

double asNumber(const Json& value) {
    if (!value.is_number()) throw JsonError("Expected a number.");
    return value.get<double>();
}

std::int64_t asInteger(const Json& value) {
    if (value.is_number_integer()) {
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

std::optional<bool> optionalBool(const Json& object, std::string_view key) {
    if (optionalMember(object, key) == nullptr) return std::nullopt;
    return requireBool(object, key);
}

}  // namespace quillaro::json
