#pragma once

#include <QString>

#include <optional>
#include <string>
#include <string_view>

#include "quillaro/ai/ScriptIntent.h"
#include "quillaro/core/DiffLine.h"
#include "quillaro/core/ScriptItem.h"
#include "quillaro/kit/IconTable.h"

// What the assistant's views show in each state of the store, as plain values.
namespace quillaro::AIViewRules {

// The pane: the review while the store holds a draft (even an empty one), else the composer.
enum class PaneContent { composer, review };
PaneContent paneContent(bool hasDraft);
QString hideHelp(bool hasDraft);

// A script is open and holds something besides white space.
bool hasScriptText(const std::optional<ScriptItem>& selected, std::string_view text);
// The intent that is sent and offered: the chosen one only when there is script text.
ScriptIntent effectiveIntent(ScriptIntent chosen, bool hasScriptText);
bool canSend(bool isStreaming, bool canGenerate, std::string_view prompt);
// Nothing once anything, even a space, is typed.
std::optional<QString> placeholder(std::string_view prompt, bool hasScriptText, ScriptIntent intent);

// The composer's controls.
struct ComposerControls {
    bool switcherEnabled = true;
    bool noticeShown = false;
    bool boxEnabled = true;
    double boxOpacity = 1;
    bool fieldEditable = true;
    Symbol button = Symbol("arrow.up.circle.fill");
    bool buttonStrong = false;
    bool buttonEnabled = false;
    QString buttonHelp;
    bool chipsEnabled = true;
    bool operator==(const ComposerControls&) const = default;
};
ComposerControls composerControls(bool canGenerate, bool isStreaming, std::string_view prompt);

// A segment of the intent switcher: only Write without script text.
bool segmentEnabled(ScriptIntent intent, bool hasScript);
inline constexpr double disabledSegmentOpacity = 0.45;

// The review: "+3 −1", with the minus sign.
QString summaryText(const DiffSummary& summary);
struct ReviewControls {
    QString title;
    bool showsProgress = false;  // the spinner and "Stop writing"
    bool offersAppendAndReplace = false;
    bool actionsEnabled = true;  // Append, Replace and Save as New Script
    bool draftEditable = true;
    bool showsStatus = false;  // the store's status under the header
    bool operator==(const ReviewControls&) const = default;
};
ReviewControls reviewControls(bool isStreaming, bool hasScriptText, bool hasStatus);

// The settings tab. The key's trim here covers spaces and tabs only.
struct KeyControls {
    bool canSave = false;
    bool canRemove = false;
    bool showsStored = false;
    bool operator==(const KeyControls&) const = default;
};
KeyControls keyControls(std::string_view draftKey, bool hasKey);
struct ModelControls {
    bool picker = false;  // else the "Model id" field
    bool canRefresh = false;
    bool rowSpinner = false;
    bool operator==(const ModelControls&) const = default;
};
ModelControls modelControls(bool hasKey, bool isWorking, bool hasModels);

}  // namespace quillaro::AIViewRules
