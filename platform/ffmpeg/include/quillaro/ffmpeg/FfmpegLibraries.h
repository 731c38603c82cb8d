#pragma once

// FFmpeg's libraries (with their hundred or so dependencies) are opened on the first call into
// them rather than by the dynamic loader at start: the program links this library's forwarding
// definitions of the FFmpeg functions it uses, and each one finds the real function on first use.

#include <string>
#include <vector>

#include "quillaro/platform/Error.h"

namespace quillaro {

class FfmpegMissing : public Error {
public:
    explicit FfmpegMissing(const std::string& detail)
        : Error("Movies can't be read or written: FFmpeg's libraries can't be loaded (" + detail + ").") {}
};

namespace ffmpeg {

// The libraries' file names, of the versions the program was built against.
std::vector<std::string> libraryNames();
// Opens the libraries now, unless they are open already; throws FfmpegMissing when one can't be.
void open();
// The function of that name in the libraries, which are opened on the first call; throws
// FfmpegMissing when a library can't be opened or lacks the function.
void* function(const char* name);
// The function of that name in the given libraries, opened now (what function() does with
// libraryNames(), once).
void* function(const char* name, const std::vector<std::string>& libraries);
// Whether this process has opened the libraries yet.
bool loaded();

}  // namespace ffmpeg
}  // namespace quillaro
