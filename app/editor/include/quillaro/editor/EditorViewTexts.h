/*
 * Holds the editor window's fixed wording as namespace-level inline constants, so every source
 * that includes it shares one object per text. The side-pane texts are grouped as ToolbarTexts,
 * while the library's stay separate strings.
 */
#pragma once

#include <QString>

namespace quillaro {

// The editor window's user texts, in one place.
namespace EditorViewTexts {

inline const QString chooseScript = QStringLiteral("Choose a script from the library");
inline const QString createScript = QStringLiteral("Create a script to get started");
// A bare middle dot: unlike EditorTexts::labelSeparator it carries no spaces, so any gap around it
// has to come from where it is used.
inline const QString separator = QStringLiteral("\u00B7");
inline const QString draftHeaderHelp = QStringLiteral("Your script \u2014 unchanged until you accept the draft");
inline const QString untitledScript = QStringLiteral("Script");

// The toolbar: title, help while off, help while on.
struct ToolbarTexts {
    QString title;
    // Each help text says what a press will do from that state, so `off` describes opening the
    // pane and `on` hiding it.
    QString off;
    QString on;
};
inline const QString library = QStringLiteral("Library");
inline const QString hideLibrary = QStringLiteral("Hide the library");
inline const QString showLibrary = QStringLiteral("Show the library");
// Filled by position as title, off, on; all three are QStrings, so swapping two still compiles.
inline const ToolbarTexts camera{QStringLiteral("Camera"), QStringLiteral("Check your framing and record a take"),
                                 QStringLiteral("Hide the camera")};
inline const ToolbarTexts sound{QStringLiteral("Sound"),
                                QStringLiteral("Choose what a take records, and check your microphone"),
                                QStringLiteral("Hide sound")};
inline const ToolbarTexts ai{QStringLiteral("AI"), QStringLiteral("Write, revise or continue the script with AI"),
                             QStringLiteral("Hide AI")};
inline const ToolbarTexts versions{QStringLiteral("Versions"), QStringLiteral("Show version history"),
                                   QStringLiteral("Hide version history")};
inline const ToolbarTexts appearance{QStringLiteral("Appearance"),
                                     QStringLiteral("Type, colours and layout of the cueline"),
                                     QStringLiteral("Hide appearance")};

}  // namespace EditorViewTexts

}  // namespace quillaro
