/*
 * Builds the list of tools offered to the assistant, each pairing a name, a description and a
 * schema with a closure that runs it. Plain tools go through make(), which calls a ScriptTools
 * member directly; tools that change chapters go through makeChapterEdit(), which passes a label
 * step and an edit step to editChapters(). Both closures hold their own copy of the ScriptTools
 * object, so a tool does not refer back to the object that listed it. tools() joins the four
 * groups and applies the write permission.
 */
#include "quillaro/mcp/ScriptTools.h"

#include "ToolArguments.h"

// The tool table: names, descriptions and property texts exactly as the assistant reads them.

namespace quillaro {
namespace {

using Properties = std::vector<std::pair<std::string, std::string>>;
using Member = std::string (ScriptTools::*)(const ScriptTools::Arguments&) const;

// The property names in the schema and the names the called member reads from its arguments are
// tied together only by spelling, so renaming a property here needs the same change there. A
// property left out of required is one the member must cope with not receiving.
Tool make(const ScriptTools& tools, std::string name, std::string description, std::vector<std::string> required,
          const Properties& properties, Member member) {
    return Tool{std::move(name), std::move(description), Tool::schemaRequired(required, properties),
                [self = tools, member](const ScriptTools::Arguments& args) { return (self.*member)(args); }};
}

// The shared path for tools that rewrite chapters. The label makes the note for the version
// history and the edit returns the script's whole new text; editChapters() decides when each runs
// and what is written. Both steps live in the closure, since a tool can be called more than once.
Tool makeChapterEdit(const ScriptTools& tools, std::string name, std::string description,
                     std::vector<std::string> required, const Properties& properties, ScriptTools::LabelStep label,
                     ScriptTools::EditStep edit) {
    return Tool{std::move(name), std::move(description), Tool::schemaRequired(required, properties),
                [self = tools, label = std::move(label), edit = std::move(edit)](const ScriptTools::Arguments& args) {
                    // The reply is the chapter list after the change, so the assistant gets the
                    // new positions at once.
                    return self.editChapters(args, label, edit);
                }};
}

// Positions shown to the assistant start at 1 while the code indexes from 0; chapterIndex() does
// the conversion.
const std::string positionText = "Position of the chapter, 1 for the first";

}  // namespace

ScriptTools::ScriptTools(ScriptLibrary library, VersionStore versions)
    : library(std::move(library)), versions(std::move(versions)) {}

// Without write permission the two writing groups are left out of the list, rather than listed and
// refused when called. With it, the order is library reading, chapter reading, library writing,
// chapter writing. A new tool that changes anything belongs in one of the last two groups, behind
// the early return.
std::vector<Tool> ScriptTools::tools(bool allowingWrites) const {
    std::vector<Tool> list = readTools();
    for (Tool& tool : chapterReadTools()) list.push_back(std::move(tool));
    if (!allowingWrites) return list;
    for (Tool& tool : writeTools()) list.push_back(std::move(tool));
    for (Tool& tool : chapterWriteTools()) list.push_back(std::move(tool));
    return list;
}

// Listed whatever the permission is. The two listing tools for the library take no arguments,
// hence their empty required and property lists; the other two need an id, which they resolve
// through script(), so a folder's id is refused.
std::vector<Tool> ScriptTools::readTools() const {
    return {
        make(*this, "list_scripts",
             "The whole script library as a tree of folders and scripts. Use the \"id\" of an entry with the other "
             "tools; it is a path and it changes when anything above it is renamed.",
             {}, {}, &ScriptTools::listScripts),
        make(*this, "list_folders",
             "Every folder in the library, flat. Use one of these ids as \"folder\" when creating something; omit "
             "\"folder\" to work at the top level.",
             {}, {}, &ScriptTools::listFolders),
        make(*this, "list_versions",
             "The saved versions of a script, newest first. Each one can be put back from the app's history pane.",
             {"id"}, {{"id", "Identifier of the script"}}, &ScriptTools::listVersions),
        make(*this, "read_script", "The full text of one script.", {"id"},
             {{"id", "Identifier of the script, from list_scripts"}}, &ScriptTools::readScript),
    };
}

// Both tools parse the script afresh on each call, so a position from list_chapters holds only
// until the chapters change. A position past the last chapter, or any position in a script without
// chapters, is refused by chapterIndex().
std::vector<Tool> ScriptTools::chapterReadTools() const {
    return {
        make(*this, "list_chapters",
             "A script's chapters in order: position, title, words, and roughly when each starts when read aloud. "
             "Empty for a script with no chapters. A chapter is a line starting with \"# \" and everything up to "
             "the next one. Scripts without such lines have no chapters.",
             {"id"}, {{"id", "Identifier of the script"}}, &ScriptTools::listChapters),
        make(*this, "read_chapter", "The text of one chapter, without its heading.", {"id", "chapter"},
             {{"id", "Identifier of the script"}, {"chapter", positionText}}, &ScriptTools::readChapter),
    };
}

// Creating something requires only a name; a folder that is not given stays nullopt in folder().
// The tools that replace or extend a text require a note, because it labels the version that is
// kept.
std::vector<Tool> ScriptTools::writeTools() const {
    return {
        make(*this, "create_script",
             "Makes a new script, optionally with its opening text. If the name is taken a number is added, so read "
             "the name that comes back.",
             {"name"},
             {{"name", "What to call it, without a file extension"},
              {"folder", "Identifier of the folder to put it in. Omit for the top level."},
              {"text", "The script's opening text. Optional."}},
             &ScriptTools::createScript),
        make(*this, "create_folder",
             "Makes a new folder. If the name is taken a number is added, so read the name that comes back.",
             {"name"},
             {{"name", "What to call it"}, {"folder", "Identifier of the folder to nest it in. Omit for the top level."}},
             &ScriptTools::createFolder),
        make(*this, "rename",
             "Renames a script or a folder. The identifier changes with the name, and renaming a folder changes the "
             "identifier of everything inside it, so use the one that comes back.",
             {"id", "name"}, {{"id", "Identifier of the script or folder"}, {"name", "The new name"}},
             &ScriptTools::rename),
        make(*this, "save_version",
             "Keeps the script's current text in version history as a named restore point, without changing a word "
             "of it. Use it before a big rewrite, or whenever you are asked to keep a copy of how something reads "
             "now.",
             {"id", "note"},
             {{"id", "Identifier of the script"},
              {"note",
               "What this version is, as it should read in the history list — \"the long version\", \"before cutting "
               "the intro\""}},
             &ScriptTools::saveVersion),
        make(*this, "update_script",
             "Replaces a script's text. The previous text is kept in the app's version history first, labelled with "
             "your note.",
             {"id", "text", "note"},
             {{"id", "Identifier of the script"},
              {"text", "The new text, replacing everything already there"},
              {"note",
               "A few words on what you changed, for the version history — \"tightened the intro\", \"cut to 90 "
               "seconds\""}},
             &ScriptTools::updateScript),
        make(*this, "append_to_script",
             "Adds text to the end of a script, leaving a blank line before it. The previous text is kept in the "
             "app's version history first, labelled with your note.",
             {"id", "text", "note"},
             {{"id", "Identifier of the script"},
              {"text", "The text to add on the end"},
              {"note", "A few words on what you added, for the version history"}},
             &ScriptTools::appendToScript),
    };
}

// The label lambdas read arguments too and can fail on them; editChapters() holds such a failure
// back so that the edit's own error is reported first. The edit functions take the parsed script
// and return new text without writing it themselves, so they can run on whatever text the script
// holds when the change is made.
std::vector<Tool> ScriptTools::chapterWriteTools() const {
    return {
        makeChapterEdit(
            *this, "add_chapter",
            "Adds a chapter with a title and, optionally, its text: at the end, or before another chapter. A script "
            "with text but no chapters needs \"first_title\" as well, which names the text already there as chapter "
            "1.",
            {"id", "title"},
            {{"id", "Identifier of the script"},
             {"title", "The new chapter's title"},
             {"text", "Its text. Optional."},
             {"before", "Position of the chapter to put it before. Omit to add it at the end."},
             {"first_title", "For a script with no chapters yet: the title for the text already there."}},
            [](const Arguments& args) { return "added chapter " + arguments::title("title", args); },
            &ScriptTools::addChapter),
        makeChapterEdit(
            *this, "rename_chapter", "Changes a chapter's title. Its text stays as it is.", {"id", "chapter", "title"},
            {{"id", "Identifier of the script"}, {"chapter", positionText}, {"title", "The new title"}},
            [](const Arguments& args) { return "renamed chapter " + arguments::position("chapter", args); },
            &ScriptTools::renameChapter),
        makeChapterEdit(
            *this, "update_chapter",
            "Replaces one chapter's text, keeping its heading and every other chapter as they are.",
            {"id", "chapter", "text"},
            {{"id", "Identifier of the script"},
             {"chapter", positionText},
             {"text", "The chapter's new text, without the heading"}},
            [](const Arguments& args) { return "rewrote chapter " + arguments::position("chapter", args); },
            &ScriptTools::updateChapter),
        makeChapterEdit(
            *this, "move_chapter", "Moves a chapter, heading and text, to another position.", {"id", "chapter", "to"},
            {{"id", "Identifier of the script"},
             {"chapter", "Position of the chapter to move"},
             {"to", "The position it should end up at"}},
            [](const Arguments& args) {
                // Names positions as the assistant counts them, from 1: chapter 3 sent to 1 gives
                // "moved chapter 3 to 1".
                return "moved chapter " + arguments::position("chapter", args) + " to " + arguments::position("to", args);
            },
            &ScriptTools::moveChapter),
        makeChapterEdit(
            *this, "remove_chapter",
            "Takes a chapter's heading away. With keep_text \"yes\" its text joins the chapter before; with \"no\" "
            "the text goes too.",
            {"id", "chapter", "keep_text"},
            {{"id", "Identifier of the script"},
             {"chapter", "Position of the chapter"},
             {"keep_text", "\"yes\" to keep the text, \"no\" to remove it as well"}},
            [](const Arguments& args) { return "removed chapter " + arguments::position("chapter", args); },
            &ScriptTools::removeChapter),
    };
}

}  // namespace quillaro
