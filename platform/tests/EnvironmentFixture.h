/*
 * Changes the process-wide environment and keeps each variable's value from before its first
 * change, which the destructor restores.
 */
#pragma once

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace quillaro::test {

// Sets environment variables for one test and puts the earlier values back afterwards.
class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    ~ScopedEnvironment() {
        for (const auto& [name, value] : saved_) {
            if (value) {
                ::setenv(name.c_str(), value->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
    }

    void set(const std::string& name, const std::optional<std::string>& value) {
        // Only a name's first change saves: with "a" outside, setting "b" then "c" still restores
        // "a".
        if (!saved_.count(name)) {
            const char* old = std::getenv(name.c_str());
            // Copied before setenv runs, which may invalidate getenv's pointer.
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value) {
            ::setenv(name.c_str(), value->c_str(), 1);
        } else {
            ::unsetenv(name.c_str());
        }
    }

private:
    // An empty optional means the variable was unset, unlike one holding an empty string.
    std::map<std::string, std::optional<std::string>> saved_;
};

}  // namespace quillaro::test
