/*
 * Checks the menu of saved colour presets in two stages: the description ColourPresetMenu::make
 * returns, with its check marks and label, and the QMenu that fill builds from it. Entries are
 * triggered directly, without opening the menu, and the callbacks record which preset they were
 * given. The same QMenu is filled a second time for the case with nothing saved.
 */
#include <gtest/gtest.h>

#include <QMenu>

#include "GuiApplication.h"
#include "quillaro/display/ColourPresetMenu.h"

using namespace quillaro;

namespace {

// Only red varies between these presets, so two with the same red have equal colours but different
// random ids.
ColourPreset preset(const std::string& name, double red, std::optional<RGBA> marker = std::nullopt) {
    return {Uuid::random(), name, RGBA(red, 0.5, 0.5, 1), RGBA(1, 0.8, 0, 1), marker};
}

QStringList titles(const QMenu& menu) {
    QStringList out;
    // Separators have no text of their own, so a dash stands in to let one list comparison cover
    // them too.
    for (const auto* action : menu.actions()) out << (action->isSeparator() ? "—" : action->text());
    return out;
}

}  // namespace

TEST(ColourPresetMenu, ListsThePresetsAndChecksOnlyTheMatchingOne) {
    quillaro::test::ensureGuiApplication();
    // The twin repeats warm's colours on purpose: a check decided by colour instead of by the
    // matched preset would mark both.
    const auto warm = preset("Studio warm", 0.9), cool = preset("Cool", 0.1), twin = preset("Twin", 0.9);
    struct Case {
        std::optional<ColourPreset> matching;
        std::vector<bool> checked;
        QString label;
    };
    const std::vector<Case> cases{
        {std::nullopt, {false, false, false}, "Choose…"},
        {warm, {true, false, false}, "Studio warm"},  // twin has the same colours: only the one matched
        {cool, {false, true, false}, "Cool"},
    };
    for (const auto& c : cases) {
        const auto menu = ColourPresetMenu::make({warm, cool, twin}, c.matching);
        EXPECT_FALSE(menu.empty);
        ASSERT_EQ(menu.presets.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(menu.presets[i].checked, c.checked[i]) << i;
        EXPECT_EQ(ColourPresetMenu::label(c.matching), c.label);
    }
}

TEST(ColourPresetMenu, OffersRenameAndDeleteOnlyWhenSomethingIsSaved) {
    // QMenu is a widget, so the application object has to exist before one is built.
    quillaro::test::ensureGuiApplication();
    const auto warm = preset("Studio warm", 0.9), cool = preset("Cool", 0.1);
    std::vector<std::string> applied, renamed, removed;
    // The order matters here: apply, then rename, then delete.
    const ColourPresetMenu::Actions actions{[&](const ColourPreset& p) { applied.push_back(p.name); },
                                            [&](const ColourPreset& p) { renamed.push_back(p.name); },
                                            [&](const ColourPreset& p) { removed.push_back(p.name); }};
    QMenu menu;
    ColourPresetMenu::make({warm, cool}, cool).fill(menu, actions);
    EXPECT_EQ(titles(menu), (QStringList{"Studio warm", "Cool", "—", "Rename", "Delete"}));
    EXPECT_TRUE(menu.actions()[0]->icon().isNull());
    EXPECT_FALSE(menu.actions()[1]->icon().isNull()) << "the checkmark";
    QMenu* rename = menu.actions()[3]->menu();
    QMenu* remove = menu.actions()[4]->menu();
    EXPECT_EQ(titles(*rename), (QStringList{"Studio warm", "Cool"}));
    // trigger() runs the connected callback before it returns, so the lists can be compared
    // straight away. Different indexes are used so that a mixed-up preset or callback shows.
    menu.actions()[1]->trigger();
    rename->actions()[0]->trigger();
    remove->actions()[1]->trigger();
    EXPECT_EQ(applied, std::vector<std::string>{"Cool"});
    EXPECT_EQ(renamed, std::vector<std::string>{"Studio warm"});
    EXPECT_EQ(removed, std::vector<std::string>{"Cool"});

    // The last one deleted: only the line that says so, and it does nothing.
    ColourPresetMenu::make({}, std::nullopt).fill(menu, actions);
    // The menu still held five entries before this fill; finding just one proves that fill
    // replaces the old contents instead of adding to them.
    EXPECT_EQ(titles(menu), QStringList{"Nothing saved yet"});
    EXPECT_FALSE(menu.actions()[0]->isEnabled());
}
