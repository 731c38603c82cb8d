#pragma once

#include "quillaro/engine/CuelineSession.h"

namespace quillaro {

// Read and cleared on the main thread only; other threads just carry it back there.
struct CuelineSession::Handle {
    CuelineSession* session;
};

template <class T>
void CuelineSession::assign(T& field, T value, void (CuelineSession::*changed)()) {
    if (field == value) {
        return;
    }
    field = std::move(value);
    (this->*changed)();
}

template <class Case>
bool holds(const CuelineSessionPhase& phase) {
    return std::holds_alternative<Case>(phase);
}

}  // namespace quillaro
