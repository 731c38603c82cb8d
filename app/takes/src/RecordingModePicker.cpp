/*
 * Lets the user pick the recording mode from a menu, with a line of explanation below. A choice is
 * written to the settings only; their change signals then bring menu and explanation up to date
 * through follow(). The recording flag, set from outside, goes the same way.
 */
#include "quillaro/takes/RecordingModePicker.h"

#include <QComboBox>
#include <QVBoxLayout>

#include "quillaro/display/CuelineSettings.h"
#include "quillaro/kit/KitFonts.h"
#include "quillaro/kit/KitLabel.h"
#include "quillaro/kit/PaneSectionTitle.h"
#include "quillaro/takes/TakeTexts.h"
#include "TakeQtText.h"

namespace quillaro {

// A chosen phone both disables the menu and replaces the stored mode's explanation. A recording in
// progress only disables it, so the explanation stays.
RecordingModeChoice RecordingModeChoice::of(RecordingMode stored, bool phoneChosen, bool isRecording) {
    return {!isRecording && !phoneChosen,
            phoneChosen ? std::string(takeText::phoneRecordsPicture) : quillaro::explanation(stored)};
}

// Covers a take from its preparation to its end; Idle and Failed leave the choice open.
bool RecordingModeChoice::locks(const TakePhase& phase) {
    return std::holds_alternative<take_phase::Preparing>(phase) ||
           std::holds_alternative<take_phase::CountingDown>(phase) || std::holds_alternative<take_phase::Running>(phase);
}

RecordingModePicker::RecordingModePicker(CuelineSettings& settings, QWidget* parent)
    : QWidget(parent), settings_(settings) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(new PaneSectionTitle(qs(takeText::recordSection), this));

    menu_ = new QComboBox(this);
    menu_->setAccessibleName(qs(takeText::recordSection));
    for (const RecordingMode mode : allCases<RecordingMode>()) {
        // The raw value travels as item data, so reading a choice back depends on neither the
        // title nor the position.
        menu_->addItem(QString::fromStdString(title(mode)), qs(rawValue(mode)));
    }
    // activated is sent for the user's choices and not for setCurrentIndex, so follow() can move
    // the selection without writing to the settings again.
    connect(menu_, &QComboBox::activated, this, [this](int index) {
        if (const auto mode = fromRawValue<RecordingMode>(menu_->itemData(index).toString().toStdString())) {
            settings_.setRecordingMode(*mode);
        }
    });
    column->addWidget(menu_);

    explanation_ = new KitLabel(QString(), KitFonts::system(KitFonts::captionSize), AppPalette::faint,
                                KitLabel::Lines::wrap, this);
    column->addWidget(explanation_);

    connect(&settings_, &CuelineSettings::recordingModeChanged, this, &RecordingModePicker::follow);
    connect(&settings_, &CuelineSettings::phoneCameraIDChanged, this, &RecordingModePicker::follow);
    follow();
}

void RecordingModePicker::setRecording(bool isRecording) {
    if (isRecording == isRecording_) return;
    isRecording_ = isRecording;
    follow();
}

void RecordingModePicker::follow() {
    const RecordingMode mode = settings_.recordingMode();
    const auto choice = RecordingModeChoice::of(mode, settings_.phoneCameraID().has_value(), isRecording_);
    menu_->setCurrentIndex(menu_->findData(qs(rawValue(mode))));
    menu_->setEnabled(choice.enabled);
    explanation_->setText(QString::fromStdString(choice.explanation));
}

}  // namespace quillaro
