#pragma once

// A fresh folder for one test on the scratch disk, which carries "user." extended attributes,
// and a way to ask the system's own tools (getfattr, gio) what they see.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

namespace quillaro::testing {

inline std::filesystem::path scratchRoot() {
    const char* base = std::getenv("QUILLARO_SCRATCH");
    if (!base || !*base) throw std::runtime_error("QUILLARO_SCRATCH is not set: run the tests through scripts/test-env");
    return base;
}

class ScratchFolder {
public:
    ScratchFolder() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::random_device random;
        path_ = scratchRoot() / (std::string(info ? info->name() : "scratch") + "-" + std::to_string(random()));
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& p) const { return path_ / p; }

private:
    std::filesystem::path path_;
};

struct CommandResult {
    int status = -1;
    std::string output;
};

inline CommandResult run(const std::string& command) {
    CommandResult result;
    FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
    const int status = ::pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

inline std::string shellQuoted(const std::filesystem::path& path) {
    std::string out = "'";
    for (char c : path.string()) {
        if (c == '\'') out += "'\\''";
        else out += c;
    }
    return out + "'";
}

// The value getfattr reads for a full attribute name, or nothing when it finds none.
inline std::optional<std::string> getfattr(const std::filesystem::path& path, const std::string& fullName) {
    const auto r = run("getfattr --only-values --absolute-names -n " + shellQuoted(fullName) + " " + shellQuoted(path));
    if (r.status != 0) return std::nullopt;
    return r.output;
}

inline bool setfattr(const std::filesystem::path& path, const std::string& fullName, const std::string& value) {
    return run("setfattr -n " + shellQuoted(fullName) + " -v " + shellQuoted(value) + " " + shellQuoted(path)).status == 0;
}

inline void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write " + path.string());
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

}  // namespace quillaro::testing
