/*
 * Checks how a declared folder name is trimmed, when it falls back to the default, and how the
 * current name follows an environment variable.
 */
#include "quillaro/core/StorageFolder.h"

#include <cstdlib>

#include <gtest/gtest.h>

namespace quillaro {
namespace {

TEST(StorageFolder, DeclaredNamesAreTrimmedOfSpacesAndTabsOnly) {
    // A missing or blank name falls back to the default. Case is kept, so "quillaro" is a
    // different folder from "Quillaro".
    const std::pair<std::optional<std::string_view>, std::string> cases[] = {
        {std::nullopt, "Quillaro"},
        {"", "Quillaro"},
        {" \t  ", "Quillaro"},
        {"  Quillaro Dev\t", "Quillaro Dev"},
        {"Dev\n", "Dev\n"},           // a line break is not trimmed
        {"\u3000Dev\u00A0", "Dev"},  // other space separators are
        {"quillaro", "quillaro"},
    };
    for (const auto& [declared, name] : cases) EXPECT_EQ(StorageFolder(declared).name, name) << name;
    EXPECT_TRUE(StorageFolder().isShipping());
    EXPECT_TRUE(StorageFolder(" Quillaro\t").isShipping());
    EXPECT_FALSE(StorageFolder("quillaro").isShipping());
    EXPECT_EQ(StorageFolder("A"), StorageFolder(" A"));
    EXPECT_NE(StorageFolder("A"), StorageFolder("a"));
}

TEST(StorageFolder, CurrentReadsTheEnvironmentOnEveryCall) {
    const char* saved = std::getenv("QuillaroStorageFolder");
    // Copies the value first, because the pointer from getenv may stop being valid once the
    // variable is changed.
    const std::optional<std::string> before = saved ? std::optional<std::string>(saved) : std::nullopt;
    ::unsetenv("QuillaroStorageFolder");
    EXPECT_EQ(StorageFolder::current().name, "Quillaro");
    EXPECT_TRUE(StorageFolder::current().isShipping());
    ::setenv("QuillaroStorageFolder", "  Quillaro Test\t", 1);
    EXPECT_EQ(StorageFolder::current().name, "Quillaro Test");
    EXPECT_FALSE(StorageFolder::current().isShipping());
    ::setenv("QuillaroStorageFolder", " ", 1);
    EXPECT_TRUE(StorageFolder::current().isShipping());
    // Puts the variable back for later tests in the process. The checks above are EXPECT, not
    // ASSERT, so a failed one still reaches this.
    if (before) ::setenv("QuillaroStorageFolder", before->c_str(), 1);
    else ::unsetenv("QuillaroStorageFolder");
}

}  // namespace
}  // namespace quillaro
