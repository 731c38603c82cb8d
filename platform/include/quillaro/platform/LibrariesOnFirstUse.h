#pragma once

// Shared libraries the program opens with dlopen on first use instead of having the dynamic loader
// map them (and everything they depend on) before main: the program links forwarding definitions
// of the functions it calls, each of which finds the real function here on its first call.

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace quillaro {

class LibrariesOnFirstUse {
public:
    // Throws the caller's typed error, with what could not be loaded.
    using Failure = std::function<void(const std::string& detail)>;

    // The libraries in dependency order; nothing is opened yet.
    LibrariesOnFirstUse(std::vector<std::string> names, Failure failure);

    const std::vector<std::string>& names() const { return names_; }
    // Opens them all now unless they are open; a failed opening is tried again on the next call.
    void open();
    // The function of that name in the libraries, which are opened first.
    void* function(const char* name);
    // Whether this process has opened them yet.
    bool loaded();

    // The function of that name in the given libraries, opened now and kept open.
    static void* function(const char* name, const std::vector<std::string>& libraries, const Failure& failure);

private:
    std::vector<std::string> names_;
    Failure failure_;
    std::mutex lock_;
    std::vector<void*> handles_;
};

}  // namespace quillaro
