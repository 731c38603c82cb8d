/*
 * Builds the general settings form: appearance cards with a note, a slider for the editor's text
 * size and the cue theme swatches. The cards and the slider write to the settings, and the
 * settings' change signals bring them up to date again. The slider moves in whole positions, which
 * EditorTextSizeSlider converts to and from entries of EditorTextSize::steps.
 */
#include "quillaro/shell/GeneralSettingsTab.h"

#include <QHBoxLayout>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

#include "quillaro/core/EditorTextSize.h"
#include "quillaro/display/CuelineSettings.h"
#include "quillaro/kit/FormSection.h"
#include "quillaro/kit/Motion.h"
#include "quillaro/kit/SymbolView.h"
#include "quillaro/shell/AppearanceCard.h"
#include "quillaro/shell/CuelineThemeSwatches.h"
#include "quillaro/shell/ShellTexts.h"
#include "quillaro/shell/SystemAppearance.h"

namespace quillaro {

namespace {

using ShellTexts::text;

// The highest slider position, as positions are indexes into the steps. Signed, so it compares
// cleanly with the slider's int values.
constexpr int lastPosition = int(EditorTextSize::steps.size()) - 1;


}  // namespace

// Takes the first step that is not smaller than the size, which relies on the steps being in
// ascending order. With steps of 12, 14 and 16, for example, a size of 13 gives position 1, the
// step of 14.
int EditorTextSizeSlider::position(double size) {
    for (int i = 0; i <= lastPosition; ++i) {
        if (EditorTextSize::steps[std::size_t(i)] >= size) return i;
    }
    return 0;
}

double EditorTextSizeSlider::size(double position) {
    const int index = std::clamp(int(std::lround(position)), 0, lastPosition);
    return EditorTextSize::steps[std::size_t(index)];
}

GeneralSettingsTab::GeneralSettingsTab(CuelineSettings& settings, SystemAppearance& system, QWidget* parent)
    : SettingsForm(parent),
      settings_(&settings),
      system_(&system),
      note_(new FormCaption({})),
      textSize_(new QSlider(Qt::Horizontal)),
      swatches_(new CuelineThemeSwatches) {
    auto* choice = new QWidget;
    auto* choiceColumn = new QVBoxLayout(choice);
    choiceColumn->setContentsMargins(0, 0, 0, 0);
    choiceColumn->setSpacing(6);
    auto* cardRow = new QHBoxLayout;
    cardRow->setContentsMargins(0, 4, 0, 4);
    cardRow->setSpacing(16);
    for (const AppAppearance appearance : allCases<AppAppearance>()) {
        // Each card's callback holds the settings weakly, so a click after they are gone changes
        // nothing.
        const QPointer<CuelineSettings> target(&settings);
        cards_.push_back(new AppearanceCard(appearance, settings.appearance() == appearance, [target, appearance] {
            withMotion(Motion::fade(), [&] {
                if (target) target->setAppearance(appearance);
            });
        }));
        cards_.back()->setObjectName(QString::fromUtf8(rawValue(appearance).data()));
        cardRow->addWidget(cards_.back(), 1, Qt::AlignVCenter);
    }
    choiceColumn->addLayout(cardRow);
    choiceColumn->addWidget(note_);
    auto* appearanceSection = new FormSection(text(ShellTexts::appearance));
    // The cards and the note share one container, so the form treats them as a single row.
    appearanceSection->addRow(choice);
    addSection(appearanceSection);

    auto* size = new QWidget;
    auto* sizeRow = new QHBoxLayout(size);
    sizeRow->setContentsMargins(0, 0, 0, 0);
    sizeRow->setSpacing(10);
    const int symbolPixels = IconTable::pixelsFor(13);
    sizeRow->addWidget(new SymbolView(Symbol("textformat.size.smaller"), AppPalette::secondary, symbolPixels));
    textSize_->setRange(0, lastPosition);
    textSize_->setSingleStep(1);
    textSize_->setPageStep(1);
    textSize_->setFixedWidth(160);
    // Set before valueChanged is connected, so opening the tab leaves the stored size alone, even
    // one that lies between two steps.
    textSize_->setValue(EditorTextSizeSlider::position(settings.editorTextSize()));
    textSize_->setAccessibleName(text(ShellTexts::scriptTextSize));
    sizeRow->addWidget(textSize_);
    sizeRow->addWidget(new SymbolView(Symbol("textformat.size.larger"), AppPalette::secondary, symbolPixels));
    auto* editorSection = new FormSection(text(ShellTexts::editor));
    editorSection->addRow(new LabeledRow(text(ShellTexts::scriptTextSize), size, text(ShellTexts::scriptTextSizeNote)));
    addSection(editorSection);

    auto* colours = new FormSection({});
    colours->addRow(new LabeledRow(text(ShellTexts::cuelineColours), swatches_, text(ShellTexts::cuelineColoursNote)));
    addSection(colours);

    connect(textSize_, &QSlider::valueChanged, this, [this](int position) {
        if (settings_) settings_->setEditorTextSize(EditorTextSizeSlider::size(position));
    });
    connect(&settings, &CuelineSettings::editorTextSizeChanged, this, [this] {
        // Without the blocker, showing a size would write it back through valueChanged, and one
        // between two steps would be replaced by the next larger step.
        const QSignalBlocker quiet(textSize_);
        if (settings_) textSize_->setValue(EditorTextSizeSlider::position(settings_->editorTextSize()));
    });
    connect(&settings, &CuelineSettings::appearanceChanged, this, &GeneralSettingsTab::showAppearance);
    // The note depends on the desktop's mode as well as on the choice, so both signals lead to the
    // same update.
    connect(&system, &SystemAppearance::isDarkChanged, this, &GeneralSettingsTab::showAppearance);
    // The cards were made with the right selection, but the note is still empty until this call.
    showAppearance();
}

void GeneralSettingsTab::showAppearance() {
    if (!settings_ || !system_) return;
    // Goes over every card, so the one chosen before is cleared in the same pass that marks the
    // new one.
    for (AppearanceCard* card : cards_) card->setSelected(card->appearance() == settings_->appearance());
    note_->setText(QString::fromStdString(quillaro::note(settings_->appearance(), system_->isDark())));
}

}  // namespace quillaro
