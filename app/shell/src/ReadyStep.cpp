/*
 * Lays out the last onboarding step, with its hints and the analytics consent box. The box and the
 * Analytics object are kept alike in both directions: a toggle writes the consent, and a client
 * start or stop, or showing the step, reads it back.
 */
#include "quillaro/shell/ReadyStep.h"

#include <QCheckBox>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "quillaro/kit/Hairline.h"
#include "quillaro/shell/ConsentBox.h"
#include "quillaro/shell/Analytics.h"
#include "quillaro/shell/Ledger.h"
#include "quillaro/shell/OnboardingTexts.h"
#include "quillaro/shell/StepHeader.h"

namespace quillaro {

ReadyStep::ReadyStep(Analytics& analytics, QWidget* parent)
    : QWidget(parent), analytics_(&analytics), consent_(new ConsentBox(QString::fromUtf8(OnboardingTexts::sendAnalytics))) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);
    column->addWidget(new StepHeader(QString::fromUtf8(OnboardingTexts::readyTitle), QString::fromUtf8(OnboardingTexts::readyDetail)));
    auto* hints = new QVBoxLayout;
    hints->setSpacing(12);
    for (const char* text : OnboardingTexts::readyHints) hints->addWidget(Ledger::hint(text));
    column->addLayout(hints);
    column->addWidget(new Hairline);

    column->addLayout(consent_->withCaption(OnboardingTexts::sendAnalyticsCaption));
    // Filled before the toggle is connected, so building the step writes no consent.
    showConsent();

    // The consent writes, and starts or stops the client, only when it really changes.
    connect(consent_, &QCheckBox::toggled, this, [this](bool on) {
        if (analytics_) analytics_->setSendsAnalytics(on);
    });
    connect(&analytics, &Analytics::isRunningChanged, this, &ReadyStep::showConsent);
}

void ReadyStep::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    showConsent();
}

void ReadyStep::showConsent() {
    if (!analytics_) return;
    // setChecked would emit toggled and write the value just read back into Analytics. The blocker
    // holds only until this method returns, so the user's own clicks still get through.
    const QSignalBlocker quiet(consent_);
    consent_->setChecked(analytics_->sendsAnalytics());
}

}  // namespace quillaro
