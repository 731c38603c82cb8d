#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "FileStamp.h"
#include "quillaro/library/ScriptLibrary.h"
#include "quillaro/library/VersionStore.h"

namespace quillaro {

// Whether scripts differ from their newest version, remembered with what each answer was given
// for: the script's file, its identity and its history's folder. Another process's change to any
// of them (a new text, a version added or deleted) changes their stamps, and the question is
// asked again; otherwise an answer costs a few stat calls instead of a read and an index query.
class UnversionedAnswers {
public:
    bool differs(const ScriptItem& item, const std::filesystem::path& script, const ScriptLibrary& library,
                 const VersionStore& versions);
    // The same for a text that may not be on disk yet (the open script's): the newest version's
    // text is remembered with its history's stamp.
    bool differs(const std::string& text, const std::filesystem::path& script, const VersionStore& versions);
    // Forgets the scripts that are no longer in the tree.
    void keepOnly(const std::unordered_set<std::string>& ids);

private:
    struct Answer {
        FileStamp file;
        std::string identity;
        FileStamp history;
        bool differs = false;
    };
    struct Newest {
        std::string identity;
        FileStamp history;
        std::optional<std::string> text;  // nothing without a readable version
    };
    std::unordered_map<std::string, Answer> answers_;
    std::optional<Newest> newest_;
};

}  // namespace quillaro
