#pragma once

#include <gtest/gtest.h>

#include "quillaro/platform/FileError.h"

namespace quillaro::test {

// The FileError that `f` throws; a test failure when it throws none.
template <typename F>
FileError fileErrorOf(F&& f) {
    try {
        f();
    } catch (const FileError& e) {
        return e;
    }
    ADD_FAILURE() << "no FileError thrown";
    return FileError(FileError::Operation::read, 0);
}

}  // namespace quillaro::test
