/*
 * Copies the "user." attributes from one open file to another: it lists the names, then reads and
 * sets each value in turn. Names and values both come through readGrowing, which asks for the
 * size, then fetches the bytes, and on failure leaves the reason in errno for copyUserAttributes
 * to judge.
 */
#include "UserAttributes.h"

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include <sys/xattr.h>

#include "quillaro/platform/ExtendedAttributes.h"

namespace quillaro::xattr::detail {
namespace {

template <typename Size, typename Read>
std::optional<std::string> readGrowing(Size size, Read read) {
    // The list may grow between the two calls; retry a few times rather than cut it.
    for (int attempt = 0; attempt < 4; ++attempt) {
        const ssize_t needed = size();
        if (needed < 0) {
            // No attribute support reads as an empty list, so copying from such a file succeeds
            // with nothing to do.
            if (errno == ENOTSUP) return std::string();
            return std::nullopt;
        }
        std::string buffer(static_cast<std::size_t>(needed), '\0');
        // Must return here: with a size of 0 the second call would be another size query, not a
        // read.
        if (needed == 0) return buffer;
        const ssize_t got = read(buffer.data(), buffer.size());
        if (got >= 0) {
            // The data may also have shrunk since it was measured.
            buffer.resize(static_cast<std::size_t>(got));
            return buffer;
        }
        // ERANGE means that it outgrew the buffer, so it is measured again.
        if (errno != ERANGE) return std::nullopt;
    }
    return std::nullopt;
}

// The full names of the "user." attributes of an open file; nothing when they can't be listed
// (a file system without attributes has none).
std::optional<std::vector<std::string>> userAttributeNames(int fd) {
    const auto list = readGrowing([&] { return ::flistxattr(fd, nullptr, 0); },
                                  [&](char* b, std::size_t n) { return ::flistxattr(fd, b, n); });
    if (!list) return std::nullopt;
    std::vector<std::string> result;
    std::size_t start = 0;
    while (start < list->size()) {
        // Names come one after another, each ended by a NUL: "user.a\0user.b\0" gives two.
        std::size_t end = list->find('\0', start);
        if (end == std::string::npos) end = list->size();
        std::string name = list->substr(start, end - start);
        if (name.size() > userNamespace.size() && name.compare(0, userNamespace.size(), userNamespace) == 0) {
            result.push_back(std::move(name));
        }
        start = end + 1;
    }
    return result;
}

}  // namespace

bool copyUserAttributes(int from, int to) {
    const auto names = userAttributeNames(from);
    if (!names) return false;
    for (const auto& name : *names) {
        const auto value = readGrowing([&] { return ::fgetxattr(from, name.c_str(), nullptr, 0); },
                                       [&](char* b, std::size_t n) { return ::fgetxattr(from, name.c_str(), b, n); });
        if (!value) {
            if (errno == ENODATA) continue;  // removed meanwhile
            return false;
        }
        // Flags of 0 create the attribute or replace its value. A failure stops the copy, and the
        // attributes set before it stay on the target.
        if (::fsetxattr(to, name.c_str(), value->data(), value->size(), 0) != 0) return false;
    }
    return true;
}

}  // namespace quillaro::xattr::detail
