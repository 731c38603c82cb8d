#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "quillaro/core/SelectableDevice.h"

namespace quillaro {

// The microphones the sound server knows, read synchronously on the caller's thread. An input's
// id is the server's source name; the monitors of outputs are not inputs.
namespace AudioInputCatalog {

// The inputs in the server's order; empty when the server cannot be reached.
std::vector<AudioInput> available();
// The server's index of the source with this name, monitors included; none when no source has it.
std::optional<std::uint32_t> deviceID(const std::string& uid);

}  // namespace AudioInputCatalog
}  // namespace quillaro
