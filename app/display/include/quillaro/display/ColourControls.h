#pragma once

#include <QPointer>
#include <QWidget>

#include <optional>

#include "quillaro/core/ColourPreset.h"

class QMenu;

namespace quillaro {

class ColourWell;
class CuelineSettings;
class KitButton;
class OverlayCaption;
class OverlayRow;
class PresetNameDialog;
class SmallButton;
class ThemeChips;

// The appearance pane's "Colours" rows: the theme chips; the text, current-word and eye-line
// marker colours (each the theme's own until picked, the marker's with "Auto" while it is set);
// the saved presets' menu and the button that names the colours in force; and, while a colour
// of one's own is in force, "Match preset" with its note. Every preset's name and checkmark come
// from the settings' one matching rule. Stacked 10 apart, as the section's other rows.
class ColourControls : public QWidget {
    Q_OBJECT
public:
    explicit ColourControls(CuelineSettings& settings, QWidget* parent = nullptr);

    ThemeChips* themes() const { return themes_; }
    ColourWell* textWell() const { return text_; }
    ColourWell* highlightWell() const { return highlight_; }
    ColourWell* markerWell() const { return marker_; }
    SmallButton* automaticButton() const { return automatic_; }
    KitButton* presetsButton() const { return presets_; }
    SmallButton* saveButton() const { return save_; }
    OverlayRow* customRow() const { return custom_; }
    OverlayCaption* customNote() const { return note_; }
    SmallButton* matchButton() const { return match_; }
    // The presets menu as it opens: filled again from the settings each time.
    QMenu* presetsMenu();
    // The dialogs while they show.
    PresetNameDialog* namingDialog() const;
    PresetNameDialog* renameDialog() const;
    const std::optional<ColourPreset>& renaming() const { return renaming_; }

    void startNaming();
    void startRenaming(const ColourPreset& preset);
    void apply(const ColourPreset& preset);
    void remove(const ColourPreset& preset);

private:
    void refresh();

    CuelineSettings& settings_;
    ThemeChips* themes_;
    ColourWell* text_;
    ColourWell* highlight_;
    ColourWell* marker_;
    SmallButton* automatic_;
    KitButton* presets_;
    SmallButton* save_;
    OverlayRow* custom_;
    SmallButton* match_;
    OverlayCaption* note_;
    QMenu* menu_;
    QPointer<PresetNameDialog> naming_;
    QPointer<PresetNameDialog> renameDialog_;
    std::optional<ColourPreset> renaming_;
};

}  // namespace quillaro
