/*
 * Keeps text tags in a file's extended attributes and lets only valid UTF-8 through, in both
 * directions. The functions take the full attribute name, which fileTagName builds from a short
 * key.
 */
#include "quillaro/library/FileTags.h"

#include "quillaro/platform/ExtendedAttributes.h"
#include "quillaro/platform/Files.h"

namespace quillaro {

std::string fileTagName(std::string_view key) { return std::string(fileTagPrefix) + std::string(key); }

// A value that isn't UTF-8 reads as no tag, so callers can't tell the two apart.
std::optional<std::string> readFileTag(const std::filesystem::path& file, std::string_view name) {
    if (file.empty()) return std::nullopt;
    auto value = xattr::get(file, name);
    if (!value || !files::isValidUtf8(*value)) return std::nullopt;
    return value;
}

// False also stands for an empty path or invalid text, both refused before the file is touched.
bool writeFileTag(const std::filesystem::path& file, std::string_view name, std::string_view value) {
    if (file.empty() || !files::isValidUtf8(value)) return false;
    return xattr::set(file, name, value);
}

bool createFileTag(const std::filesystem::path& file, std::string_view name, std::string_view value) {
    if (file.empty() || !files::isValidUtf8(value)) return false;
    return xattr::create(file, name, value);
}

void removeFileTag(const std::filesystem::path& file, std::string_view name) {
    if (!file.empty()) xattr::remove(file, name);
}

}  // namespace quillaro
