#include "quillaro/library/ScriptIdentity.h"

#include "quillaro/library/FileTags.h"
#include "quillaro/platform/Uuid.h"

namespace quillaro {

std::optional<std::string> ScriptIdentity::existing(const std::filesystem::path& scriptFile) {
    const auto tag = readFileTag(scriptFile, fileTagName(fileTagKey::id));
    if (!tag) return std::nullopt;
    return Uuid::canonical(*tag);
}

std::string ScriptIdentity::identifier(const std::filesystem::path& scriptFile) {
    if (auto identity = existing(scriptFile)) return *identity;
    std::string minted = Uuid::random().text();
    writeFileTag(scriptFile, fileTagName(fileTagKey::id), minted);  // an untaggable file stays untagged
    return minted;
}

}  // namespace quillaro
