/*
 * Converts a chapter mark to and from a JSON object with the keys title and seconds, both required
 * when reading.
 */
#include "quillaro/core/ChapterMark.h"

namespace quillaro {

Json ChapterMark::toJson() const {
    Json out = Json::object();
    out["title"] = title;
    out["seconds"] = json::number(seconds);
    return out;
}

ChapterMark ChapterMark::fromJson(const Json& value) {
    json::asObject(value);
    return {json::requireString(value, "title"), json::requireNumber(value, "seconds")};
}

}  // namespace quillaro
