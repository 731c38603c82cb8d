#pragma once

// GStreamer's libraries (with the ones they bring) are opened on the first call into them rather
// than by the dynamic loader at start: the program links this library's forwarding definitions of
// the GStreamer functions it uses, and each one finds the real function on first use.

#include <string>
#include <vector>

#include "quillaro/platform/Error.h"

namespace quillaro {

class GstreamerMissing : public Error {
public:
    explicit GstreamerMissing(const std::string& detail)
        : Error("The camera can't be used: GStreamer's libraries can't be loaded (" + detail + ").") {}
};

namespace gstreamer {

// The libraries' file names, in the order they are opened.
std::vector<std::string> libraryNames();
// The function of that name in the libraries, which are opened on the first call; throws
// GstreamerMissing when a library can't be opened or lacks the function.
void* function(const char* name);
// The function of that name in the given libraries, opened now.
void* function(const char* name, const std::vector<std::string>& libraries);
// Whether this process has opened the libraries yet.
bool loaded();

}  // namespace gstreamer
}  // namespace quillaro
