/*
 * Gives each diff line its sign, colours and background, and works out how rows fade in. The
 * entrance keeps no state: at() derives a row's opacity and offset from the elapsed time alone, so
 * a caller can ask for rows in whatever order it likes.
 */
#include "quillaro/kit/DiffRowLook.h"

#include <algorithm>

namespace quillaro {

DiffRowLook DiffRowLook::of(LineChange change) {
    const auto sign = quillaro::marker(change);
    const QString text = QString::fromUtf8(sign.data(), qsizetype(sign.size()));
    switch (change) {
        case LineChange::added:
            return {text, AppPalette::diffAddedText, AppPalette::diffAddedText, AppPalette::diffAddedBackground, false};
        case LineChange::removed:
            return {text, AppPalette::diffRemovedText, AppPalette::diffRemovedText, AppPalette::diffRemovedBackground, true};
        case LineChange::context: break;
    }
    return {text, AppPalette::faint, AppPalette::secondary, std::nullopt, false};
}

double DiffRowEntrance::delay(int row, bool reduceMotion) {
    if (reduceMotion) return 0;
    // Rows past lastDelayedRow share its delay, so a long diff does not keep its later rows
    // waiting; a negative row counts as row 0.
    return std::clamp(row, 0, lastDelayedRow) * stagger;
}

const MotionToken& DiffRowEntrance::token(bool reduceMotion) { return Motion::effective(Motion::fade(), reduceMotion); }

double DiffRowEntrance::length(int rows, bool reduceMotion) {
    const double run = std::chrono::duration<double>(token(reduceMotion).duration).count();
    return (rows > 0 ? delay(rows - 1, reduceMotion) : 0) + run;
}

DiffRowEntrance::State DiffRowEntrance::at(int row, double elapsed, bool reduceMotion) {
    const MotionToken& t = token(reduceMotion);
    const double run = std::chrono::duration<double>(t.duration).count();
    // Until the row's own delay has passed the difference is negative and clamps to 0, which holds
    // the row at its start.
    const double progress = std::clamp((elapsed - delay(row, reduceMotion)) / run, 0.0, 1.0);
    const double eased = t.curve.valueForProgress(progress);
    return {eased, startOffset * (1 - eased)};
}

}  // namespace quillaro
