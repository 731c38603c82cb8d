#include "quillaro/library/PreviewReplacement.h"

#include <cerrno>
#include <cstdio>

#include "quillaro/platform/FileError.h"
#include "quillaro/platform/Files.h"
#include "quillaro/platform/Uuid.h"

namespace quillaro {

std::filesystem::path PreviewReplacement::scratch(const std::filesystem::path& preview) {
    auto extension = preview.extension().string();
    if (extension.size() < 2) extension = ".mov";
    return preview.parent_path() / ("." + Uuid::random().text() + ".finishing" + extension);
}

void PreviewReplacement::replace(const std::filesystem::path& preview, const std::filesystem::path& finished) {
    // Only a preview that is still there is replaced; the finished file never lands on its own.
    if (!files::exists(preview)) throw FileError(FileError::Operation::move, ENOENT, preview);
    if (std::rename(finished.c_str(), preview.c_str()) != 0) {
        throw FileError(FileError::Operation::move, errno, finished);
    }
}

}  // namespace quillaro
