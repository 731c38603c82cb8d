#pragma once

#include <string>
#include <variant>

namespace quillaro {

// The state of speech following.
namespace session_phase {
// No speech engine is prepared for the current model.
struct Idle {
    bool operator==(const Idle&) const = default;
};
// A speech model is being installed and loaded.
struct Loading {
    bool operator==(const Loading&) const = default;
};
// An installation has finished; following can start.
struct Ready {
    bool operator==(const Ready&) const = default;
};
// The tap feeds the engine and the ticker runs.
struct Running {
    bool operator==(const Running&) const = default;
};
// The last installation or start failed; the text is for the user.
struct Failed {
    std::string text;
    bool operator==(const Failed&) const = default;
};
}  // namespace session_phase

using CuelineSessionPhase = std::variant<session_phase::Idle, session_phase::Loading, session_phase::Ready,
                                         session_phase::Running, session_phase::Failed>;

}  // namespace quillaro
