#pragma once

#include <cstddef>

#include "quillaro/mcp/Server.h"

namespace quillaro {

// Serves a Server over newline-delimited streams until the input ends.
struct Transport {
    // Longer lines are answered with the parse error and skipped without being kept in memory.
    static constexpr std::size_t maxLineBytes = std::size_t{16} << 20;

    // Returns at the end of the input, or when the output can no longer be written.
    static void run(const Server& server, int inputFd = 0, int outputFd = 1);
};

}  // namespace quillaro
