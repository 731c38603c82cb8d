#pragma once

#include <QPointer>

#include <optional>
#include <string>

#include "quillaro/kit/SettingsForm.h"
#include "quillaro/platform/Json.h"

class QPushButton;

namespace quillaro {

class FormSwitch;
class ProgressSpinner;
class UpdateController;

// The Updates tab: the daily checks switch with where updates come from, "Check Now" with a
// small spinner while a check runs, and when the last check was made.
class UpdateSettingsTab : public SettingsForm {
    Q_OBJECT
public:
    explicit UpdateSettingsTab(UpdateController& updates, QWidget* parent = nullptr);

    FormSwitch* automatic() const { return automatic_; }
    QPushButton* checkNow() const { return checkNow_; }
    ProgressSpinner* spinner() const { return spinner_; }
    FormCaption* lastCheck() const { return lastCheck_; }

    // "Not checked yet.", or "Last checked " with the date in the user's locale's medium date and
    // short time styles, then ".".
    static std::string lastCheckText(const std::optional<Date>& date);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showState();

    QPointer<UpdateController> updates_;
    FormSwitch* automatic_;
    QPushButton* checkNow_;
    ProgressSpinner* spinner_;
    FormCaption* lastCheck_;
};

}  // namespace quillaro
