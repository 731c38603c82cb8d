/*
 * Turns plain facts, such as whether a key exists or a draft is streaming, into what the views
 * show and enable. The functions keep no state and touch no widgets, so the result depends on the
 * arguments alone. composerControls() builds on canSend(), and DraftReviewView uses
 * hasScriptText() and reviewControls() on each refresh.
 */
#include "quillaro/ai/AIViewRules.h"

#include "quillaro/ai/AIViewTexts.h"
#include "quillaro/core/Text.h"

namespace quillaro::AIViewRules {

PaneContent paneContent(bool hasDraft) { return hasDraft ? PaneContent::review : PaneContent::composer; }

QString hideHelp(bool hasDraft) { return hasDraft ? AIViewTexts::hideKeepingDraft : AIViewTexts::hide; }

// A folder or a script of nothing but whitespace counts as no text.
bool hasScriptText(const std::optional<ScriptItem>& selected, std::string_view text) {
    return selected && !selected->isFolder() && !text::trimmingWhitespace(text).empty();
}

// With no text to revise or continue, the choice falls back to writing.
ScriptIntent effectiveIntent(ScriptIntent chosen, bool hasScriptText) {
    return hasScriptText ? chosen : ScriptIntent::write;
}

bool canSend(bool isStreaming, bool canGenerate, std::string_view prompt) {
    // While streaming, the same button stops the draft, so it must work even with an empty prompt.
    if (isStreaming) return true;
    return canGenerate && !text::trimmingWhitespace(prompt).empty();
}

std::optional<QString> placeholder(std::string_view prompt, bool hasScriptText, ScriptIntent intent) {
    // Tests for empty, not blank: a prompt of one space hides the placeholder, yet canSend() still
    // refuses it.
    if (!prompt.empty()) return std::nullopt;
    if (!hasScriptText) return AIViewTexts::placeholderNoScript;
    switch (intent) {
        case ScriptIntent::write: return AIViewTexts::placeholderWrite;
        case ScriptIntent::revise: return AIViewTexts::placeholderRevise;
        case ScriptIntent::continuation: return AIViewTexts::placeholderContinue;
    }
    return std::nullopt;
}

ComposerControls composerControls(bool canGenerate, bool isStreaming, std::string_view prompt) {
    ComposerControls c;
    const bool sendable = canSend(isStreaming, canGenerate, prompt);
    c.switcherEnabled = !isStreaming;
    c.noticeShown = !canGenerate;
    c.boxEnabled = canGenerate;
    c.boxOpacity = canGenerate ? 1.0 : 0.55;
    c.fieldEditable = !isStreaming;
    c.button = isStreaming ? Symbol("stop.circle.fill") : Symbol("arrow.up.circle.fill");
    c.buttonStrong = sendable;
    c.buttonEnabled = sendable;
    c.buttonHelp = isStreaming ? AIViewTexts::stopWriting : AIViewTexts::sendHelp;
    c.chipsEnabled = canGenerate && !isStreaming;
    return c;
}

bool segmentEnabled(ScriptIntent intent, bool hasScript) { return hasScript || intent == ScriptIntent::write; }

// Uses the real minus sign, U+2212: 3 added and 1 removed gives "+3 −1".
QString summaryText(const DiffSummary& summary) {
    return QStringLiteral("+%1 \u2212%2").arg(summary.added).arg(summary.removed);
}

ReviewControls reviewControls(bool isStreaming, bool hasScriptText, bool hasStatus) {
    ReviewControls c;
    c.title = isStreaming ? AIViewTexts::writingDraft : AIViewTexts::draftTitle;
    c.showsProgress = isStreaming;
    c.offersAppendAndReplace = hasScriptText;
    c.actionsEnabled = !isStreaming;
    c.draftEditable = !isStreaming;
    c.showsStatus = !isStreaming && hasStatus;
    return c;
}

KeyControls keyControls(std::string_view draftKey, bool hasKey) {
    const auto first = draftKey.find_first_not_of(" \t");
    // The values are positional and must follow the field order of KeyControls; the same holds for
    // ModelControls below.
    return {first != std::string_view::npos, hasKey, hasKey};
}

ModelControls modelControls(bool hasKey, bool isWorking, bool hasModels) {
    return {hasModels, hasKey && !isWorking, isWorking};
}

}  // namespace quillaro::AIViewRules
