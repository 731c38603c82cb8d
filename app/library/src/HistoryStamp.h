#pragma once

#include <filesystem>
#include <string>

#include "FileStamp.h"
#include "quillaro/library/VersionIndex.h"
#include "quillaro/library/VersionStore.h"

namespace quillaro {

// What a script's version list and current mark are read from: its history's folder (a version
// added or deleted) and the index with its write-ahead log (a label or mark written by any
// process). The same stamp twice means there is nothing new to read.
struct HistoryStamp {
    std::string script;  // the item's id
    std::string identity;
    FileStamp folder, index, log;

    static HistoryStamp of(const std::string& id, const std::string& identity, const VersionStore& versions) {
        const auto storage = versions.root.parent_path();
        return {id, identity, FileStamp::of(versions.root / identity),
                FileStamp::of(storage / LibraryDatabase::filename),
                FileStamp::of(storage / (std::string(LibraryDatabase::filename) + "-wal"))};
    }
    bool operator==(const HistoryStamp&) const = default;
};

}  // namespace quillaro
