#pragma once

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>
#include <tuple>
#include <vector>

namespace quillaro::test {

// Whether this process has the library loaded already; loads nothing.
inline bool isLoaded(const std::string& library) {
    void* handle = ::dlopen(library.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (handle) ::dlclose(handle);
    return handle != nullptr;
}

// A forwarding library's lookup of `known` in a library that doesn't exist, and of a function its
// own libraries lack, each throw its typed error, whose user message starts with `opening` and
// names what could not be loaded.
template <class Missing, class Lookup>
void expectLookupFailures(Lookup lookup, const char* known, const std::vector<std::string>& libraries,
                          const char* unknown, const std::string& opening) {
    const std::string noLibrary = "libquillaro-no-such-library.so.1";
    for (const auto& [function, from, named] : {std::tuple{known, std::vector{noLibrary}, noLibrary},
                                                std::tuple{unknown, libraries, std::string(unknown)}}) {
        try {
            lookup(function, from);
            ADD_FAILURE() << function << " was found";
        } catch (const Missing& missing) {
            const std::string message = missing.userMessage();
            EXPECT_EQ(message.rfind(opening, 0), 0u) << message;
            EXPECT_NE(message.find(named), std::string::npos) << message;
        }
    }
}

}  // namespace quillaro::test
