#include "quillaro/core/LibraryNaming.h"

#include <vector>

#include <gtest/gtest.h>

namespace quillaro {
namespace {

using Names = std::vector<std::string>;

TEST(LibraryNaming, SanitizeCleansNames) {
    const std::pair<std::string, std::string> cases[] = {
        {"  ..Plan: A/B\n ", "Plan AB"},
        {"...", "Untitled"},
        {"", "Untitled"},
        {" / ", "Untitled"},
        {"a\u2028b\u0085c\r\nd", "abcd"},     // every line break goes, CR LF included
        {"\t. .hidden", "hidden"},             // never a hidden name, even behind a space
        {"a.b.", "a.b."},
        {".\u0301x", ".\u0301x"},              // a full stop with a mark is another character
        {"Intro", "Intro"},
        {"e\u0301tude", "e\u0301tude"},
        {std::string("x\0y", 3), "xy"},            // a NUL would cut the path short
        {"a\x01\x1f\x7f\u0080\u009fb\tc", "abc"},  // C0, DEL and C1, tabs among them
        {std::string("\0\x1b", 2), "Untitled"},
    };
    for (const auto& [proposed, clean] : cases) EXPECT_EQ(LibraryNaming::sanitize(proposed), clean) << proposed;
    EXPECT_EQ(LibraryNaming::fallback, "Untitled");
    EXPECT_EQ(LibraryNaming::cleaned(" ..: "), "");
    EXPECT_EQ(LibraryNaming::cleaned(std::string("\0", 1)), "");
    EXPECT_EQ(LibraryNaming::cleaned(" Plan "), "Plan");
}

TEST(LibraryNaming, SanitizeCutsAt120Characters) {
    EXPECT_EQ(LibraryNaming::sanitize(std::string(130, 'a')), std::string(120, 'a'));
    EXPECT_EQ(LibraryNaming::sanitize(std::string(119, 'a') + " bcd"), std::string(119, 'a'));
    // Characters, not bytes: 121 "é" (two scalars each) lose only the last.
    std::string accents;
    for (int i = 0; i < 121; ++i) accents += "e\u0301";
    std::string kept;
    for (int i = 0; i < 120; ++i) kept += "e\u0301";
    EXPECT_EQ(LibraryNaming::sanitize(accents), kept);
}

TEST(LibraryNaming, UniqueNamesIgnoreCase) {
    EXPECT_EQ(LibraryNaming::unique("untitled", Names{"Untitled", "Untitled 2"}), "untitled 3");
    EXPECT_EQ(LibraryNaming::unique(" Plan/ ", Names{"Other"}), "Plan");
    EXPECT_EQ(LibraryNaming::unique("Talks", Names{"talks", "TALKS 2", "Talks 3"}), "Talks 4");
    EXPECT_EQ(LibraryNaming::unique("ÉTUDE", Names{"étude"}), "ÉTUDE 2");
    // Existing names are not cleaned before comparing.
    EXPECT_EQ(LibraryNaming::unique("Plan", Names{" Plan"}), "Plan");
    EXPECT_EQ(LibraryNaming::unique("", Names{}), "Untitled");
    // The number comes after the cut, so it may pass 120 characters.
    EXPECT_EQ(LibraryNaming::unique(std::string(125, 'x'), Names{std::string(120, 'x')}), std::string(120, 'x') + " 2");
}

TEST(LibraryNaming, CopyNames) {
    EXPECT_EQ(LibraryNaming::copyName("Intro", Names{"Intro"}), "Intro copy");
    EXPECT_EQ(LibraryNaming::copyName("Intro", Names{"Intro", "Intro copy"}), "Intro copy 2");
    EXPECT_EQ(LibraryNaming::copyName("Intro", Names{"Intro", "intro copy", "Intro Copy 2"}), "Intro copy 3");
    const std::string n(120, 'n');
    EXPECT_EQ(LibraryNaming::copyName(n, Names{n}), n + " 2");
}

}  // namespace
}  // namespace quillaro
