#include "quillaro/engine/AudioInputCatalog.h"

#include "SoundSources.h"

namespace quillaro {

// Each look-up asks the server the environment names now, on a short connection of its own: the
// process's long-lived one keeps answering for the server it first reached.
std::vector<AudioInput> AudioInputCatalog::available() {
    const auto server = SoundServer::connectNew();
    const auto found = readSoundSources(*server);
    std::vector<AudioInput> inputs;
    for (const auto& source : found.sources) {
        if (source.isMonitor || source.format.channels == 0 || source.name.empty() || source.description.empty()) {
            continue;
        }
        inputs.push_back(AudioInput{source.name, source.description,
                                    found.defaultSource.has_value() && *found.defaultSource == source.name});
    }
    return inputs;
}

std::optional<std::uint32_t> AudioInputCatalog::deviceID(const std::string& uid) {
    if (uid.empty()) {
        return std::nullopt;
    }
    const auto server = SoundServer::connectNew();
    for (const auto& source : readSoundSources(*server).sources) {
        if (source.name == uid) {
            return source.index;
        }
    }
    return std::nullopt;
}

}  // namespace quillaro
