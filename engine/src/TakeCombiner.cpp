/*
 * Joins the picture of one file and the sound of another into a single movie. The combine method
 * loads both files, has TakeAlignment find their common stretch, and builds a composition of one
 * video and one audio track for exportComposition to write. Unusable input is reported as a
 * CombineFailure whose kind tells the cause.
 */
#include "quillaro/engine/TakeCombiner.h"

#include <filesystem>

#include "quillaro/link/TakeAlignment.h"

namespace quillaro {

namespace {

// Only exportFailed uses the given text; the other kinds have fixed messages.
std::string messageOf(CombineFailure::Kind kind, const std::optional<std::string>& text) {
    switch (kind) {
    case CombineFailure::Kind::exportFailed: return text.value_or("The take couldn't be put together.");
    case CombineFailure::Kind::unreadable: return "The take's files couldn't be read.";
    case CombineFailure::Kind::noPicture: return "The iPhone's file has no picture.";
    case CombineFailure::Kind::noSound: return "The computer's sound for this take is missing.";
    case CombineFailure::Kind::noOverlap: return "The iPhone's picture and the computer's sound don't overlap.";
    }
    return {};
}

}  // namespace

// The base is initialised first, so the message is built before the text is moved into its member.
CombineFailure::CombineFailure(Kind kind, std::optional<std::string> text)
    : Error(messageOf(kind, text)), kind_(kind), text_(std::move(text)) {}

CombineFailure CombineFailure::exportFailed(std::optional<std::string> text) {
    return CombineFailure(Kind::exportFailed, std::move(text));
}

void TakeCombiner::combine(const std::string& video, const std::string& sound, double lead, const std::string& to,
                           std::stop_token stop) {
    const auto picture = MediaAsset::load(video);
    if (picture.videoTracks.empty()) throw CombineFailure::noPicture();
    const auto macSound = MediaAsset::load(sound);
    if (macSound.audioTracks.empty()) throw CombineFailure::noSound();
    const auto cut = TakeAlignment::cut(lead, picture.duration, macSound.duration);
    if (!cut) throw CombineFailure::noOverlap();

    // Both tracks share this one converted length and are inserted at 0, so rounding cannot make
    // them differ.
    const std::int64_t duration = Composition::units(cut->duration);
    Composition composition;
    Composition::Track pictureTrack{Composition::Kind::video, video, picture.videoTracks.front(), picture.transform, {}};
    pictureTrack.insert(Composition::units(cut->videoStart), duration, 0);
    Composition::Track soundTrack{Composition::Kind::audio, sound, macSound.audioTracks.front(), std::nullopt, {}};
    soundTrack.insert(Composition::units(cut->soundStart), duration, 0);
    composition.tracks = {std::move(pictureTrack), std::move(soundTrack)};

    // Removal waits until both sources are loaded and the cut is found, so an earlier failure
    // leaves an existing file alone.
    std::error_code ignored;
    std::filesystem::remove(to, ignored);
    exportComposition(composition, to, std::move(stop));
}

double TakeCombiner::duration(const std::string& of) {
    return MediaAsset::load(of).duration;
}

}  // namespace quillaro
