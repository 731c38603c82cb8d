/*
 * Fills a drop-down list with the audio inputs and keeps it in step with the session and the
 * settings. News of changed inputs rebuilds the whole list, while a changed device in the settings
 * only moves the selection. A user's pick goes the other way, first to the settings and then to
 * the session. The entries and the menu rows share one order, so an index into one is valid for
 * the other.
 */
#include "quillaro/camera/AudioInputPicker.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

#include "quillaro/camera/CameraTexts.h"
#include "quillaro/display/CuelineSettings.h"
#include "quillaro/engine/CuelineSession.h"
#include "quillaro/kit/KitFonts.h"
#include "quillaro/kit/KitLabel.h"
#include "quillaro/kit/RefreshButton.h"

namespace quillaro {

// The default entry comes first and has no uid, so the list is never empty: two inputs give three
// entries, with input 0 at index 1.
std::vector<InputEntry> inputEntries(const std::vector<AudioInput>& inputs) {
    std::vector<InputEntry> entries{{CameraTexts::systemDefault, std::nullopt}};
    for (const AudioInput& input : inputs) {
        entries.push_back({CameraTexts::inputEntry(QString::fromStdString(input.name), input.isDefault), input.id});
    }
    return entries;
}

void refreshInputs(CuelineSession& session, CuelineSettings& settings) {
    session.refreshInputs();
    // The stored device is checked after the inputs were read again and before it is used, so a
    // device that has gone falls back to no uid, the default entry.
    if (AudioInputSelector::isMissing(settings.inputDeviceUID(), session.inputs())) settings.setInputDeviceUID(std::nullopt);
    session.useInput(settings.inputDeviceUID());
}

AudioInputPicker::AudioInputPicker(CuelineSession& session, CuelineSettings& settings, bool showsLabel, QWidget* parent)
    : QWidget(parent),
      session_(&session),
      settings_(&settings),
      menu_(new QComboBox),
      refresh_(new RefreshButton(CameraTexts::refreshHelp,
                                 [this] {
                                     if (session_ && settings_) refreshInputs(*session_, *settings_);
                                 })),
      empty_(new KitLabel(CameraTexts::noInputs, KitFonts::system(KitFonts::captionSize), AppPalette::secondary)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    if (showsLabel) {
        row->addWidget(new KitLabel(CameraTexts::microphone, KitFonts::system(13), AppPalette::ink));
        row->addStretch(1);
    } else {
        menu_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    menu_->setToolTip(CameraTexts::pickerHelp);
    menu_->setAccessibleName(CameraTexts::microphone);
    menu_->setFont(KitFonts::system(KitFonts::calloutSize));
    row->addWidget(menu_, showsLabel ? 0 : 1);
    row->addWidget(refresh_);
    column->addLayout(row);
    column->addWidget(empty_);

    // Qt emits activated only when the user picks an entry, so setting the index in code never
    // runs choose().
    connect(menu_, &QComboBox::activated, this, &AudioInputPicker::choose);
    connect(&session, &CuelineSession::inputsChanged, this, &AudioInputPicker::rebuild);
    connect(&settings, &CuelineSettings::inputDeviceUIDChanged, this, &AudioInputPicker::showSelection);
    rebuild();
}

void AudioInputPicker::rebuild() {
    if (!session_) return;
    const QSignalBlocker quiet(menu_);
    menu_->clear();
    entries_ = inputEntries(session_->inputs());
    for (const InputEntry& entry : entries_) menu_->addItem(entry.text);
    // The session's list is asked, because entries_ holds the default entry even when there are no
    // inputs.
    const bool none = session_->inputs().empty();
    menu_->setEnabled(!none);
    empty_->setVisible(none);
    showSelection();
}

void AudioInputPicker::showSelection() {
    if (!settings_) return;
    // A remembered microphone that is not connected matches no entry.
    const auto chosen = std::find_if(entries_.begin(), entries_.end(),
                                     [&](const InputEntry& e) { return e.uid == settings_->inputDeviceUID(); });
    const QSignalBlocker quiet(menu_);
    // Index -1 leaves no entry current. A setting without a uid matches the default entry at index
    // 0.
    menu_->setCurrentIndex(chosen == entries_.end() ? -1 : int(chosen - entries_.begin()));
}

void AudioInputPicker::choose(int index) {
    if (!session_ || !settings_ || index < 0 || index >= int(entries_.size())) return;
    // A copy, so the value stays valid if the setter's signal leads to entries_ being filled anew.
    const std::optional<std::string> uid = entries_[std::size_t(index)].uid;
    settings_->setInputDeviceUID(uid);
    session_->useInput(uid);
}

}  // namespace quillaro
