#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "SoundServer.h"
#include "quillaro/engine/AudioFormat.h"

namespace quillaro {

// One recording source of the sound server: a microphone, or the monitor of an output.
struct SoundSource {
    std::uint32_t index = PA_INVALID_INDEX;
    std::string name;         // the server's stable name: the input's identifier
    std::string description;  // the name shown to the user
    bool isMonitor = false;
    AudioFormat format;
};

struct SoundSources {
    std::vector<SoundSource> sources;  // in the server's order
    std::optional<std::string> defaultSource;
};

// Reads the server's sources and its default source; empty when the server is not reachable.
SoundSources readSoundSources(const SoundServer& server);
// The source with this name, or the default source for none.
std::optional<SoundSource> readSoundSource(const SoundServer& server,
                                           const std::optional<std::string>& name);

}  // namespace quillaro
