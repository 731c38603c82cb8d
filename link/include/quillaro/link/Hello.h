#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "quillaro/platform/Json.h"
#include "quillaro/platform/Uuid.h"

namespace quillaro {

// How each side introduces itself on a paired connection. Versions are carried, never compared.
// JSON {"deviceID", "deviceName", "appVersion", "protocolVersion"}, all required.
struct Hello {
    Uuid deviceID;
    std::string deviceName;
    std::string appVersion;
    std::int64_t protocolVersion = 0;

    Json toJson() const;
    static Hello fromJson(const Json& json);
    bool operator==(const Hello&) const = default;
};

// A side's refusal of a request: a short code and a sentence for the user. A message payload
// only; nothing throws it. JSON {"code", "message"}.
struct LinkError {
    std::string code;
    std::string message;

    static LinkError cameraClosed();
    static LinkError busy();

    Json toJson() const;
    static LinkError fromJson(const Json& json);
    bool operator==(const LinkError&) const = default;
};

}  // namespace quillaro

template <>
struct std::hash<quillaro::Hello> {
    std::size_t operator()(const quillaro::Hello& v) const noexcept;
};
template <>
struct std::hash<quillaro::LinkError> {
    std::size_t operator()(const quillaro::LinkError& v) const noexcept;
};
