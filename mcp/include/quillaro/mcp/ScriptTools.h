#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "quillaro/core/Script.h"
#include "quillaro/core/ScriptItem.h"
#include "quillaro/library/LibraryWriter.h"
#include "quillaro/library/ScriptLibrary.h"
#include "quillaro/library/VersionStore.h"
#include "quillaro/mcp/JSON.h"
#include "quillaro/mcp/Tool.h"

namespace quillaro {

// The 17 tools through which an assistant reads and, when allowed, changes the script library.
// A plain value: every tool's run holds a copy and reads the files afresh on each call.
struct ScriptTools {
    using Arguments = JSON::Object;

    ScriptLibrary library;
    VersionStore versions;

    ScriptTools(ScriptLibrary library, VersionStore versions);

    // The six reading tools, followed by the eleven writing ones when writes are allowed.
    std::vector<Tool> tools(bool allowingWrites) const;
    std::vector<Tool> readTools() const;
    std::vector<Tool> chapterReadTools() const;
    std::vector<Tool> writeTools() const;
    std::vector<Tool> chapterWriteTools() const;

    // Identifiers. Each fails with RPCError::invalidParams naming the identifier as sent.
    // The resolved location of a file or folder inside the library: absolute identifiers, ".."
    // components and symbolic links that lead out are refused.
    std::filesystem::path location(const std::string& id) const;
    ScriptItem item(const std::string& id) const;
    ScriptItem script(const std::string& id) const;
    // Nothing for no identifier (the top level); the folder's identifier otherwise.
    std::optional<std::string> folder(const std::optional<std::string>& id) const;

    static std::string itemJSON(const std::string& id, const std::string& name, bool isScript,
                                const std::optional<std::string>& text);
    // "2025-03-07 14:05:09": the date in UTC, without zone or fraction.
    static std::string savedText(Date date);

    // Reading tools.
    std::string listScripts(const Arguments& args) const;
    std::string listFolders(const Arguments& args) const;
    std::string listVersions(const Arguments& args) const;
    std::string readScript(const Arguments& args) const;

    // Writing tools.
    std::string createScript(const Arguments& args) const;
    std::string createFolder(const Arguments& args) const;
    std::string rename(const Arguments& args) const;
    std::string saveVersion(const Arguments& args) const;
    std::string updateScript(const Arguments& args) const;
    std::string appendToScript(const Arguments& args) const;
    // How a changing tool keeps the text a script holds when its change runs: as "Before — " and
    // the note (nothing for a blank text).
    static KeepPrevious keepPrevious(const std::string& note);

    // Chapter tools.
    std::string listChapters(const Arguments& args) const;
    std::string readChapter(const Arguments& args) const;

    using LabelStep = std::function<std::string(const Arguments&)>;
    using EditStep = std::function<std::string(const Arguments&, const Script&)>;
    // Runs a chapter-changing tool: the edit, then (when the text changed) the kept version and
    // the write; answers the resulting chapter list.
    std::string editChapters(const Arguments& args, const LabelStep& label, const EditStep& edit) const;
    static std::string addChapter(const Arguments& args, const Script& script);
    static std::string renameChapter(const Arguments& args, const Script& script);
    static std::string updateChapter(const Arguments& args, const Script& script);
    static std::string moveChapter(const Arguments& args, const Script& script);
    static std::string removeChapter(const Arguments& args, const Script& script);

    // A position text ("2", "+2", "02") to a 0-based chapter index, or the failure naming it.
    static int chapterIndex(const std::string& position, const Script& script);
    static std::string chapterListJSON(const std::string& text);

private:
    // Every change of a script's text goes through the library's cross-process rule.
    LibraryWriter writer() const;
    std::filesystem::path locationOf(const ScriptItem& item) const;
    std::string text(const ScriptItem& script) const;
    // The script, refused as text() refuses it: a change never replaces a file it can't read.
    ScriptItem textScript(const std::string& id) const;
};

}  // namespace quillaro
