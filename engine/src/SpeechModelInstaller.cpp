/*
 * Copies a speech model from the packaged source into the folder of one recogniser configuration.
 * The install function walks the configuration's file list and hands the files that are missing or
 * of another size to copyFile. That function writes under a temporary name and renames at the end.
 * Failures surface as Error, and files already in place stay there, so a repeated call goes on
 * with the rest.
 */
#include "quillaro/engine/SpeechModelInstaller.h"

#include <fstream>
#include <string>
#include <unistd.h>
#include <system_error>
#include <vector>

#include "quillaro/platform/Error.h"

namespace quillaro::SpeechModelInstaller {
namespace fs = std::filesystem;

namespace {

constexpr std::size_t piece = 1 << 20;

void copyFile(const fs::path& from, const fs::path& to) {
    // Named for this process, so two installations at once never write into one file.
    const fs::path partial = to.string() + ".part-" + std::to_string(::getpid());
    {
        // The inner block closes both streams before the rename below.
        std::ifstream in(from, std::ios::binary);
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        if (!in || !out) {
            throw Error("The speech model could not be copied into place");
        }
        std::vector<char> buffer(piece);
        // The last read usually falls short, so gcount decides how much is written: 2.5 MiB goes
        // out as 1, 1 and 0.5 MiB.
        while (in) {
            in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
            out.write(buffer.data(), in.gcount());
            // Flushing after each piece brings a full disk to light here, before the rename; a
            // failed write at closing would pass unseen.
            out.flush();
            if (!out) {
                throw Error("The speech model could not be copied into place: the disk may be full");
            }
        }
    }
    std::error_code error;
    fs::rename(partial, to, error);
    if (error) {
        throw Error("The speech model could not be copied into place");
    }
}

}  // namespace

fs::path packagedSource() {
    return QUILLARO_PACKAGED_SPEECH_MODEL;
}

fs::path install(const RecogniserConfig& config, const fs::path& modelsDirectory, const fs::path& source) {
    const fs::path folder = modelsDirectory / config.folderName;
    for (const auto& file : config.files()) {
        const fs::path from = source / file.source;
        const fs::path to = folder / file.path;
        std::error_code error;
        const auto wanted = fs::file_size(from, error);
        if (error) {
            throw Error("The US English speech model is not installed on this computer (package pocketsphinx-en-us)");
        }
        // A missing target sets the error and so is copied like one of the wrong size.
        const auto present = fs::file_size(to, error);
        if (!error && present == wanted) {
            continue;
        }
        fs::create_directories(to.parent_path(), error);
        if (error) {
            throw Error("The speech model folder could not be created");
        }
        copyFile(from, to);
    }
    return folder;
}

}  // namespace quillaro::SpeechModelInstaller
