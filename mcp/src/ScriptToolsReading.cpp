/*
 * Answers the tools that read the library and supplies helpers the other tools share. Listings of
 * scripts and folders walk the library from its root; tools that take an id resolve it with
 * script() and then load the text or the saved versions. text() is the common gate for contents:
 * it returns the bytes or throws, so its callers need not handle an absent text.
 */
#include "quillaro/mcp/ScriptTools.h"

#include <ctime>

#include "ToolArguments.h"
#include "quillaro/mcp/McpTexts.h"
#include "quillaro/mcp/RPCError.h"
#include "quillaro/platform/Files.h"

namespace quillaro {
namespace {

JSON treeNode(const ScriptItem& item) {
    JSON::Object node{
        {"id", item.id},
        {"name", item.name},
        {"kind", item.isFolder() ? "folder" : "script"},
    };
    // The member appears only when the item carries a list: an empty list gives [], and no list
    // gives no children member at all.
    if (item.children) {
        JSON::Array children;
        children.reserve(item.children->size());
        for (const ScriptItem& child : *item.children) children.push_back(treeNode(child));
        node.emplace("children", std::move(children));
    }
    return node;
}

// Depth first, each folder ahead of the ones inside it: with a, a/b and c the order is a, a/b, c.
void collectFolders(const std::vector<ScriptItem>& items, JSON::Array& out) {
    for (const ScriptItem& item : items) {
        if (!item.isFolder()) continue;
        out.emplace_back(JSON::Object{{"id", item.id}, {"name", item.name}});
        if (item.children) collectFolders(*item.children, out);
    }
}

}  // namespace

std::string ScriptTools::itemJSON(const std::string& id, const std::string& name, bool isScript,
                                  const std::optional<std::string>& text) {
    JSON::Object object{{"id", id}, {"name", name}, {"kind", isScript ? "script" : "folder"}};
    if (text) object.emplace("words", VersionStore::words(*text));
    return JSON(std::move(object)).encoded();
}

std::string ScriptTools::savedText(Date date) {
    // Rounds towards the past, so 12:00:05.9 shows as 12:00:05. The text is in UTC and carries no
    // zone marker.
    const auto seconds = std::chrono::floor<std::chrono::seconds>(date);
    const std::time_t t = std::chrono::system_clock::to_time_t(seconds);
    std::tm utc{};
    ::gmtime_r(&t, &utc);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &utc);
    return buffer;
}

// The script's text. A file that can't be read, or whose bytes are not UTF-8, fails the tool: read
// as empty, its text would seem gone, and a writing tool would replace it.
std::string ScriptTools::text(const ScriptItem& script) const {
    const std::optional<std::string> bytes = files::read(locationOf(script));
    if (!bytes) throw RPCError::invalidParams(mcptext::quoted(script.id, mcptext::unreadable));
    if (!files::isValidUtf8(*bytes)) throw RPCError::invalidParams(mcptext::quoted(script.id, mcptext::notUtf8));
    return *bytes;
}

ScriptItem ScriptTools::textScript(const std::string& id) const {
    ScriptItem found = script(id);
    // Called only for its exceptions: an editing tool learns here that the text cannot be used,
    // before it starts a change.
    text(found);
    return found;
}

std::string ScriptTools::listScripts(const Arguments&) const {
    JSON::Array nodes;
    for (const ScriptItem& item : library.contents(library.root())) nodes.push_back(treeNode(item));
    return JSON(std::move(nodes)).encoded();
}

std::string ScriptTools::listFolders(const Arguments&) const {
    JSON::Array entries;
    collectFolders(library.contents(library.root()), entries);
    return JSON(std::move(entries)).encoded();
}

std::string ScriptTools::listVersions(const Arguments& args) const {
    const ScriptItem found = script(arguments::text("id", args));
    JSON::Array entries;
    // This tool does not go through text(), so a file that is not UTF-8 is not refused here.
    for (const ScriptVersion& version : versions.versions(locationOf(found))) {
        entries.emplace_back(JSON::Object{
            {"saved", savedText(version.date)},
            {"name", version.label},
            {"words", version.words},
        });
    }
    return JSON(std::move(entries)).encoded();
}

std::string ScriptTools::readScript(const Arguments& args) const {
    return text(script(arguments::text("id", args)));
}

}  // namespace quillaro
