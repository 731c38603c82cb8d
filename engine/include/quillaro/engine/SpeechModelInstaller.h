#pragma once

#include <filesystem>

#include "quillaro/engine/RecogniserConfig.h"

namespace quillaro {

// Puts a configuration's model files into its folder inside the model folder, copying them from
// the packaged US English model (the pocketsphinx-en-us package). Files are copied in pieces, so
// the folder grows as the copy goes and its size tells the progress; each file appears under its
// own name only once complete, and complete files are not copied again.
namespace SpeechModelInstaller {

// The packaged model folder.
std::filesystem::path packagedSource();

// Returns the configuration's folder. Throws quillaro::Error when the source lacks a file or a
// copy fails.
std::filesystem::path install(const RecogniserConfig& config, const std::filesystem::path& modelsDirectory,
                              const std::filesystem::path& source);

}  // namespace SpeechModelInstaller
}  // namespace quillaro
