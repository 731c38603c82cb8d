#pragma once

#include <string>
#include <variant>

namespace quillaro {

// Where a take stands.
namespace take_phase {
// No take; the start state.
struct Idle {
    bool operator==(const Idle&) const = default;
};
// A take was asked for: checks and speech preparation.
struct Preparing {
    bool operator==(const Preparing&) const = default;
};
// The countdown before recording, 5 down to 1; it stays at 1 while recording starts.
struct CountingDown {
    int seconds = 0;
    bool operator==(const CountingDown&) const = default;
};
// The take records.
struct Running {
    bool operator==(const Running&) const = default;
};
// The last take failed to start, or its recording failed; the text is for the user.
struct Failed {
    std::string message;
    bool operator==(const Failed&) const = default;
};
}  // namespace take_phase

using TakePhase = std::variant<take_phase::Idle, take_phase::Preparing, take_phase::CountingDown,
                               take_phase::Running, take_phase::Failed>;

}  // namespace quillaro
