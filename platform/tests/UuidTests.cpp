/*
 * Pins down how Uuid reads and writes text: parse takes the hyphenated form in either case, text()
 * gives it back in capitals, and the result parses to an equal value.
 */
#include "quillaro/platform/Uuid.h"

#include <unordered_set>

#include <gtest/gtest.h>

namespace quillaro {
namespace {

TEST(Uuid, TextIsCanonicalUpperCase) {
    const auto u = Uuid::parse("6ba7b810-9dad-11d1-80b4-00c04fd430c8");
    ASSERT_TRUE(u);
    EXPECT_EQ(u->text(), "6BA7B810-9DAD-11D1-80B4-00C04FD430C8");
    EXPECT_EQ(Uuid::parse(u->text()), u);
}

TEST(Uuid, RefusesEverythingButTheHyphenatedForm) {
    for (const char* bad : {"", "../../x", "6ba7b8109dad11d180b400c04fd430c8",
                            "{6ba7b810-9dad-11d1-80b4-00c04fd430c8}",
                            "6ba7b810-9dad-11d1-80b4-00c04fd430cg",
                            "6ba7b810-9dad-11d1-80b4-00c04fd430c8 ",
                            "6ba7b810_9dad_11d1_80b4_00c04fd430c8"}) {
        // The last three bad strings keep the right layout but for one fault each: a non-hex g, a
        // trailing space, underscores for hyphens.
        EXPECT_FALSE(Uuid::parse(bad)) << bad;
        EXPECT_FALSE(Uuid::canonical(bad)) << bad;
    }
}

TEST(Uuid, RandomValuesDiffer) {
    std::unordered_set<Uuid> seen;
    // insert reports false for a value already in the set, so a single repeat fails.
    for (int i = 0; i < 100; ++i) EXPECT_TRUE(seen.insert(Uuid::random()).second);
}

}  // namespace
}  // namespace quillaro
