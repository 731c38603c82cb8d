/*
 * Stores a recording's chapter and the chapter marks inside it in two separate file tags. The
 * marks are kept as one JSON array, so they are written and read as a whole.
 */
#include "quillaro/library/RecordingChapter.h"

#include "quillaro/library/FileTags.h"

namespace quillaro {

namespace {
const std::string chapterTag = fileTagName(fileTagKey::chapter);
const std::string marksTag = fileTagName(fileTagKey::chapterMarks);
}  // namespace

void RecordingChapter::tag(const std::filesystem::path& recording, const std::string& chapter) {
    writeFileTag(recording, chapterTag, chapter);
}

std::optional<std::string> RecordingChapter::chapter(const std::filesystem::path& recording) {
    return readFileTag(recording, chapterTag);
}

void RecordingChapter::tag(const std::filesystem::path& recording, const std::vector<ChapterMark>& marks) {
    // An empty list writes nothing, so marks from an earlier call stay on the file.
    if (marks.empty()) return;
    std::string text;
    try {
        Json array = Json::array();
        for (const auto& mark : marks) array.push_back(mark.toJson());
        text = json::dump(array);
    } catch (const JsonError&) {
        return;
    }
    writeFileTag(recording, marksTag, text);
}

std::vector<ChapterMark> RecordingChapter::marks(const std::filesystem::path& recording) {
    const auto text = readFileTag(recording, marksTag);
    if (!text) return {};
    try {
        const auto parsed = json::parse(*text);
        std::vector<ChapterMark> marks;
        // One element that throws JsonError discards the whole list, so a caller gets all the
        // marks or none.
        for (const auto& element : json::asArray(parsed)) marks.push_back(ChapterMark::fromJson(element));
        return marks;
    } catch (const JsonError&) {
        return {};
    }
}

}  // namespace quillaro
