#include "quillaro/mcp/ScriptTools.h"

#include "ToolArguments.h"

#include "quillaro/library/LibraryLock.h"
#include "quillaro/mcp/McpTexts.h"
#include "quillaro/mcp/RPCError.h"

namespace quillaro {

KeepPrevious ScriptTools::keepPrevious(const std::string& note) {
    // Kept even when it equals the newest version: the label says what is about to change.
    return KeepPrevious{.label = std::string(mcptext::beforePrefix) + note, .unlessNewestVersion = false};
}

LibraryWriter ScriptTools::writer() const { return LibraryWriter{library, versions}; }

std::string ScriptTools::createScript(const Arguments& args) const {
    const std::optional<std::string> into = folder(arguments::optionalText("folder", args));
    const std::string name = arguments::text("name", args);
    // One change: nobody writes into the new script before its opening text is there.
    const FileLock lock = LibraryLock::hold(library);
    const ScriptItem made = library.createScript(name, into);
    // The new script has no earlier text to keep.
    if (const std::optional<std::string> opening = arguments::optionalText("text", args)) library.write(*opening, made);
    return itemJSON(made.id, made.name, true, std::nullopt);
}

std::string ScriptTools::createFolder(const Arguments& args) const {
    const std::optional<std::string> into = folder(arguments::optionalText("folder", args));
    const std::string name = arguments::text("name", args);
    const ScriptItem made = library.createFolder(name, into);
    return itemJSON(made.id, made.name, false, std::nullopt);
}

std::string ScriptTools::rename(const Arguments& args) const {
    const std::string id = arguments::text("id", args);
    const ScriptItem found = item(id);
    const std::string name = arguments::text("name", args);
    // The root folder is the library itself: moving it would move every script out of reach.
    if (found.id.empty()) throw RPCError::invalidParams(mcptext::quoted(id, mcptext::isTheLibrary));
    const ScriptItem renamed = library.rename(found, name);
    return itemJSON(renamed.id, renamed.name, !renamed.isFolder(), std::nullopt);
}

std::string ScriptTools::saveVersion(const Arguments& args) const {
    const ScriptItem found = textScript(arguments::text("id", args));
    const std::string note = arguments::text("note", args);
    const LibraryWriter writer = this->writer();
    const ScriptSnapshot kept = writer.snapshot(writer.target(found), note);
    const std::optional<ScriptVersion>& saved = kept.version;
    if (!saved) throw RPCError::invalidParams(mcptext::quoted(kept.item.id, mcptext::nothingToKeep));
    return JSON(JSON::Object{
                    {"id", kept.item.id},
                    {"name", saved->label},
                    {"saved", savedText(saved->date)},
                    {"words", saved->words},
                })
        .encoded();
}

std::string ScriptTools::updateScript(const Arguments& args) const {
    const ScriptItem found = textScript(arguments::text("id", args));
    const std::string replacement = arguments::text("text", args);
    const std::string note = arguments::text("note", args);
    const LibraryWriter writer = this->writer();
    const ScriptChangeResult done = writer.change(
        writer.target(found), {.edit = [&](const std::string&) { return replacement; }, .keep = keepPrevious(note)});
    return itemJSON(done.item.id, done.item.name, true, done.text);
}

std::string ScriptTools::appendToScript(const Arguments& args) const {
    const ScriptItem found = textScript(arguments::text("id", args));
    const std::string addition = arguments::text("text", args);
    const std::string note = arguments::text("note", args);
    const LibraryWriter writer = this->writer();
    // Joined to the text the script holds when the change runs, not to an earlier read.
    const ScriptChangeResult done = writer.change(
        writer.target(found),
        {.edit = [&](const std::string& current) { return ScriptText::appending(addition, current); },
         .keep = keepPrevious(note)});
    return itemJSON(done.item.id, done.item.name, true, done.text);
}

}  // namespace quillaro
