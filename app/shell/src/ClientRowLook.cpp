/*
 * Works out what a client's row shows, without touching any widget. The store's answers become a
 * state, and the state picks the text, the button and the note.
 */
#include "quillaro/shell/ClientRowLook.h"

#include "quillaro/shell/ShellTexts.h"

namespace quillaro {

// The order sets the priority: pointing here wins over pointing elsewhere. Installed, not here but
// elsewhere gives movedCopy; installed and neither gives notSetUp.
ClientRowLook::State ClientRowLook::stateOf(bool installed, bool pointingHere, bool pointsElsewhere) {
    if (!installed) return State::notInstalled;
    if (pointingHere) return State::setUp;
    return pointsElsewhere ? State::movedCopy : State::notSetUp;
}

ClientRowLook ClientRowLook::of(MCPStore::Client client, State state, bool sharing) {
    const QString name = QString::fromStdString(displayName(client));
    switch (state) {
        case State::notInstalled:
            return {state, name + QString::fromUtf8(ShellTexts::notInstalledSuffix), std::nullopt, false, false};
        case State::setUp:
            // Taking an entry out stays possible after access was withdrawn.
            return {state, name + QString::fromUtf8(ShellTexts::knowsSuffix), QString::fromUtf8(ShellTexts::remove),
                    true, false};
        // Both offer the set-up button, which works only while sharing is on. They differ in the
        // last field, the moved note.
        case State::movedCopy:
        case State::notSetUp:
            return {state, name, QString::fromUtf8(ShellTexts::setUp), sharing, state == State::movedCopy};
    }
    return {state, name, std::nullopt, false, false};
}

ClientRowLook ClientRowLook::of(const MCPStore& store, MCPStore::Client client) {
    const bool installed = store.isInstalled(client);
    // Each question is asked only if the one before leaves it open, so a client that is not
    // installed costs one lookup.
    const bool here = installed && store.isPointingHere(client);
    const bool elsewhere = installed && !here && store.pointsElsewhere(client);
    return of(client, stateOf(installed, here, elsewhere), store.isEnabled());
}

}  // namespace quillaro
