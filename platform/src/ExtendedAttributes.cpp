/*
 * Reads and writes extended attributes under the user namespace, which callers leave out of the
 * names they pass. Failures come back as an empty or false answer, not as an exception.
 */
#include "quillaro/platform/ExtendedAttributes.h"

#include <sys/xattr.h>

#include <array>
#include <cerrno>

namespace quillaro::xattr {
namespace {

std::string fullName(std::string_view name) { return std::string(userNamespace) + std::string(name); }

}  // namespace

std::optional<std::string> get(const std::filesystem::path& path, std::string_view name) {
    const std::string attribute = fullName(name);
    // Most tags are short: one call reads them whole. A longer one is asked for its size first.
    std::array<char, 512> small;
    const ssize_t first = ::getxattr(path.c_str(), attribute.c_str(), small.data(), small.size());
    // An attribute with an empty value reads the same as a missing one.
    if (first == 0) return std::nullopt;
    if (first > 0) return std::string(small.data(), static_cast<std::size_t>(first));
    if (errno != ERANGE) return std::nullopt;
    // A 700-byte value fails above with ERANGE; this call answers 700 and the next one fills a
    // string of that size.
    const ssize_t size = ::getxattr(path.c_str(), attribute.c_str(), nullptr, 0);
    if (size <= 0) return std::nullopt;
    std::string value(static_cast<std::size_t>(size), '\0');
    const ssize_t read = ::getxattr(path.c_str(), attribute.c_str(), value.data(), value.size());
    // The value may change between the two calls; another length counts as no answer.
    if (read != size) return std::nullopt;
    return value;
}

bool set(const std::filesystem::path& path, std::string_view name, std::string_view value) {
    return ::setxattr(path.c_str(), fullName(name).c_str(), value.data(), value.size(), 0) == 0;
}

bool create(const std::filesystem::path& path, std::string_view name, std::string_view value) {
    // XATTR_CREATE makes the call fail if the attribute exists, with no separate check to race
    // against.
    return ::setxattr(path.c_str(), fullName(name).c_str(), value.data(), value.size(), XATTR_CREATE) == 0;
}

void remove(const std::filesystem::path& path, std::string_view name) {
    ::removexattr(path.c_str(), fullName(name).c_str());
}

}  // namespace quillaro::xattr
