/*
 * Shows the update section of the settings: the switch for automatic checks, a button to check now
 * with a spinner, and the time of the last check. User input goes to the updater through the
 * controller, and signals from both come back to `showState`. That method reads the whole state
 * anew each time, so it can run at any moment and in any order.
 */
#include "quillaro/shell/UpdateSettingsTab.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <unicode/datefmt.h>
#include <unicode/unistr.h>

#include <memory>

#include "quillaro/kit/FormSection.h"
#include "quillaro/kit/OverlayRow.h"
#include "quillaro/kit/ProgressSpinner.h"
#include "quillaro/shell/ShellTexts.h"
#include "quillaro/shell/UpdateController.h"

namespace quillaro {

namespace {

using ShellTexts::text;


// Made once, in the user's locale, and kept.
const icu::DateFormat* lastCheckFormat() {
    // The static is set up on the first call, so a later change of locale does not reach it. ICU
    // may return null, which the caller checks for.
    static const std::unique_ptr<icu::DateFormat> format(
        icu::DateFormat::createDateTimeInstance(icu::DateFormat::kMedium, icu::DateFormat::kShort));
    return format.get();
}

}  // namespace

std::string UpdateSettingsTab::lastCheckText(const std::optional<Date>& date) {
    if (!date) return ShellTexts::notCheckedYet;
    icu::UnicodeString formatted;
    if (const icu::DateFormat* format = lastCheckFormat()) {
        // UDate counts milliseconds since 1970, hence the factor: 1.5 seconds become 1500.
        format->format(UDate(json::secondsSince1970(*date) * 1000.0), formatted);
    }
    std::string utf8;
    formatted.toUTF8String(utf8);
    return std::string(ShellTexts::lastCheckedPrefix) + utf8 + ".";
}

UpdateSettingsTab::UpdateSettingsTab(UpdateController& updates, QWidget* parent)
    : SettingsForm(parent),
      updates_(&updates),
      automatic_(new FormSwitch(text(ShellTexts::checkAutomatically),
                                text(ShellTexts::updatesCaption)
                                    .arg(QString::fromStdString(updates.updater().settings().domain)),
                                updates.updater().automaticallyChecksForUpdates(),
                                [this](bool on) {
                                    // The switch can outlast the controller, so the pointer is
                                    // tested on each use.
                                    if (updates_) updates_->updater().setAutomaticallyChecksForUpdates(on);
                                },
                                text(ShellTexts::checkAutomaticallyHelp))),
      checkNow_(new QPushButton(text(ShellTexts::checkNow))),
      spinner_(new ProgressSpinner),
      lastCheck_(new FormCaption({})) {
    checkNow_->setToolTip(text(ShellTexts::checkNowHelp));
    auto* now = new QWidget;
    auto* column = new QVBoxLayout(now);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(checkNow_);
    row->addWidget(spinner_);
    row->addStretch(1);
    column->addLayout(row);
    column->addWidget(lastCheck_);

    auto* section = new FormSection(text(ShellTexts::updates));
    section->addRow(automatic_);
    section->addRow(now);
    addSection(section);

    connect(checkNow_, &QPushButton::clicked, this, [this] {
        if (updates_) updates_->checkForUpdates();
    });
    // The signal carries a bool that `showState` does not take; Qt drops it, and the state is read
    // from the controller instead.
    connect(&updates, &UpdateController::canCheckChanged, this, &UpdateSettingsTab::showState);
    connect(&updates.updater(), &Updater::lastUpdateCheckDateChanged, this, &UpdateSettingsTab::showState);
    // The signals report only later changes, so the first state has to be read here.
    showState();
}

void UpdateSettingsTab::showEvent(QShowEvent* event) {
    SettingsForm::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window
    // returns. Only a show by the application itself reads the state again.
    if (!event->spontaneous()) showState();
}

void UpdateSettingsTab::showState() {
    if (!updates_) return;
    const bool canCheck = updates_->canCheck();
    checkNow_->setEnabled(canCheck);
    // The spinner runs exactly while the button is disabled.
    spinner_->setActive(!canCheck);
    // Read back from the updater rather than remembered: if storing a flip of the switch failed,
    // this puts it back to the value in force.
    automatic_->row()->setOn(updates_->updater().automaticallyChecksForUpdates());
    lastCheck_->setText(QString::fromStdString(lastCheckText(updates_->updater().lastUpdateCheckDate())));
}

}  // namespace quillaro
