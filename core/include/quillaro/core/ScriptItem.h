#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quillaro {

// A node of the library tree: a folder or a script, named by its path relative to the library
// root ("Talks/Intro.txt"; a folder "Talks"). The id follows the item's place, so renaming or
// moving gives a new id; a script's lasting identity is its file's identity tag.
struct ScriptItem {
    enum class Kind { folder, script };

    std::string id;
    std::string name;
    Kind kind = Kind::script;
    // A folder read from disk holds its items in library order; scripts have none. An absent
    // list and an empty one differ.
    std::optional<std::vector<ScriptItem>> children;

    ScriptItem(std::string id, std::string name, Kind kind,
               std::optional<std::vector<ScriptItem>> children = std::nullopt)
        : id(std::move(id)), name(std::move(name)), kind(kind), children(std::move(children)) {}

    bool isFolder() const { return kind == Kind::folder; }
    bool operator==(const ScriptItem&) const = default;
};

}  // namespace quillaro
