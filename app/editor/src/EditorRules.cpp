/*
 * Decides what the editor window shows from values passed in: title and breadcrumb, side panes,
 * library columns, rail placement, model status and the mapping between page text and script
 * tokens. The functions keep no state, so a caller stores what they return, such as the
 * ColumnState that remembers the columns from before reading.
 */
#include "quillaro/editor/EditorRules.h"

#include <cmath>

#include "quillaro/core/LibraryTree.h"
#include "quillaro/engine/CuelineSession.h"

namespace quillaro::EditorRules {

std::string windowTitle(const std::optional<ScriptItem>& selected) {
    return selected ? selected->name : std::string("Quillaro");
}

std::string breadcrumb(const std::optional<ScriptItem>& selected, const std::vector<ScriptItem>& items) {
    if (!selected) return {};
    std::string crumb = "Scripts";
    // Only the ancestors are added, not the script's own name: a script in the folder Work gives
    // "Scripts ▸ Work".
    for (const ScriptItem& folder : LibraryTree::ancestors(selected->id, items)) crumb += " \u25B8 " + folder.name;
    return crumb;
}

// The order of these tests is the order of the panes in the result.
std::vector<std::pair<SidePane, double>> visiblePanes(const PaneFlags& f) {
    std::vector<std::pair<SidePane, double>> panes;
    if (f.showAI) panes.emplace_back(SidePane::ai, f.aiWidth);
    if (f.hasSelectedVersion) panes.emplace_back(SidePane::version, f.versionWidth);
    if (f.showCamera && !f.cameraDetached && !f.previewHidden) panes.emplace_back(SidePane::camera, f.cameraWidth);
    if (f.showSound) panes.emplace_back(SidePane::sound, f.soundWidth);
    if (f.showHistory) panes.emplace_back(SidePane::history, f.historyWidth);
    if (f.showInspector) panes.emplace_back(SidePane::appearance, f.appearanceWidth);
    return panes;
}

bool readingInWindow(const TakeBarMode& mode, const std::optional<DisplayTarget>& activeDisplay) {
    if (!mode.isActive()) return false;
    // With no active display, or a built-in one, reading counts as being in the window.
    return !activeDisplay || activeDisplay->isBuiltin;
}

ColumnState applyReadingColumns(ColumnState state, bool reading) {
    // Call this when reading starts, not repeatedly during it: a second call would save detailOnly
    // as the columns to come back to.
    if (reading) return {Columns::detailOnly, state.columns};
    if (state.beforeReading) return {*state.beforeReading, std::nullopt};
    return state;
}

Columns toggledLibrary(Columns columns) {
    return columns == Columns::detailOnly ? Columns::all : Columns::detailOnly;
}

bool libraryShown(Columns columns) { return columns != Columns::detailOnly; }

std::optional<int> readFromToken(int utf16Offset, const Script& script, const std::optional<ChapterFocus>& chapter) {
    // The script's offsets start at the chapter when one is focused, the page's at the whole text.
    // With a chapter at 120, offset 150 looks up 30, and 100 lies before the chapter and gives
    // nothing.
    const int base = chapter ? chapter->utf16Offset : 0;
    if (utf16Offset < base) return std::nullopt;
    return script.tokenAtUTF16(utf16Offset - base);
}

std::optional<UTF16Range> spokenWordRange(const TakeBarMode& mode, const Script& script, int cursor,
                                          const std::optional<ChapterFocus>& chapter) {
    if (!mode.isActive()) return std::nullopt;
    std::optional<UTF16Range> range = script.utf16Range(cursor);
    if (!range) return std::nullopt;
    // The reverse of readFromToken(): a word at 30 in a chapter at 120 is at 150 in the page.
    range->location += chapter ? chapter->utf16Offset : 0;
    return range;
}

bool reachedScriptEnd(const Script& script, int cursor, bool running) {
    // The end counts as reached at the last word's first token, not after it: if that is token 57,
    // a cursor at 57 is enough. A script without words never reaches its end.
    const int first = script.words().empty() ? -1 : script.words().back().tokenRange.lowerBound;
    return running && first >= 0 && cursor >= first;
}

bool reachedScriptEnd(const CuelineSession& session, bool running) {
    return reachedScriptEnd(session.script(), session.cursor(), running);
}

RailPlacement railPlacement(double width, bool hasChapters) {
    if (!hasChapters) return RailPlacement::hidden;
    // The margin test passes from a width of 1056, as (1056 - 600) / 2 = 228. At 1000 the margin
    // is 200, so the rail goes beside the text, and below 724 it is hidden.
    if (std::max(28.0, (width - 600) / 2) >= 228) return RailPlacement::inMargin;
    if (width >= 724) return RailPlacement::beside;
    return RailPlacement::hidden;
}

std::optional<std::string> modelStatus(const CuelineSessionPhase& phase, const std::optional<ModelDownloadProgress>& download) {
    // A failure's text comes first, whatever the download says; progress is shown only while
    // loading.
    if (const auto* failed = std::get_if<session_phase::Failed>(&phase)) return failed->text;
    if (!std::holds_alternative<session_phase::Loading>(phase)) return std::nullopt;
    if (!download) return std::string("Preparing the speech model, first run only");
    return "Downloading the speech model \u2014 " + download->summary();
}

// Keeps the ratio 34 to 19, rounded: 19 gives 34, and 24 gives 42.9, so 43.
int titleSize(double fontSize) { return int(std::lround(fontSize * 34 / 19)); }

}  // namespace quillaro::EditorRules
