/*
 * Links a file to a phone take by storing the take's Uuid as text in a file tag, and finds the
 * file again by comparing the tags in a folder. No index stands behind the search, so it reads the
 * visible entries one by one until the first match.
 */
#include "quillaro/library/PhoneTakeMark.h"

#include "quillaro/library/FileTags.h"
#include "quillaro/platform/Files.h"

namespace quillaro {

namespace {
const std::string phoneTakeTag = fileTagName(fileTagKey::phoneTake);
}

void PhoneTakeMark::mark(const std::filesystem::path& file, const Uuid& take) {
    writeFileTag(file, phoneTakeTag, take.text());
}

std::optional<Uuid> PhoneTakeMark::take(const std::filesystem::path& file) {
    const auto text = readFileTag(file, phoneTakeTag);
    if (!text) return std::nullopt;
    return Uuid::parse(*text);
}

void PhoneTakeMark::clear(const std::filesystem::path& file) { removeFileTag(file, phoneTakeTag); }

std::optional<std::filesystem::path> PhoneTakeMark::preview(const Uuid& take, const std::filesystem::path& folder) {
    std::vector<std::string> names;
    try {
        names = files::listNames(folder);
    } catch (const FileError&) {
        return std::nullopt;
    }
    for (const auto& name : names) {
        if (files::isHidden(name)) continue;
        const auto candidate = folder / name;
        // A missing or unparsable tag gives an empty optional, which equals no take.
        if (PhoneTakeMark::take(candidate) == take) return candidate;
    }
    return std::nullopt;
}

}  // namespace quillaro
