/*
 * Works out the texts of the phone's status line from plain values, without any widgets. of()
 * gathers readiness, status, picture figures, copy progress and warnings; shortDuration() words
 * the time a copy has left. Optional inputs that are absent leave out their part of the text.
 */
#include "quillaro/phone/PhoneStatusContent.h"

#include <cmath>

#include <unicode/measfmt.h>
#include <unicode/measunit.h>
#include <unicode/measure.h>

#include "quillaro/link/SettingsStrip.h"

namespace quillaro {

std::string shortDuration(int seconds) {
    UErrorCode error = U_ZERO_ERROR;
    icu::MeasureFormat format(icu::Locale::getDefault(), UMEASFMT_WIDTH_SHORT, error);
    // For 125 seconds this gives 2 minutes and 5 seconds, for 120 only the minutes, for 45 only
    // the seconds. Zero still yields a seconds part, so the list is not empty.
    const int minutes = seconds / 60, rest = seconds % 60;
    std::vector<icu::Measure> parts;
    if (minutes > 0) parts.emplace_back(icu::Formattable(minutes), icu::MeasureUnit::createMinute(error), error);
    if (rest > 0 || minutes == 0) parts.emplace_back(icu::Formattable(rest), icu::MeasureUnit::createSecond(error), error);
    icu::UnicodeString text;
    icu::FieldPosition position(icu::FieldPosition::DONT_CARE);
    format.formatMeasures(parts.data(), int32_t(parts.size()), text, position, error);
    std::string out;
    // ICU calls do nothing once the code holds a failure, so a single check at the end covers them
    // all.
    if (U_FAILURE(error)) return std::to_string(seconds) + " sec";
    return text.toUTF8String(out);
}

PhoneStatusContent PhoneStatusContent::of(const std::optional<std::string>& notReadyReason, const RemoteCamera& camera,
                                          std::optional<LinkPath> path, std::optional<int> latency,
                                          std::optional<int> jitter, const std::map<Uuid, TransferProgress>& copies) {
    PhoneStatusContent content;
    content.ready = !notReadyReason;
    // During a take the connected text, battery and time left stay in view even if there is a
    // reason for not being ready; ready is false all the same.
    if (notReadyReason && !camera.recordingTake()) {
        content.status = *notReadyReason;
    } else {
        content.status = LinkStatusText::connected(path);
        if (const auto& status = camera.status())
            content.status += " · battery " + std::to_string(std::lround(status->battery * 100)) + "%";
        if (const auto left = camera.secondsLeft()) content.status += " · " + SettingsStrip::timeLeft(*left);
    }
    content.picture = LinkStatusText::picture(latency, jitter);
    // Of several copies only the furthest along is shown: with 0.2 and 0.7, the second. A tie
    // keeps the earlier one in the map, and no copies leave the text unset.
    const TransferProgress* furthest = nullptr;
    for (const auto& [take, progress] : copies)
        if (!furthest || progress.fraction() > furthest->fraction()) furthest = &progress;
    if (furthest) {
        content.copy = furthest->label();
        if (const auto left = furthest->secondsLeft()) *content.copy += " · about " + shortDuration(*left) + " left";
    }
    content.warnings = camera.warnings();
    return content;
}

}  // namespace quillaro
