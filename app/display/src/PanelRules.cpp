/*
 * Decides what the controller panel shows, in functions that keep no state and are handed the
 * current time. The take and session phases are first boiled down to a ControllerStatus, and most
 * of the other rules read that: which buttons show, what stop is called, whether the card dims.
 * PanelCard::evaluate applies several of these rules to one set of inputs and returns the result
 * as a single value.
 */
#include "quillaro/display/PanelRules.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>

#include "quillaro/core/Script.h"
#include "quillaro/display/BrowsingOverlay.h"
#include "quillaro/display/ChapterBar.h"
#include "quillaro/display/DisplayTexts.h"
#include "quillaro/kit/AppPalette.h"

namespace quillaro::PanelRules {

namespace {

template <class Case, class Variant>
bool holds(const Variant& value) {
    return std::holds_alternative<Case>(value);
}

// Without an index the target has a substitute title and no help, and PanelChapterSwitch disables
// its button. An index is used unchecked, so it must lie within the focus's titles.
SwitchTarget target(const ChapterFocus& focus, std::optional<int> index) {
    if (!index) return {std::nullopt, DisplayTexts::noChapter(), QString()};
    const QString title = QString::fromStdString(focus.titles[std::size_t(*index)]);
    return {index, title, DisplayTexts::recordChapterHelp(title)};
}

}  // namespace

// Any phase not named here, a failed take among them, counts as idle.
ControllerStatus::TakeStep takeStep(const TakePhase& take) {
    using Step = ControllerStatus::TakeStep;
    if (const auto* count = std::get_if<take_phase::CountingDown>(&take)) return {Step::CountingDown{count->seconds}};
    if (holds<take_phase::Preparing>(take)) return {Step::Preparing{}};
    if (holds<take_phase::Running>(take)) return {Step::Running{}};
    return {Step::Idle{}};
}

ControllerStatus status(const TakePhase& take, const CuelineSessionPhase& session,
                        const std::optional<Date>& startedAt, Date now) {
    const bool reading = holds<session_phase::Running>(session);
    std::optional<int> seconds;
    // Whole seconds, cut and not rounded: 59.9 seconds give 59. Without a start time the status
    // gets 0.
    if (startedAt) seconds = int(std::chrono::duration_cast<std::chrono::seconds>(now - *startedAt).count());
    return ControllerStatus(takeStep(take), reading, seconds.value_or(0));
}

bool dims(const ControllerStatus& status, bool hovering) {
    return !holds<ControllerStatus::Ready>(status.value) && !hovering;
}

// Any phase but idle clears the row. Going from running to idle brings up the take just saved;
// from any other phase to idle, what was shown stays as it was.
std::optional<std::filesystem::path> savedTake(const TakePhase& before, const TakePhase& after,
                                               std::optional<std::filesystem::path> shown,
                                               const std::optional<std::filesystem::path>& lastSaved) {
    if (!holds<take_phase::Idle>(after)) return std::nullopt;
    if (holds<take_phase::Running>(before)) return lastSaved;
    return shown;
}

bool showsSavedRow(const std::optional<std::filesystem::path>& savedTake, const ControllerStatus& status) {
    return savedTake.has_value() && holds<ControllerStatus::Ready>(status.value);
}

bool showsChapterSwitch(const TakePhase& take, const std::optional<ChapterFocus>& focus) {
    return holds<take_phase::Running>(take) && focus.has_value();
}

CardLook CardLook::at(double dimming) {
    // Held to 0 to 1 so that an overshoot cannot leave the two looks. Halfway gives 0.325, 17,
    // 0.86 and 0.7.
    const double t = std::clamp(dimming, 0.0, 1.0);
    const auto between = [t](double normal, double dimmed) { return normal + (dimmed - normal) * t; };
    return {between(0.45, 0.2), between(24, 10), between(1, 0.72), between(1, 0.4)};
}

DotLook dot(ControllerStatus::Tone tone, const PanelPalette& palette) {
    switch (tone) {
    case ControllerStatus::Tone::waiting: return {pausedAmber(), false};
    case ControllerStatus::Tone::recording: return {AppPalette::red.colour(), true};
    case ControllerStatus::Tone::practising: return {palette.ready, false};
    case ControllerStatus::Tone::neutral: break;
    }
    return {palette.secondaryText, false};
}

double pulseOpacity(double phase) {
    const double p = phase - std::floor(phase);
    const double there = p < 0.5 ? p * 2 : 2 - p * 2;  // out and back
    const double eased = (1 - std::cos(std::numbers::pi * there)) / 2;
    return 1 - 0.7 * eased;
}

// PanelControls only asks whether a control is in the list; the order of its row is its own.
std::vector<PanelControl> controls(const ControllerStatus& status) {
    if (status.stepsBack()) return {PanelControl::stop, PanelControl::backToTop, PanelControl::options};
    return {PanelControl::record, PanelControl::practice, PanelControl::options};
}

QString stopTitle(const ControllerStatus& status) {
    if (holds<ControllerStatus::CountingDown>(status.value)) return DisplayTexts::cancel();
    if (holds<ControllerStatus::Recording>(status.value)) return DisplayTexts::stopAndSave();
    return DisplayTexts::stop();
}

// With no take under way there is only the session to stop. In all other phases, the countdown
// included, stop acts on the take.
StopEffect stopEffect(const TakePhase& take) {
    if (holds<take_phase::Idle>(take) || holds<take_phase::Failed>(take)) return StopEffect::stopSession;
    return StopEffect::toggleTake;
}

SwitchTarget previous(const ChapterFocus& focus) { return target(focus, focus.previous()); }
SwitchTarget next(const ChapterFocus& focus) { return target(focus, focus.next()); }

QString percentRead(double fraction) {
    // NaN is caught first: clamp would let it through, and turning it into an int is undefined.
    // The result is cut and not rounded, so 0.999 still reads 99 and 100 waits for the end.
    const double share = std::isnan(fraction) ? 0 : std::clamp(fraction, 0.0, 1.0);
    // As the readouts do: 0.29 × 100 falls a hair short of 29.
    return DisplayTexts::percentRead(int(std::trunc(share * 100 + 1e-9)));
}

// At size 20, a text 200 wide with 150 available shrinks to 15. With 100 available and a minimum
// factor of 0.6 it stops at 12 and is still too wide, which the caller has to deal with. A width
// of 0 returns early, before the division.
double fittedSize(double size, double textWidth, double available, double minimumFactor) {
    if (textWidth <= available || textWidth <= 0) return size;
    return size * std::max(minimumFactor, available / textWidth);
}

PanelCard PanelCard::evaluate(const Inputs& in) {
    PanelCard card{PanelRules::status(in.take, in.session, in.startedAt, in.now),
                   PanelPalette(in.theme),
                   ReadingProgress(in.script, in.cursor, in.lines),
                   std::nullopt,
                   {},
                   int(in.script.tokens().size()),
                   false,
                   showsChapterSwitch(in.take, in.focus)};
    // Filled in afterwards, since it reads the status that the initialiser above has just made.
    card.dims = PanelRules::dims(card.status, in.hovering);
    // With a chapter in focus the list stays empty, and the progress shows its plain line. The
    // widths need at least two chapters, the same limit as in PanelProgress::display; the two must
    // change together.
    if (!in.focus) {
        card.chapters = PromptChapters::chapters(in.script, in.lines);
        if (card.chapters->size() >= 2) card.barWidths = ChapterBarLayout::segmentWidths(*card.chapters, in.barWidth, chapterGap);
    }
    return card;
}

}  // namespace quillaro::PanelRules
