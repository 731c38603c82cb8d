/*
 * Turns the saved colour presets into menu items, with the one in use marked, and fills a menu
 * with them: one entry each to apply, then submenus to rename and delete.
 */
#include "quillaro/display/ColourPresetMenu.h"

#include <QMenu>

#include "quillaro/display/DisplayTexts.h"
#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/IconTable.h"

namespace quillaro {

ColourPresetMenu ColourPresetMenu::make(const std::vector<ColourPreset>& presets,
                                        const std::optional<ColourPreset>& matching) {
    ColourPresetMenu menu;
    menu.empty = presets.empty();
    for (const auto& preset : presets)
        menu.presets.push_back({QString::fromStdString(preset.name), matching && *matching == preset, preset});
    return menu;
}

QString ColourPresetMenu::label(const std::optional<ColourPreset>& matching) {
    return matching ? QString::fromStdString(matching->name) : DisplayTexts::choosePreset();
}

void ColourPresetMenu::fill(QMenu& menu, const Actions& actions) const {
    // The same menu is filled again and again, so the last entries go first.
    menu.clear();
    if (empty) {
        // With nothing saved, this disabled entry stands alone, without the submenus.
        menu.addAction(DisplayTexts::nothingSavedYet())->setEnabled(false);
        return;
    }
    const QIcon check(IconTable::pixmap(Symbol("checkmark"), 14, AppPalette::ink.resolved(), menu.devicePixelRatioF()));
    for (const auto& item : presets) {
        // Each entry keeps its own copies of the action and the preset, since ColourControls calls
        // this on a temporary that is gone before an entry is chosen.
        auto* action = menu.addAction(item.title, [apply = actions.apply, preset = item.preset] {
            if (apply) apply(preset);
        });
        if (item.checked) action->setIcon(check);
    }
    menu.addSeparator();
    auto* rename = menu.addMenu(DisplayTexts::rename());
    auto* remove = menu.addMenu(DisplayTexts::deletePreset());
    for (const auto& item : presets) {
        rename->addAction(item.title, [act = actions.rename, preset = item.preset] {
            if (act) act(preset);
        });
        remove->addAction(item.title, [act = actions.remove, preset = item.preset] {
            if (act) act(preset);
        });
    }
}

}  // namespace quillaro
