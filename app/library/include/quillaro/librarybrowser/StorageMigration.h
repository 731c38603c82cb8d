#pragma once

namespace quillaro {

// The storage migrations of the process, run by whoever asks first (the display settings, the
// library store) before it reads a preference or the library; later calls find them done, and a
// second caller meanwhile waits for the first.
struct StorageMigration {
    StorageMigration() = delete;

    static void runOnce();
};

}  // namespace quillaro
