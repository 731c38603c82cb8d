#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "SoundFile.h"
#include "SoundSource.h"
#include "quillaro/engine/SpeechModel.h"
#include "quillaro/engine/SpeechRecogniser.h"

namespace quillaro::follow {

// One line of a follow run: the session's state at a tick, or a partial transcript as it arrived.
struct FollowRecord {
    double time = 0;  // seconds of sound
    int cursor = -1;
    double position = 0;
    bool speaking = false;
    std::optional<std::string> partial;
};

struct FollowOptions {
    SpeechModel model = SpeechModel::balanced;
    // As fast as the recogniser allows, the session's clock following the sound's time.
    bool fast = false;
    // Seconds followed after the sound has ended, for the last words and the glide.
    double tail = 1.0;
    // Makes the model's recogniser; unset, the PocketSphinx one. The benchmark measures through it.
    std::function<std::unique_ptr<SpeechRecogniser>(SpeechModel)> recogniser;
};

// Follows the sound through the application's own chain: the tap's buffers, the recogniser of the
// model, the session's aligner, scroll model and ticker. Records arrive on the calling thread,
// which must be the one of the application object. Throws FollowError.
void followSound(const std::string& script, std::unique_ptr<SoundSource> sound, const FollowOptions& options,
                 const std::function<void(const FollowRecord&)>& record);
// The same for samples already in memory.
void followSound(const std::string& script, std::shared_ptr<const SoundFile> sound, const FollowOptions& options,
                 const std::function<void(const FollowRecord&)>& record);

}  // namespace quillaro::follow
