/*
 * Holds the bar's decisions as functions of their arguments, with no state and no widgets. stage()
 * turns a mode into a number from 0 at rest to 3 when live, and isLive(), isDark() and keyAction()
 * build on that number. The remaining functions supply texts, slots and the ring's fraction.
 */
#include "quillaro/takes/TakeBarRules.h"

#include <QKeySequence>

#include <algorithm>

namespace quillaro::TakeBarRules {

// Recording and Practising share stage 3, so the keys treat them alike. The visitor has one
// overload for each mode, and a new mode needs its own.
int stage(const TakeBarMode& mode) {
    struct Visitor {
        int operator()(const TakeBarMode::Rest&) const { return 0; }
        int operator()(const TakeBarMode::Preparing&) const { return 1; }
        int operator()(const TakeBarMode::CountingDown&) const { return 2; }
        int operator()(const TakeBarMode::Recording&) const { return 3; }
        int operator()(const TakeBarMode::Practising&) const { return 3; }
    };
    return std::visit(Visitor{}, mode.value);
}

bool isLive(const TakeBarMode& mode) { return stage(mode) == 3; }

bool isDark(const TakeBarMode& mode) { return stage(mode) != 0; }

int takeCount(const std::optional<ScriptItem>& selected, const std::map<std::string, std::vector<Recording>>& recordings) {
    if (!selected || selected->isFolder()) return 0;
    const auto it = recordings.find(selected->id);
    return it == recordings.end() ? 0 : int(it->second.size());
}

// Count 6 gives 1, 5 gives 0.8 and 1 gives 0; the lower bound keeps count 0 from giving -0.2.
double ringFraction(int remaining) { return std::max(0.0, (remaining - 1) / 5.0); }

// A take in mode nothing still runs the clock but shows TAKE and a plain Stop, since no file is
// saved. When practising, mode has no effect and the clock and preview flags keep their defaults.
LiveTexts liveTexts(bool recording, RecordingMode mode) {
    const bool file = recording && mode != RecordingMode::nothing;
    LiveTexts t;
    if (recording) {
        t.status = file ? QStringLiteral("REC") : QStringLiteral("TAKE");
        t.statusHelp = file ? QStringLiteral("Recording")
                            : QStringLiteral("Not recording a file — the cueline is following you");
        t.showsClock = true;
        t.showsPreviewToggle = mode == RecordingMode::cameraAndSound;
    } else {
        t.status = QStringLiteral("Practising");
    }
    t.stopTitle = file ? QStringLiteral("Stop & save") : QStringLiteral("Stop");
    t.stopHelp = file ? QStringLiteral("Stop and save the recording (%1)").arg(recordKeyText())
                      : QStringLiteral("Stop following your voice (%1)").arg(recordKeyText());
    return t;
}

// The values fill the struct's fields in declaration order, so reordering those fields would
// change what they mean here.
LiveSlots liveSlots(Density density) { return {density != Density::minimal, density == Density::full}; }

RestSlots restSlots(Density density) {
    return {density == Density::full, density != Density::minimal, density != Density::minimal};
}

QString recordKeyText() { return QKeySequence(Qt::CTRL | Qt::Key_R).toString(QKeySequence::NativeText); }

QString topKeyText() {
    return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R).toString(QKeySequence::NativeText);
}

QString backToTopHelp() { return QStringLiteral("Back to the top (%1)").arg(topKeyText()); }

// At rest only Record acts. At stages 1 and 2 Record does nothing and Escape cancels; at stage 3
// both of them stop.
KeyAction keyAction(Key key, const TakeBarMode& mode) {
    const int s = stage(mode);
    switch (key) {
        case Key::record: return s == 0 ? KeyAction::record : s == 3 ? KeyAction::stop : KeyAction::none;
        case Key::top: return s == 3 ? KeyAction::top : KeyAction::none;
        case Key::escape: return s == 1 || s == 2 ? KeyAction::cancel : s == 3 ? KeyAction::stop : KeyAction::none;
    }
    return KeyAction::none;
}

}  // namespace quillaro::TakeBarRules
