/*
 * Supplies the wording of the settings tabs, the update dialog and a few messages of the main
 * window. The entries are plain UTF-8 constants that text() turns into a QString at the moment of
 * use, while settingsFileProblem() builds its sentence from a caller's text. Entries with %1 or %2
 * are templates: QString::arg() fills the lowest-numbered marker first, so chained values must be
 * passed in the order of their numbers. Prefix and suffix entries carry the space that separates
 * them from the inserted text.
 */
#pragma once

// The application shell's user texts, in one place.

#include <QString>

namespace quillaro::ShellTexts {

// A text of this table for a view.
inline QString text(const char* utf8) { return QString::fromUtf8(utf8); }

// The label of a version saved from the File menu.
inline constexpr const char* manualSaveLabel = "Manual save";

// The main window's line about a settings file that cannot be used; the problem names the file.
inline QString settingsFileProblem(const QString& problem) {
    // The joining full stop comes from here, so the problem must arrive without one: "X cannot be
    // read" becomes "X cannot be read. Settings changed now…". An empty problem would leave a line
    // that starts with the full stop.
    return problem + QStringLiteral(". Settings changed now last only until Quillaro quits.");
}

// The settings window's tabs.
inline constexpr const char* generalTab = "General";
// SettingsWindow::indexOf() looks a tab up by its title, so these titles also serve as keys: they
// have to differ from one another, and a lookup should use the same constant the tab was made
// with.
inline constexpr const char* speechTab = "Speech";
inline constexpr const char* recordingTab = "Recording";
inline constexpr const char* aiTab = "AI";
inline constexpr const char* assistantsTab = "Assistants";
inline constexpr const char* privacyTab = "Privacy";
inline constexpr const char* updatesTab = "Updates";

// General.
inline constexpr const char* appearance = "Appearance";
inline constexpr const char* editor = "Editor";
inline constexpr const char* scriptTextSize = "Script text size";
// The shortcuts are written out here and not taken from the menu table, so a change to the
// text-size shortcuts there has to be repeated in this note. In "Ctrl++" the second plus is the
// key itself; the last sign is a true minus (U+2212), not the ASCII hyphen.
inline constexpr const char* scriptTextSizeNote = "How big the script is in the editor. Ctrl++ and Ctrl+− change it too.";
inline constexpr const char* cuelineColours = "Cueline colours";
inline constexpr const char* cuelineColoursNote =
    "The cueline keeps its own theme, whatever the app looks like. Set it in Appearance.";

// Assistants.
inline constexpr const char* access = "Access";
inline constexpr const char* shareScripts = "Let AI assistants use my scripts";
inline constexpr const char* shareScriptsNote = "Assistants can list your folders and read a script's text.";
inline constexpr const char* allowWrites = "Let them write as well";
// Promises an order, the old text kept before the edit, so the code that writes for an assistant
// has to hold to it for this note to stay true.
inline constexpr const char* allowWritesNote =
    "Creating scripts and folders, renaming, and editing text. The old text is always kept in version history "
    "first, labelled with what changed, so anything you dislike can be put back.";
inline constexpr const char* setUpSection = "Set up";
inline constexpr const char* setUpFooter =
    "Quit and reopen an assistant after changing anything here — each one only reads this when it starts.";
// This and knowsSuffix follow an assistant's name: X gives "X isn't installed on this computer."
// or "X knows about Quillaro". Only the first ends in a full stop.
inline constexpr const char* notInstalledSuffix = " isn't installed on this computer.";
inline constexpr const char* knowsSuffix = " knows about Quillaro";
inline constexpr const char* remove = "Remove";
inline constexpr const char* setUp = "Set up";
inline constexpr const char* movedCopy =
    "Pointing at a copy of Quillaro that has moved. Setting it up again will fix it.";
inline constexpr const char* missingHelper = "This build of Quillaro does not include the helper an assistant needs.";

// Recording.
inline constexpr const char* saveRecordingsTo = "Save recordings to";
// The ellipsis is a single character of three UTF-8 bytes; text() decodes it as one, where a
// Latin-1 conversion would show three wrong ones. It tells the user that a dialog follows, which
// choosePrompt, without it, does not.
inline constexpr const char* choose = "Choose…";
inline constexpr const char* revealInFileManager = "Reveal in File Manager";
inline constexpr const char* useDefault = "Use Default";
inline constexpr const char* recordingsFooter = "Recordings are saved as QuickTime movies, named with the date and time.";
inline constexpr const char* choosePrompt = "Choose";
inline constexpr const char* chooseMessage = "Choose where Quillaro saves recordings.";

// Privacy.
inline constexpr const char* usage = "Usage";
inline constexpr const char* sendAnalytics = "Send anonymous usage analytics";
inline constexpr const char* sendAnalyticsNote =
    "Helps us see which parts of Quillaro get used, so we know what to work on next.";
// States what is sent and that switching off takes effect at once; a change to the analytics
// events or to how the client stops has to be checked against these words and against the
// onboarding's caption.
inline constexpr const char* privacyFooter =
    "Nothing that identifies you or this computer is ever sent, and nothing from your scripts or recordings. "
    "Turning this off stops it immediately.";

// Updates.
inline constexpr const char* updates = "Updates";
inline constexpr const char* checkAutomatically = "Check automatically";
inline constexpr const char* checkAutomaticallyHelp = "Look for a new version once a day";
// The domain goes in place of %1.
inline constexpr const char* updatesCaption =
    "New versions are announced on %1 and shown only once their signature is verified; your package manager "
    "downloads and installs them.";
inline constexpr const char* checkNow = "Check Now";
inline constexpr const char* checkNowHelp = "Look for a new version right now";
inline constexpr const char* notCheckedYet = "Not checked yet.";
// The time of the last check goes after the trailing space. notCheckedYet is a complete sentence
// for when there is no such time, so the two are alternatives and are not joined.
inline constexpr const char* lastCheckedPrefix = "Last checked ";

// The update dialog.
inline constexpr const char* upToDateTitle = "You're up to date!";
// The version running goes in place of %1.
inline constexpr const char* upToDateText = "Quillaro %1 is the newest version available.";
inline constexpr const char* availableTitle = "A new version of Quillaro is available!";
// The new version, then the one running.
inline constexpr const char* availableText =
    "Quillaro %1 is out — you have %2. Install it with your package manager; its page tells you how.";
inline constexpr const char* openPage = "Open Download Page";
inline constexpr const char* later = "Later";
inline constexpr const char* ok = "OK";
inline constexpr const char* checkFailedTitle = "Quillaro couldn't check for updates.";
// From here to feedNoAnswer, each text names a different cause for a failed check: signature,
// content, HTTP status, or no reply. Only feedServerError takes a value: status 503 gives "(HTTP
// 503)".
inline constexpr const char* feedNotSigned =
    "The update information is not signed by Quillaro's maker, so it was ignored.";
inline constexpr const char* feedUnreadable = "The update information could not be read.";
// The HTTP status goes in place of %1.
inline constexpr const char* feedServerError = "The update server answered with an error (HTTP %1).";
inline constexpr const char* feedNoAnswer = "The update server did not answer. Check your connection and try again.";

}  // namespace quillaro::ShellTexts
