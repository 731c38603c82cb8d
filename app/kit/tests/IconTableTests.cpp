/*
 * Checks the symbol table against the icon theme installed on the machine running the test, and
 * checks lookup by name. A missing theme icon therefore fails here rather than showing up as a
 * blank button.
 */
#include <gtest/gtest.h>

#include <QFileInfo>

#include <set>

#include "quillaro/kit/IconTable.h"

namespace quillaro {
namespace {

TEST(IconTable, EveryThemeSymbolIsInTheInstalledTheme) {
    for (const auto& entry : symbolTable) {
        SCOPED_TRACE(std::string(entry.name));
        if (entry.theme.empty()) {
            // With no theme name there is no file to look up, so the entry must name another kind
            // of drawing.
            EXPECT_NE(entry.drawing, SymbolDrawing::theme) << "a symbol without a theme icon must be painted";
            continue;
        }
        const QString file = IconTable::themeFile(entry.theme);
        EXPECT_FALSE(file.isEmpty()) << "missing theme icon " << entry.theme;
        EXPECT_TRUE(QFileInfo(file).fileName().endsWith(QStringLiteral("-symbolic.svg")));
    }
}

TEST(IconTable, NamesAreUniqueAndFoundAtRunTime) {
    std::set<std::string_view> names;
    // insert reports false for a name already in the set, which exposes duplicates.
    for (const auto& entry : symbolTable) EXPECT_TRUE(names.insert(entry.name).second) << entry.name;
    ASSERT_TRUE(Symbol::find("chevron.right"));
    EXPECT_EQ(*Symbol::find("chevron.right"), Symbol("chevron.right"));
    EXPECT_EQ(Symbol("xmark").entry().theme, "window-close");
    EXPECT_FALSE(Symbol::find("chevron.sideways"));
}

}  // namespace
}  // namespace quillaro
