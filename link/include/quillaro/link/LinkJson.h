#pragma once

// Readers and writers shared by the link's payloads, on the platform's JSON conventions: UUIDs
// as upper-case text (read in either case), enumerations as their raw strings, lists in order.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quillaro/core/RawValue.h"
#include "quillaro/platform/Json.h"
#include "quillaro/platform/Uuid.h"

namespace quillaro::linkjson {

Uuid readUuid(const Json& value);
Uuid requireUuid(const Json& object, std::string_view key);
std::optional<Date> optionalDate(const Json& object, std::string_view key);
Date requireDate(const Json& object, std::string_view key);

// An enumeration whose raw value is text; a text none of its cases has throws JsonError. Errors
// never quote what was read: it came from the other device.
template <class E>
E readCase(const Json& value) {
    if (!value.is_string()) throw JsonError("Expected a string.");
    if (auto found = fromRawValue<E>(std::string_view(value.get_ref<const std::string&>()))) return *found;
    throw JsonError("The text is none of the known values.");
}

template <class E>
E requireCase(const Json& object, std::string_view key) {
    const Json& value = json::member(object, key);
    try {
        return readCase<E>(value);
    } catch (const JsonError& e) {
        throw JsonError(std::string(e.what()) + " (key \"" + std::string(key) + "\")");
    }
}

template <class E>
Json caseJson(E value) {
    return Json(std::string(rawValue(value)));
}

// An array read element by element with `read`; a non-array throws JsonError.
template <class Read>
auto readList(const Json& value, Read read) {
    std::vector<decltype(read(value))> list;
    json::asArray(value);
    list.reserve(value.size());
    for (const auto& element : value) list.push_back(read(element));
    return list;
}

template <class T, class Write>
Json listJson(const std::vector<T>& values, Write write) {
    Json array = Json::array();
    for (const auto& value : values) array.push_back(write(value));
    return array;
}

// The common cases: payloads with toJson/fromJson, and raw-string enumerations.
template <class T>
Json listJson(const std::vector<T>& values) {
    return listJson(values, [](const T& v) { return v.toJson(); });
}
template <class T>
std::vector<T> readList(const Json& value) {
    return readList(value, [](const Json& element) { return T::fromJson(element); });
}
template <class E>
Json caseListJson(const std::vector<E>& values) {
    return listJson(values, [](E v) { return caseJson(v); });
}
template <class E>
std::vector<E> readCaseList(const Json& value) {
    return readList(value, [](const Json& element) { return readCase<E>(element); });
}

}  // namespace quillaro::linkjson
