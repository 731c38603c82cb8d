#pragma once

#include <QString>

#include <optional>

#include "quillaro/shell/MCPStore.h"

namespace quillaro {

// What one assistant's row of the Assistants tab shows, from the store's tests.
struct ClientRowLook {
    enum class State { notInstalled, setUp, movedCopy, notSetUp };

    State state;
    QString text;
    // "Remove" or "Set up"; nothing while the assistant is not installed.
    std::optional<QString> button;
    bool buttonEnabled = false;
    // The orange line that the entry names a copy that has moved.
    bool showsMovedNote = false;

    static State stateOf(bool installed, bool pointingHere, bool pointsElsewhere);
    static ClientRowLook of(MCPStore::Client client, State state, bool sharing);
    // Reads the configuration files now.
    static ClientRowLook of(const MCPStore& store, MCPStore::Client client);
};

}  // namespace quillaro
