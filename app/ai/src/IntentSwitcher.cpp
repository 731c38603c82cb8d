/*
 * A segmented switch for choosing a ScriptIntent. Segment indexes follow the order of allCases(),
 * both when the titles are built and when a picked index is turned back into an intent.
 */
#include "quillaro/ai/IntentSwitcher.h"

#include <algorithm>

#include "quillaro/ai/AIViewRules.h"
#include "quillaro/ai/AIViewTexts.h"

namespace quillaro {

namespace {

QStringList titles() {
    QStringList out;
    for (const ScriptIntent intent : allCases<ScriptIntent>()) out << QString::fromUtf8(title(intent).data(), qsizetype(title(intent).size()));
    return out;
}

int indexOf(ScriptIntent intent) {
    const auto cases = allCases<ScriptIntent>();
    return int(std::find(cases.begin(), cases.end(), intent) - cases.begin());
}

}  // namespace

IntentSwitcher::IntentSwitcher(QWidget* parent) : SegmentedSwitch(titles(), false, parent) {
    setToolTip(AIViewTexts::switcherHelp);
    // Starts with only writing enabled, until the owner reports a script.
    setHasScript(false);
    connect(this, &SegmentedSwitch::picked, this, [this](int index) { select(allCases<ScriptIntent>()[std::size_t(index)]); });
}

void IntentSwitcher::setHasScript(bool hasScript) {
    for (const ScriptIntent intent : allCases<ScriptIntent>()) {
        setSegmentEnabled(indexOf(intent), AIViewRules::segmentEnabled(intent, hasScript));
    }
}

void IntentSwitcher::select(ScriptIntent intent) {
    // Calls from code obey the same limit as clicks: an intent whose segment is disabled is
    // ignored.
    if (!isSegmentEnabled(indexOf(intent))) return;
    setCurrent(indexOf(intent), &Motion::effective(Motion::standard()));
    const bool changed = intent != intent_;
    // Stored before the signal, so listeners already see the new intent.
    intent_ = intent;
    if (changed) emit intentChanged(intent);
}

}  // namespace quillaro
