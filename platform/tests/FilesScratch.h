/*
 * Gives a test its own uniquely named folder below the directory that QUILLARO_SCRATCH names, for
 * as long as a ScratchFolder object lives, and writes plain files into it.
 */
#pragma once

// A fresh folder for one test on the scratch disk, which carries "user." extended attributes.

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
    // An empty value is refused like an unset one, since joining onto it would give a path
    // relative to the working directory.
    if (!base || !*base) throw std::runtime_error("QUILLARO_SCRATCH is not set: run the tests through scripts/test-env");
    return base;
}

class ScratchFolder {
public:
    ScratchFolder() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::random_device random;
        // The random number keeps repeated runs of one test apart. The test info is null outside a
        // running test, hence the fallback name.
        path_ = scratchRoot() / (std::string(info ? info->name() : "scratch") + "-" + std::to_string(random()));
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() {
        // With an error_code, remove_all reports a failed deletion without throwing from the
        // destructor.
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

inline void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write " + path.string());
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

}  // namespace quillaro::testing
