#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace quillaro::testing {

// A fresh folder for one test under $QUILLARO_SCRATCH (which supports user. attributes).
inline std::filesystem::path scratchFolder() {
    const char* base = std::getenv("QUILLARO_SCRATCH");
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::filesystem::path folder = std::filesystem::path(base ? base : "/tmp") / "mcp-tests" /
                                   (std::string(info->test_suite_name()) + "." + info->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

}  // namespace quillaro::testing
