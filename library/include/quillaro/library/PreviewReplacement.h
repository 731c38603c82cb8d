#pragma once

#include <filesystem>

namespace quillaro {

// How a finished phone take takes the place of its live preview: written to a hidden scratch
// file beside the preview, then swapped in under the preview's name.
struct PreviewReplacement {
    PreviewReplacement() = delete;

    // ".<UUID>.finishing.<the preview's extension, or mov>" beside the preview; a new name on every
    // call, and nothing is created.
    static std::filesystem::path scratch(const std::filesystem::path& preview);
    // Puts the finished file in the preview's place in one step; throws FileError and leaves the
    // preview as it was when that fails.
    static void replace(const std::filesystem::path& preview, const std::filesystem::path& finished);
};

}  // namespace quillaro
