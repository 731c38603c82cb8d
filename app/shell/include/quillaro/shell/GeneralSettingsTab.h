#pragma once

#include <QPointer>

#include <vector>

#include "quillaro/kit/SettingsForm.h"

class QSlider;

namespace quillaro {

class AppearanceCard;
class CuelineSettings;
class CuelineThemeSwatches;
class SystemAppearance;

// The editor text size slider's positions: one per size of EditorTextSize::steps.
namespace EditorTextSizeSlider {

// The first step at least as large as the size (a size between steps shows at the next larger
// one); 0 when there is none.
int position(double size);
// The step at the position rounded to a whole one.
double size(double position);

}  // namespace EditorTextSizeSlider

// The General tab: the application's appearance as three cards with the note on the current
// choice, the editor's text size, and the cue display's own theme colours.
class GeneralSettingsTab : public SettingsForm {
    Q_OBJECT
public:
    GeneralSettingsTab(CuelineSettings& settings, SystemAppearance& system, QWidget* parent = nullptr);

    const std::vector<AppearanceCard*>& cards() const { return cards_; }
    KitLabel* note() const { return note_; }
    QSlider* textSize() const { return textSize_; }
    CuelineThemeSwatches* swatches() const { return swatches_; }

private:
    void showAppearance();

    QPointer<CuelineSettings> settings_;
    QPointer<SystemAppearance> system_;
    std::vector<AppearanceCard*> cards_;
    FormCaption* note_;
    QSlider* textSize_;
    CuelineThemeSwatches* swatches_;
};

}  // namespace quillaro
