#include "quillaro/platform/ExtendedAttributes.h"

#include <sys/xattr.h>

namespace quillaro::xattr {
namespace {

std::string fullName(std::string_view name) { return std::string(userNamespace) + std::string(name); }

}  // namespace

std::optional<std::string> get(const std::filesystem::path& path, std::string_view name) {
    const std::string attribute = fullName(name);
    const ssize_t size = ::getxattr(path.c_str(), attribute.c_str(), nullptr, 0);
    if (size <= 0) return std::nullopt;
    std::string value(static_cast<std::size_t>(size), '\0');
    const ssize_t read = ::getxattr(path.c_str(), attribute.c_str(), value.data(), value.size());
    if (read != size) return std::nullopt;
    return value;
}

bool set(const std::filesystem::path& path, std::string_view name, std::string_view value) {
    return ::setxattr(path.c_str(), fullName(name).c_str(), value.data(), value.size(), 0) == 0;
}

bool create(const std::filesystem::path& path, std::string_view name, std::string_view value) {
    return ::setxattr(path.c_str(), fullName(name).c_str(), value.data(), value.size(), XATTR_CREATE) == 0;
}

void remove(const std::filesystem::path& path, std::string_view name) {
    ::removexattr(path.c_str(), fullName(name).c_str());
}

}  // namespace quillaro::xattr
