/*
 * Turns the step of a take into the one status the controller shows. The constructor maps the
 * step, plus the reading flag and the recording time where they matter, to a variant. The label,
 * the tone and the step-back answer are all derived from that variant, so they cannot disagree
 * about the state. Each visit names its alternatives one by one, so a newly added alternative has
 * to be handled here.
 */
#include "quillaro/core/ControllerStatus.h"

#include "ReadingTexts.h"

#include <cstdio>

namespace quillaro {
namespace {

// Joins several lambdas into one object with overloaded call operators, so std::visit picks the
// lambda that fits the type held.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
// Deduces the base classes from the lambdas, whose types cannot be written out.
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace

ControllerStatus::ControllerStatus(const TakeStep& take, bool reading, std::optional<int> recordingSeconds)
    : value(std::visit(Overloaded{
                           [](const TakeStep::CountingDown& c) -> Value { return CountingDown{c.seconds}; },
                           [&](const TakeStep::Idle&) -> Value {
                               // The reading flag counts only while the take is idle; in the other
                               // steps the take decides the status alone.
                               if (reading) return Practising{};
                               return Ready{};
                           },
                           [](const TakeStep::Preparing&) -> Value { return Preparing{}; },
                           [&](const TakeStep::Running&) -> Value { return Recording{recordingSeconds.value_or(0)}; },
                       },
                       take.value)) {}

std::string ControllerStatus::label() const {
    return std::visit(Overloaded{
                          [](const CountingDown& c) { return std::string(readingTexts::recordingIn) + std::to_string(c.seconds); },
                          [](const Recording& r) { return std::string(readingTexts::recordingFor) + clock(r.seconds); },
                          [](const Ready&) { return std::string(readingTexts::ready); },
                          [](const Preparing&) { return std::string(readingTexts::preparing); },
                          [](const Practising&) { return std::string(readingTexts::practising); },
                      },
                      value);
}

ControllerStatus::Tone ControllerStatus::tone() const {
    return std::visit(Overloaded{
                          [](const CountingDown&) { return Tone::recording; },
                          [](const Recording&) { return Tone::recording; },
                          [](const Ready&) { return Tone::neutral; },
                          [](const Preparing&) { return Tone::waiting; },
                          [](const Practising&) { return Tone::practising; },
                      },
                      value);
}

bool ControllerStatus::stepsBack() const { return !std::holds_alternative<Ready>(value); }

std::string ControllerStatus::clock(int seconds) {
    // Negative times read as 00:00. Minutes are not split into hours, so 3725 seconds read as
    // 62:05.
    const long long s = seconds < 0 ? 0 : seconds;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02lld:%02lld", s / 60, s % 60);
    return buffer;
}

}  // namespace quillaro
