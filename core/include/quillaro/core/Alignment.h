#pragma once

namespace quillaro {

// Where the heard words end in the script, and the winning penalised score.
struct Alignment {
    int tokenIndex = 0;
    double confidence = 0;

    bool operator==(const Alignment&) const = default;
};

}  // namespace quillaro
