/*
 * Holds the state of one version's entry and passes its edits on to the actions its owner has
 * bound. A rename or restore ends its own state first and then calls out.
 */
#include "quillaro/editor/VersionNode.h"

#include "quillaro/editor/EditorTexts.h"
#include "quillaro/editor/VersionDateFormat.h"

namespace quillaro {

// Selected and not current gives true, true, false; once the question is open it gives false,
// true, true.
VersionNode::Controls VersionNode::controls(bool isSelected, bool isCurrent, bool confirming) {
    // The action row belongs to the selected entry; the confirmation stays until it is answered.
    return {isSelected && !isCurrent && !confirming, isSelected, confirming};
}

QString VersionNode::metaLine(const VersionDateFormat& dates) const {
    return EditorTexts::versionMeta(QString::fromStdString(dates.format(version.date)), version.words);
}

void VersionNode::beginRenaming() {
    draftLabel = version.label;
    renaming = true;
}

void VersionNode::commitRename(const std::string& text) {
    renaming = false;
    // Copied because the call may replace or destroy this node, and the function has to live until
    // it returns.
    const auto rename = actions.rename;
    if (rename) rename(text);
}

void VersionNode::confirmRestore() {
    confirming = false;
    const auto restore = actions.restore;
    if (restore) restore();
}

void VersionNode::takeStateOf(const VersionNode& earlier) {
    renaming = earlier.renaming;
    draftLabel = earlier.draftLabel;
    confirming = earlier.confirming;
    hovering = earlier.hovering;
    landed = earlier.landed;
}

}  // namespace quillaro
