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
    const std::string minted = Uuid::random().text();
    const std::string name = fileTagName(fileTagKey::id);
    // Set only when still absent, then read back: of two processes minting at once, both end up
    // with the identity that was written first.
    if (!createFileTag(scriptFile, name, minted)) {
        if (auto theirs = existing(scriptFile)) return *theirs;
        // A tag that is no identity at all is replaced; an untaggable file stays untagged.
        writeFileTag(scriptFile, name, minted);
    }
    return existing(scriptFile).value_or(minted);
}

}  // namespace quillaro
