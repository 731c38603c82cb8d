#pragma once

#include "quillaro/ai/ScriptIntent.h"
#include "quillaro/ai/SegmentedSwitch.h"

namespace quillaro {

// Write, Revise or Continue, for the next prompt. Without script text only Write can be picked;
// the switcher never changes the intent by itself, so a chosen Revise stays selected (dimmed)
// while the script has no text.
class IntentSwitcher : public SegmentedSwitch {
    Q_OBJECT
public:
    explicit IntentSwitcher(QWidget* parent = nullptr);

    ScriptIntent intent() const { return intent_; }
    void setHasScript(bool hasScript);
    // A click: the intent with the spring (or the Reduce Motion ease-out as of the click).
    void select(ScriptIntent intent);

signals:
    void intentChanged(quillaro::ScriptIntent intent);

private:
    ScriptIntent intent_ = ScriptIntent::write;
};

}  // namespace quillaro
