#pragma once

#include <QColor>
#include <QString>

#include <filesystem>
#include <optional>
#include <vector>

#include "quillaro/core/ChapterFocus.h"
#include "quillaro/core/ControllerStatus.h"
#include "quillaro/core/PromptChapters.h"
#include "quillaro/core/ReadingProgress.h"
#include "quillaro/display/PanelPalette.h"
#include "quillaro/display/TakePhase.h"
#include "quillaro/engine/CuelineSessionPhase.h"
#include "quillaro/platform/Clock.h"

namespace quillaro {

class Script;

// What the controller panel's card decides, as plain functions of the take, the session and the
// clock; the widgets only draw it.
namespace PanelRules {

// The space between two chapters of the progress row's chapter bar.
inline constexpr double chapterGap = 3;

// A failed take counts as idle.
ControllerStatus::TakeStep takeStep(const TakePhase& take);
// The status at `now`: while recording, the whole seconds since the take began, truncated.
ControllerStatus status(const TakePhase& take, const CuelineSessionPhase& session,
                        const std::optional<Date>& startedAt, Date now);
// The card dims while anything but ready, unless the pointer is over it.
bool dims(const ControllerStatus& status, bool hovering);

// The take shown in the "Take saved" row once the take's phase went from `before` to `after`:
// the take just saved when a recording ends, nothing once another take begins or fails.
std::optional<std::filesystem::path> savedTake(const TakePhase& before, const TakePhase& after,
                                               std::optional<std::filesystem::path> shown,
                                               const std::optional<std::filesystem::path>& lastSaved);
bool showsSavedRow(const std::optional<std::filesystem::path>& savedTake, const ControllerStatus& status);
bool showsChapterSwitch(const TakePhase& take, const std::optional<ChapterFocus>& focus);

// The card's shadow, scale and opacity, from normal (0) to dimmed (1).
struct CardLook {
    double shadowOpacity = 0.45;
    double shadowRadius = 24;
    double scale = 1;
    double opacity = 1;
    static constexpr double shadowOffset = 12;

    static CardLook at(double dimming);
    bool operator==(const CardLook&) const = default;
};

// The status dot by the status's tone.
struct DotLook {
    QColor colour;
    bool pulses = false;
    bool operator==(const DotLook&) const = default;
};
DotLook dot(ControllerStatus::Tone tone, const PanelPalette& palette);
// The breathing dot's opacity at a point of its 1.2 s period (0 to 1): 1, eased down to 0.3 at
// the half and back.
double pulseOpacity(double phase);

// The transport row: Record, Practice and Options while ready; otherwise Stop, Back to the top
// and Options.
enum class PanelControl { record, practice, stop, backToTop, options };
std::vector<PanelControl> controls(const ControllerStatus& status);
// "Cancel" while counting down, "Stop & save" while recording, else "Stop".
QString stopTitle(const ControllerStatus& status);
// What Stop does: the take controller's toggle while a take prepares, counts down or runs;
// otherwise it stops the session.
enum class StopEffect { toggleTake, stopSession };
StopEffect stopEffect(const TakePhase& take);

// One button of the chapter switch.
struct SwitchTarget {
    std::optional<int> index;  // none: disabled
    QString title;             // the target's title, or "None"
    QString help;              // empty without a target

    bool operator==(const SwitchTarget&) const = default;
};
SwitchTarget previous(const ChapterFocus& focus);
SwitchTarget next(const ChapterFocus& focus);

// The progress row's accessible value: "42 percent read".
QString percentRead(double fraction);

// How far a one-line text may shrink to fit.
inline constexpr double minimumTextScale = 0.8;

// The font size that fits a one-line text: its own size when it fits, else smaller, but never
// under `minimumFactor` of it.
double fittedSize(double size, double textWidth, double available, double minimumFactor = minimumTextScale);

// One evaluation of the card: everything it shows that the stores and the clock decide.
struct PanelCard {
    struct Inputs {
        const TakePhase& take;
        const std::optional<Date>& startedAt;
        const CuelineSessionPhase& session;
        const Script& script;
        int cursor = -1;
        const std::vector<PromptLine>& lines;
        const std::optional<ChapterFocus>& focus;
        CuelineTheme theme = CuelineTheme::classic;
        Date now;
        bool hovering = false;
        double barWidth = 0;
    };

    ControllerStatus status;
    PanelPalette palette;
    ReadingProgress progress;
    // None while the session focuses one chapter.
    std::optional<std::vector<PromptChapter>> chapters;
    std::vector<double> barWidths;  // with at least two chapters
    int tokenCount = 0;
    bool dims = false;
    bool chapterSwitch = false;

    static PanelCard evaluate(const Inputs& inputs);
};

}  // namespace PanelRules

}  // namespace quillaro
