/*
 * Lets a test play the take controller without recording anything. The getters return the public
 * fields directly. The helper methods change those fields first and emit afterwards, so a
 * connected slot reads the new state; assigning a field by hand emits nothing. Calls made by the
 * code under test are only counted or listed and do not move the phase.
 */
#pragma once

// The take controller as the cue display and its panel see it: a phase the test sets, and the
// calls the panel makes kept.

#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include "quillaro/display/TakeStatus.h"

namespace quillaro::test {

class FakeTakeStatus final : public TakeStatus {
public:
    bool recording = false;
    TakeBarMode mode{TakeBarMode::Rest{}};
    TakePhase current{take_phase::Idle{}};
    std::optional<Date> started;
    std::optional<std::filesystem::path> saved;
    int starts = 0;
    int toggles = 0;
    std::vector<int> restarts;

    bool isRecording() const override { return recording; }
    TakeBarMode barMode(const CuelineSession&) const override { return mode; }
    const TakePhase& phase() const override { return current; }
    const std::optional<Date>& startedAt() const override { return started; }
    const std::optional<std::filesystem::path>& lastSaved() const override { return saved; }
    void start() override { ++starts; }
    void toggle() override { ++toggles; }
    // A QCoro task begins running when called, and nothing here suspends, so the chapter is listed
    // even if the caller never awaits the result.
    QCoro::Task<> restart(int chapter) override {
        restarts.push_back(chapter);
        co_return;
    }

    // Leaves the phase alone, so record(), practise() and rest() set it first and one signal
    // covers all three fields.
    void set(bool isRecording, TakeBarMode barMode) {
        recording = isRecording;
        mode = barMode;
        emit phaseChanged();
    }
    void record() {
        current = take_phase::Running{};
        set(true, {TakeBarMode::Recording{}});
    }
    void practise() {
        current = take_phase::Idle{};
        set(false, {TakeBarMode::Practising{}});
    }
    void rest() {
        current = take_phase::Idle{};
        set(false, {TakeBarMode::Rest{}});
    }
    // A phase as the take controller moves through it, with the bar mode it gives.
    void setPhase(TakePhase phase) {
        // The argument is moved from here, so everything below must inspect the stored phase
        // instead. For example, CountingDown with 3 seconds gives a bar counting down from 3, not
        // recording; phases without a branch of their own give Rest.
        current = std::move(phase);
        recording = std::holds_alternative<take_phase::Running>(current);
        if (recording) {
            mode = {TakeBarMode::Recording{}};
        } else if (const auto* count = std::get_if<take_phase::CountingDown>(&current)) {
            mode = {TakeBarMode::CountingDown{count->seconds}};
        } else if (std::holds_alternative<take_phase::Preparing>(current)) {
            mode = {TakeBarMode::Preparing{}};
        } else {
            mode = {TakeBarMode::Rest{}};
        }
        emit phaseChanged();
    }
    // The start time has a signal of its own and does not announce a phase change.
    void setStarted(std::optional<Date> at) {
        started = at;
        emit startedAtChanged();
    }
};

}  // namespace quillaro::test
