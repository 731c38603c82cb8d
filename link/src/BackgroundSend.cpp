/*
 * Works out the state and the wording of sending takes while the app is in the background.
 * Everything is computed on demand from the connection, the recording flag and the list of takes,
 * so nothing here has to be kept in step.
 */
#include "quillaro/link/BackgroundSend.h"

#include <algorithm>

#include "LinkTexts.h"

namespace quillaro {

std::string_view BackgroundSend::title() { return linkTexts::sendingTitle; }

bool BackgroundSend::hasWork() const { return isConnected && (isRecording || !takes.empty()); }

// A lost connection ends the work even during a recording; a recording otherwise outweighs any
// length of quiet.
bool BackgroundSend::isFinished() const {
    if (!isConnected) return true;
    if (isRecording) return false;
    return secondsQuiet > quietLimit || takes.empty();
}

std::int64_t BackgroundSend::totalBytes() const {
    std::int64_t total = 0;
    for (const auto& take : takes) total += take.byteCount.value_or(0);
    return total;
}

std::int64_t BackgroundSend::sentBytes() const {
    std::int64_t sent = 0;
    // A take of unknown size adds 0 here and in totalBytes, and the cap keeps the share at 100% or
    // below.
    for (const auto& take : takes) sent += std::min(take.byteCount.value_or(0), take.requested);
    return sent;
}

std::optional<int> BackgroundSend::percent() const {
    const auto total = totalBytes();
    if (takes.empty() || total < 1) return std::nullopt;
    // Whole-number division rounds down: 150 of 400 bytes gives 37.
    return static_cast<int>(sentBytes() * 100 / total);
}

std::string BackgroundSend::subtitle() const {
    if (isRecording) return std::string(linkTexts::savingTake);
    std::string text = takes.size() == 1 ? std::string(linkTexts::oneTake)
                                         : std::to_string(takes.size()) + std::string(linkTexts::takes);
    text += linkTexts::separator;
    if (const auto p = percent()) return text + std::to_string(*p) + "%";
    return text + std::string(linkTexts::preparing);
}

}  // namespace quillaro
