/*
 * Decides what the take bar shows and how wide it is. The inputs are first reduced to a single
 * mode, and the layout then takes the widest density of that mode that fits the space between the
 * margins.
 */
#include "quillaro/core/TakeBar.h"

namespace quillaro {
namespace {

struct Widths {
    double full, compact, minimal;
};

Widths widths(const TakeBarMode& mode) {
    struct Visitor {
        Widths operator()(const TakeBarMode::CountingDown&) const { return {268, 268, 268}; }
        Widths operator()(const TakeBarMode::Rest&) const { return {448, 404, 262}; }
        Widths operator()(const TakeBarMode::Preparing&) const { return {268, 268, 268}; }
        Widths operator()(const TakeBarMode::Recording&) const { return {648, 520, 380}; }
        Widths operator()(const TakeBarMode::Practising&) const { return {600, 472, 332}; }
    };
    return std::visit(Visitor{}, mode.value);
}

}  // namespace

TakeBarMode TakeBarMode::resolve(const TakeBarInputs& inputs) {
    // Several inputs can be set at once, so the order of the tests is the precedence: a running
    // recording hides a countdown, and preparation hides practice.
    if (inputs.recording) return {Recording{}};
    if (inputs.countdown) return {CountingDown{*inputs.countdown}};
    if (inputs.preparingTake || inputs.startingPractice) return {Preparing{}};
    if (inputs.following) return {Practising{}};
    return {Rest{}};
}

TakeBarLayout TakeBarLayout::fitting(const TakeBarMode& mode, double availableWidth) {
    const double room = availableWidth - 2 * margin;
    const Widths w = widths(mode);
    if (w.full <= room) return {Density::full, w.full};
    if (!std::holds_alternative<TakeBarMode::CountingDown>(mode.value) && w.compact <= room)
        return {Density::compact, w.compact};
    // The fallback is returned even when it is wider than the room, so callers must not assume
    // that the width fits.
    return {Density::minimal, w.minimal};
}

}  // namespace quillaro
