#pragma once

// PocketSphinx's libraries (with the linear algebra ones they bring) are opened on the first call
// into them rather than by the dynamic loader at start: the program links this library's
// forwarding definitions of the functions it uses, and each one finds the real function on first
// use.

#include <string>
#include <vector>

#include "quillaro/platform/Error.h"

namespace quillaro {

class PocketsphinxMissing : public Error {
public:
    explicit PocketsphinxMissing(const std::string& detail)
        : Error("Following the voice isn't available: PocketSphinx's libraries can't be loaded (" + detail + ").") {}
};

namespace pocketsphinx {

// The libraries' file names, in the order they are opened.
std::vector<std::string> libraryNames();
// The function of that name in the libraries, which are opened on the first call; throws
// PocketsphinxMissing when a library can't be opened or lacks the function.
void* function(const char* name);
// The function of that name in the given libraries, opened now.
void* function(const char* name, const std::vector<std::string>& libraries);
// Whether this process has opened the libraries yet.
bool loaded();

}  // namespace pocketsphinx
}  // namespace quillaro
