/*
 * Makes, reads and prints UUIDs through libuuid, accepting hex digits of either case and printing
 * them in upper case.
 */
#include "quillaro/platform/Uuid.h"

#include <cctype>

#include <uuid/uuid.h>

namespace quillaro {

Uuid Uuid::random() {
    Uuid u;
    uuid_generate_random(u.bytes.data());
    return u;
}

std::optional<Uuid> Uuid::parse(std::string_view text) {
    if (text.size() != 36) return std::nullopt;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool hyphenAt = i == 8 || i == 13 || i == 18 || i == 23;
        if (hyphenAt ? c != '-' : !std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
    }
    // A string_view need not end in a NUL, which uuid_parse relies on.
    const std::string terminated(text);
    Uuid u;
    if (uuid_parse(terminated.c_str(), u.bytes.data()) != 0) return std::nullopt;
    return u;
}

std::optional<std::string> Uuid::canonical(std::string_view text) {
    auto u = parse(text);
    if (!u) return std::nullopt;
    return u->text();
}

std::string Uuid::text() const {
    // 36 characters and the closing NUL.
    char out[37];
    uuid_unparse_upper(bytes.data(), out);
    return out;
}

}  // namespace quillaro
