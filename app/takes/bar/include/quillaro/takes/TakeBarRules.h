#pragma once

#include <QString>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "quillaro/core/RecordingMode.h"
#include "quillaro/core/ScriptItem.h"
#include "quillaro/core/TakeBar.h"
#include "quillaro/library/Recording.h"

namespace quillaro {

// What the take bar shows and does, worked out from its mode, density and recording mode.
namespace TakeBarRules {

using Density = TakeBarLayout::Density;

// 0 rest, 1 preparing, 2 counting down (whatever the count), 3 live: recording and practising
// are one stage.
int stage(const TakeBarMode& mode);
bool isLive(const TakeBarMode& mode);
// Whether the stage is drawn dark, whatever the appearance.
bool isDark(const TakeBarMode& mode);

// The ring of the countdown: (n - 1) / 5, never below 0.
double ringFraction(int remaining);

struct LiveTexts {
    QString status;      // "REC", "TAKE" or "Practising"
    QString statusHelp;  // empty for none
    QString stopTitle;
    QString stopHelp;
    bool showsClock = false;
    bool showsPreviewToggle = false;
    bool operator==(const LiveTexts&) const = default;
};
LiveTexts liveTexts(bool recording, RecordingMode mode);

struct LiveSlots {
    bool levelBars = false;
    bool positionLabel = false;
    bool operator==(const LiveSlots&) const = default;
};
LiveSlots liveSlots(Density density);

struct RestSlots {
    bool recordHint = false;     // the key after "Record"
    bool practiceTitle = false;  // else the icon alone
    bool cuelineWord = false;    // else the icon alone
    bool operator==(const RestSlots&) const = default;
};
RestSlots restSlots(Density density);

// The keys' text as the desktop writes them: "Ctrl+R", "Ctrl+Shift+R".
QString recordKeyText();
QString topKeyText();
QString backToTopHelp();

// The recordings held for the selected script; 0 for none, a folder, or a script without any.
int takeCount(const std::optional<ScriptItem>& selected, const std::map<std::string, std::vector<Recording>>& recordings);

// What one of the window's three keys does in a mode.
enum class Key { record, top, escape };
enum class KeyAction { none, record, stop, top, cancel };
KeyAction keyAction(Key key, const TakeBarMode& mode);

}  // namespace TakeBarRules

}  // namespace quillaro
