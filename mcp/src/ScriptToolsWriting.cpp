#include "quillaro/mcp/ScriptTools.h"

#include "quillaro/mcp/McpTexts.h"
#include "quillaro/mcp/RPCError.h"

namespace quillaro {

void ScriptTools::keepPrevious(const ScriptItem& script, const std::string& note) const {
    versions.snapshot(text(script), locationOf(script), std::string(mcptext::beforePrefix) + note);
}

std::string ScriptTools::createScript(const Arguments& args) const {
    const std::optional<std::string> into = folder(optionalArgument("folder", args));
    const std::string name = requiredArgument("name", args);
    const ScriptItem made = library.createScript(name, into);
    // The new script has no earlier text to keep.
    if (const std::optional<std::string> opening = optionalArgument("text", args)) library.write(*opening, made);
    return itemJSON(made.id, made.name, true, std::nullopt);
}

std::string ScriptTools::createFolder(const Arguments& args) const {
    const std::optional<std::string> into = folder(optionalArgument("folder", args));
    const std::string name = requiredArgument("name", args);
    const ScriptItem made = library.createFolder(name, into);
    return itemJSON(made.id, made.name, false, std::nullopt);
}

std::string ScriptTools::rename(const Arguments& args) const {
    const std::string id = requiredArgument("id", args);
    const ScriptItem found = item(id);
    const std::string name = requiredArgument("name", args);
    // The root folder is the library itself: moving it would move every script out of reach.
    if (found.id.empty()) throw RPCError::invalidParams(mcptext::quoted(id, mcptext::isTheLibrary));
    const ScriptItem renamed = library.rename(found, name);
    return itemJSON(renamed.id, renamed.name, !renamed.isFolder(), std::nullopt);
}

std::string ScriptTools::saveVersion(const Arguments& args) const {
    const ScriptItem found = script(requiredArgument("id", args));
    const std::string note = requiredArgument("note", args);
    const std::optional<ScriptVersion> saved = versions.snapshot(text(found), locationOf(found), note);
    if (!saved) throw RPCError::invalidParams(mcptext::quoted(found.id, mcptext::nothingToKeep));
    return JSON(JSON::Object{
                    {"id", found.id},
                    {"name", saved->label},
                    {"saved", savedText(saved->date)},
                    {"words", saved->words},
                })
        .encoded();
}

std::string ScriptTools::updateScript(const Arguments& args) const {
    const ScriptItem found = script(requiredArgument("id", args));
    const std::string replacement = requiredArgument("text", args);
    const std::string note = requiredArgument("note", args);
    keepPrevious(found, note);
    library.write(replacement, found);
    return itemJSON(found.id, found.name, true, replacement);
}

std::string ScriptTools::appendToScript(const Arguments& args) const {
    const ScriptItem found = script(requiredArgument("id", args));
    const std::string addition = requiredArgument("text", args);
    const std::string note = requiredArgument("note", args);
    keepPrevious(found, note);
    const std::string joined = ScriptText::appending(addition, text(found));
    library.write(joined, found);
    return itemJSON(found.id, found.name, true, joined);
}

}  // namespace quillaro
