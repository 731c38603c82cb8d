#pragma once

namespace quillaro {

// The voice aligner's tuning; the speech-following session supplies the values it runs with
// (8, 8, 45, 0.5, 0.72, 0.82, 0.015, 0.004).
struct AlignerConfig {
    int tailLength = 0;           // newest heard tokens compared
    int lookBehind = 0;           // candidates before the cursor
    int lookAhead = 0;            // candidates after the cursor
    double acceptScore = 0;       // lowest penalised score accepted
    double fuzzyFloor = 0;        // lowest word similarity that counts as a partial match
    double recencyDecay = 0;      // weight factor from one heard token to the next older one
    double backwardPenalty = 0;   // per token before the cursor
    double forwardPenalty = 0;    // per token beyond the one after the cursor

    bool operator==(const AlignerConfig&) const = default;
};

}  // namespace quillaro
