/*
 * Shows the analytics consent as one switch and writes it back when the user flips it. The
 * Analytics object holds the truth: the switch is read from it again after a write, when the
 * client starts or stops, and when the tab is shown.
 */
#include "quillaro/shell/PrivacySettingsTab.h"

#include <QShowEvent>

#include "quillaro/kit/FormSection.h"
#include "quillaro/kit/OverlayRow.h"
#include "quillaro/shell/Analytics.h"
#include "quillaro/shell/ShellTexts.h"

namespace quillaro {

PrivacySettingsTab::PrivacySettingsTab(Analytics& analytics, QWidget* parent)
    : SettingsForm(parent),
      analytics_(&analytics),
      consent_(new FormSwitch(QString::fromUtf8(ShellTexts::sendAnalytics), QString::fromUtf8(ShellTexts::sendAnalyticsNote),
                              analytics.sendsAnalytics(), [this](bool on) {
                                  if (!analytics_) return;
                                  analytics_->setSendsAnalytics(on);
                                  // Read back at once, so the switch shows what was really stored
                                  // even if that differs from the click.
                                  showConsent();
                              })) {
    auto* section = new FormSection(QString::fromUtf8(ShellTexts::usage));
    section->addRow(consent_);
    section->setFooter(QString::fromUtf8(ShellTexts::privacyFooter));
    addSection(section);
    // The onboarding writes the same consent; the client's start or stop tells of it.
    connect(&analytics, &Analytics::isRunningChanged, this, &PrivacySettingsTab::showConsent);
}

void PrivacySettingsTab::showEvent(QShowEvent* event) {
    SettingsForm::showEvent(event);
    // Spontaneous show events come from the window system, such as a restored window, and need no
    // new reading.
    if (!event->spontaneous()) showConsent();
}

void PrivacySettingsTab::showConsent() {
    if (analytics_) consent_->row()->setOn(analytics_->sendsAnalytics());
}

}  // namespace quillaro
