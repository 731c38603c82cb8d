#pragma once

// The editor window's rules, as plain functions of the stores' values: what the window is titled,
// which side panes show, when reading takes over the window, where read-from-here seeks, which
// word the page marks, where the chapter rail goes and what the status line says.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "quillaro/core/ChapterFocus.h"
#include "quillaro/core/DisplaySelector.h"
#include "quillaro/core/Script.h"
#include "quillaro/core/ScriptItem.h"
#include "quillaro/core/TakeBar.h"
#include "quillaro/editor/SidePane.h"
#include "quillaro/engine/CuelineSessionPhase.h"
#include "quillaro/engine/SpeechModelProgress.h"

namespace quillaro {

class CuelineSession;

namespace EditorRules {

// "Quillaro" when nothing is selected, else the item's name.
std::string windowTitle(const std::optional<ScriptItem>& selected);
// Empty when nothing is selected; else "Scripts" and the folders above the item, outermost first.
std::string breadcrumb(const std::optional<ScriptItem>& selected, const std::vector<ScriptItem>& items);

// What decides which side panes show, and their stored widths.
struct PaneFlags {
    bool showAI = false;
    bool hasSelectedVersion = false;
    bool showCamera = false;
    bool cameraDetached = false;
    bool previewHidden = false;
    bool showSound = false;
    bool showHistory = false;
    bool showInspector = false;
    double aiWidth = 400, versionWidth = 380, cameraWidth = 320, soundWidth = 300, historyWidth = 300,
           appearanceWidth = 340;
};
std::vector<std::pair<SidePane, double>> visiblePanes(const PaneFlags& flags);

// The split view's sidebar column.
enum class Columns { automatic, all, detailOnly };

// Reading takes the window while a take or practice runs and the cue window is on no external screen.
bool readingInWindow(const TakeBarMode& mode, const std::optional<DisplayTarget>& activeDisplay);

// The columns and the ones to restore after reading in the window.
struct ColumnState {
    Columns columns = Columns::automatic;
    std::optional<Columns> beforeReading;
    bool operator==(const ColumnState&) const = default;
};
ColumnState applyReadingColumns(ColumnState state, bool reading);

// The library button: all columns when only the detail shows, else the detail only.
Columns toggledLibrary(Columns columns);
bool libraryShown(Columns columns);

// The token of the session's script at a UTF-16 offset of the whole text; nothing before the
// focused chapter's start, for a negative offset, or where no token is.
std::optional<int> readFromToken(int utf16Offset, const Script& script, const std::optional<ChapterFocus>& chapter);

// The spoken word in the page's whole text; nothing at rest or with the cursor outside the tokens.
std::optional<UTF16Range> spokenWordRange(const TakeBarMode& mode, const Script& script, int cursor,
                                          const std::optional<ChapterFocus>& chapter);

// The cursor has reached the first token of the last word while reading runs.
bool reachedScriptEnd(const Script& script, int cursor, bool running);
bool reachedScriptEnd(const CuelineSession& session, bool running);

enum class RailPlacement { inMargin, beside, hidden };
RailPlacement railPlacement(double width, bool hasChapters);

// The status line's speech-model part; nothing while idle, ready or running.
std::optional<std::string> modelStatus(const CuelineSessionPhase& phase, const std::optional<ModelDownloadProgress>& download);

// The page title's pixel size for the editor text size.
int titleSize(double fontSize);

}  // namespace EditorRules

}  // namespace quillaro
