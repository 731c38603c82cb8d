#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "quillaro/library/ScriptVersion.h"

namespace quillaro {

// The index "library.sqlite" over the version files: one row per file with its label, date and
// word count, and each script's current version. The files are the record: listing a script
// first indexes its files that have no row yet. Every operation opens its own connection.
struct LibraryDatabase {
    std::filesystem::path url;           // the SQLite file
    std::filesystem::path versionsRoot;  // one folder per script identity

    static constexpr const char* filename = "library.sqlite";
    static const char* const schema;

    std::vector<ScriptVersion> versions(const std::string& scriptId) const;
    std::optional<Date> latestDate(const std::string& scriptId) const;
    std::optional<std::string> current(const std::string& scriptId) const;
    void add(const ScriptVersion& version, const std::string& scriptId) const;
    void rename(const std::string& file, const std::string& scriptId, const std::string& label) const;
    void remove(const std::string& file, const std::string& scriptId) const;
    void removeAll(const std::string& scriptId) const;
    void setCurrent(const std::optional<std::string>& file, const std::string& scriptId) const;
};

}  // namespace quillaro
