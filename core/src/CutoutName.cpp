/*
 * Names a take's cut-out by adding a suffix to the stem, in the same folder and with the extension
 * .mov, and recognises cut-outs by that suffix alone.
 */
#include "quillaro/core/CutoutName.h"

#include <string_view>

namespace quillaro {
namespace {

constexpr std::string_view suffix = " cut-out";

}  // namespace

std::filesystem::path CutoutName::file(const std::filesystem::path& take) {
    return take.parent_path() / (take.stem().string() + std::string(suffix) + ".mov");
}

bool CutoutName::isCutout(const std::filesystem::path& file) {
    return file.stem().string().ends_with(suffix);
}

}  // namespace quillaro
