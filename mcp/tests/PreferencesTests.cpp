/*
 * Checks how the two sharing switches are read from a stored JSON document and which defaults
 * store they are read from. The first test writes one document per case and builds Preferences
 * over it; the second compares the store chosen for different running bundle identifiers.
 */
#include "quillaro/mcp/Preferences.h"

#include <fstream>

#include <gtest/gtest.h>

#include "Scratch.h"

namespace quillaro {
namespace {

TEST(SharingPreferences, ReadsTheTwoSwitches) {
    const auto folder = testing::scratchFolder();
    struct Case {
        // A null document means that no file is written for the case.
        const char* document;
        // Writing needs both switches, and only a JSON true turns one on: "yes" and 1 count as
        // off.
        bool enabled, writes;
    } cases[] = {
        {nullptr, false, false},  // no file at all
        {"{}", false, false},
        {R"({"mcpAllowsWrites":true})", false, false},
        {R"({"mcpEnabled":false,"mcpAllowsWrites":true})", false, false},
        {R"({"mcpEnabled":true})", true, false},
        {R"({"mcpEnabled":true,"mcpAllowsWrites":false})", true, false},
        {R"({"mcpEnabled":true,"mcpAllowsWrites":true})", true, true},
        {R"({"mcpEnabled":"yes","mcpAllowsWrites":true})", false, false},
        {R"({"mcpEnabled":true,"mcpAllowsWrites":1})", true, false},
        {"not json", false, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A domain of its own for each case keeps one case from reading the document of another.
        const std::string domain = "test.domain" + std::to_string(n++);
        // The temporary stream closes at the end of this statement, so the document is on disk
        // before UserDefaults looks for it.
        if (c.document) std::ofstream(folder / (domain + ".json")) << c.document;
        const UserDefaults defaults(folder, domain);
        const Preferences prefs(&defaults);
        EXPECT_EQ(prefs.isEnabled, c.enabled) << (c.document ? c.document : "(none)");
        EXPECT_EQ(prefs.allowsWrites, c.writes) << (c.document ? c.document : "(none)");
    }
    const Preferences none(nullptr);
    EXPECT_FALSE(none.isEnabled);
    EXPECT_FALSE(none.allowsWrites);
}

TEST(SharingPreferences, ChoosesTheDomain) {
    const auto own = Preferences::defaults(Preferences::bundleID, std::string_view("com.tovanely.Quillaro"));
    // Addresses are compared because the shared instance itself is expected, not an equal copy.
    EXPECT_EQ(own.get(), &UserDefaults::standard());
    // With no running identifier, or a foreign one, a separate store is opened under the app's
    // domain, at the same path as the standard one.
    for (const std::optional<std::string_view> running :
         {std::optional<std::string_view>(), std::optional<std::string_view>("com.example.Other")}) {
        const auto named = Preferences::defaults(Preferences::bundleID, running);
        ASSERT_NE(named, nullptr);
        EXPECT_NE(named.get(), &UserDefaults::standard());
        EXPECT_EQ(named->domain(), "com.tovanely.Quillaro");
        EXPECT_EQ(named->path(), UserDefaults::standard().path());
    }
}

}  // namespace
}  // namespace quillaro
