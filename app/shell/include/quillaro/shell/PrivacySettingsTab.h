#pragma once

#include <QPointer>

#include "quillaro/kit/SettingsForm.h"

namespace quillaro {

class Analytics;
class FormSwitch;

// The Privacy tab: the consent to anonymous usage events. Turning it off stops the client at
// once; turning it on starts it again without a relaunch.
class PrivacySettingsTab : public SettingsForm {
    Q_OBJECT
public:
    explicit PrivacySettingsTab(Analytics& analytics, QWidget* parent = nullptr);

    FormSwitch* consent() const { return consent_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showConsent();

    QPointer<Analytics> analytics_;
    FormSwitch* consent_;
};

}  // namespace quillaro
