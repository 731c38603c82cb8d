#pragma once

#include <filesystem>

#include "quillaro/platform/Error.h"

namespace quillaro {

// A failed file-system operation: what was being done, the errno it failed with, and the item.
// Its message names the item the way the user knows it, never a raw errno dump.
class FileError : public Error {
public:
    enum class Operation { read, save, create, createFolder, list, move, copy, remove, trash, restore };

    FileError(Operation operation, int errorNumber, std::filesystem::path path = {});

    Operation operation() const { return operation_; }
    int errorNumber() const { return errorNumber_; }
    const std::filesystem::path& path() const { return path_; }

    // An item of the same name is already there (the no-overwrite refusals).
    bool alreadyExists() const;
    // The item, or a folder on its way, is missing.
    bool noSuchFile() const;

private:
    Operation operation_;
    int errorNumber_;
    std::filesystem::path path_;
};

}  // namespace quillaro
