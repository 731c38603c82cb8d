#pragma once

#include <optional>
#include <stop_token>
#include <string>

#include "quillaro/link-transport/SilencedComposition.h"
#include "quillaro/platform/Error.h"

namespace quillaro {

// The failure of combining, silencing or reading a phone take's files.
class CombineFailure : public Error {
public:
    enum class Kind { exportFailed, unreadable, noPicture, noSound, noOverlap };

    static CombineFailure exportFailed(std::optional<std::string> text = std::nullopt);
    static CombineFailure unreadable() { return CombineFailure(Kind::unreadable, std::nullopt); }
    static CombineFailure noPicture() { return CombineFailure(Kind::noPicture, std::nullopt); }
    static CombineFailure noSound() { return CombineFailure(Kind::noSound, std::nullopt); }
    static CombineFailure noOverlap() { return CombineFailure(Kind::noOverlap, std::nullopt); }

    Kind kind() const { return kind_; }
    const std::optional<std::string>& text() const { return text_; }

private:
    CombineFailure(Kind kind, std::optional<std::string> text);
    Kind kind_;
    std::optional<std::string> text_;
};

// A combining or silencing stopped because its caller asked it to; the output is left unfinished.
class ExportCancelled : public Error {
public:
    ExportCancelled() : Error("Putting the take together was cancelled.") {}
};

// Puts the phone's picture with the computer's sound. The lead relates the two: the sound's time
// t + lead is heard with the picture's time t. Streams are copied, never re-encoded; an existing
// output file is replaced, and the inputs are never changed.
namespace TakeCombiner {

// The stretch where both exist, both starting at 0 in the output, the picture keeping its
// rotation. Throws CombineFailure (noPicture, noSound, noOverlap, exportFailed), MediaError, or
// ExportCancelled once `stop` is requested.
void combine(const std::string& video, const std::string& sound, double lead, const std::string& to,
             std::stop_token stop = {});

// A media file's duration in seconds; throws MediaError.
double duration(const std::string& of);

// Writes a composition as a QuickTime movie. A track that is one source range is copied as it
// is; a sound track with silent stretches is rendered (the source sound with zeros over them)
// and encoded as AAC at 128 kbit/s, because a movie cannot carry empty stretches of sound that
// every player honours. Throws CombineFailure::exportFailed, MediaError or ExportCancelled.
void exportComposition(const Composition& composition, const std::string& to, std::stop_token stop = {});

}  // namespace TakeCombiner

}  // namespace quillaro
