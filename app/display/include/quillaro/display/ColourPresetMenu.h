#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <vector>

#include "quillaro/core/ColourPreset.h"

class QMenu;

namespace quillaro {

// The presets menu as it is shown: "Nothing saved yet" for an empty list; else one item per
// preset, checked when it is the matching preset, then the Rename and Delete submenus.
struct ColourPresetMenu {
    struct Item {
        QString title;
        bool checked = false;
        ColourPreset preset;
        bool operator==(const Item&) const = default;
    };

    bool empty = true;
    std::vector<Item> presets;

    // `matching` is the settings' matching preset: the one item that shows the checkmark.
    static ColourPresetMenu make(const std::vector<ColourPreset>& presets, const std::optional<ColourPreset>& matching);
    // The label of the menu's button: the matching preset's name, or "Choose…".
    static QString label(const std::optional<ColourPreset>& matching);

    struct Actions {
        std::function<void(const ColourPreset&)> apply;
        std::function<void(const ColourPreset&)> rename;
        std::function<void(const ColourPreset&)> remove;
    };
    // Fills the menu with these entries.
    void fill(QMenu& menu, const Actions& actions) const;
};

}  // namespace quillaro
