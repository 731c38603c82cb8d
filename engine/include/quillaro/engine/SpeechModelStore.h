#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "quillaro/core/ModelInstallation.h"

namespace quillaro {

enum class SpeechModel;

// The recogniser's model folder, $XDG_DATA_HOME/Quillaro/Speech Models, and folder sizes. The
// application reads it to judge installations; only the recogniser's installer writes there.
namespace ModelStore {

// Need not exist yet.
std::optional<std::filesystem::path> modelsDirectory();
// Allocated bytes of every file under the folder, hidden ones skipped; 0 when it cannot be read.
std::int64_t size(const std::filesystem::path& folder);

}  // namespace ModelStore

// The installed models: folders with the extension ".psmodel" in the model folder.
namespace ModelInventory {

ModelInstallState state(SpeechModel model);
// Every model folder, with its allocated size, in the folder's listing order.
std::vector<ModelEntry> installedEncoders();
// The folder that holds the model's folder, or none.
std::optional<std::filesystem::path> location(SpeechModel model);

}  // namespace ModelInventory

// Whether an installation fits on the disk.
namespace DiskSpace {

// Free bytes of the volume holding the path, asked at its nearest existing folder.
std::optional<std::int64_t> availableBytes(const std::filesystem::path& at);
std::optional<std::int64_t> availableBytes();
// More free space than 1.6 times the model's size; unknown free space counts as room.
bool hasRoom(SpeechModel model);

}  // namespace DiskSpace
}  // namespace quillaro
