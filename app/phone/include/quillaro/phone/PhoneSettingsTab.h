#pragma once

#include <QPointer>
#include <QString>

#include <optional>
#include <string>
#include <vector>

#include "quillaro/kit/SettingsForm.h"
#include "quillaro/link/PairedPeers.h"

class QPushButton;

namespace quillaro {

class CuelineSettings;
class FormSection;
class PhoneLink;
class PhonePairingSection;
class SwitchRow;

// A paired phone's state as the tab shows it: "Connected" when it is the connected phone (even
// while the browser lists it), else "Nearby" when the browser lists it, else "Not nearby".
std::string phoneStateText(const PairedPeer& phone, const std::optional<PairedPeer>& connected, bool isNearby);
// The line under the originals switch, with the originals folder's name in typographic quotes.
std::string originalsExplanation();

// The settings window's iPhone tab: the paired iPhones with their state and "Forget This
// iPhone", the switch for the phone's original files, and the pairing section. Showing it starts
// the phone link, so phones are found even when none was paired at launch.
class PhoneSettingsTab : public SettingsForm {
    Q_OBJECT
public:
    PhoneSettingsTab(PhoneLink& phone, CuelineSettings& settings, QWidget* parent = nullptr);

    FormSection* pairedSection() const { return paired_; }
    SwitchRow* originals() const { return originals_; }
    PhonePairingSection* pairing() const { return pairing_; }
    // The rows of the paired phones now shown (the text alone when none is paired).
    const std::vector<QWidget*>& pairedRows() const { return pairedRows_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showPeers();
    void showSetting();

    QPointer<PhoneLink> phone_;
    QPointer<CuelineSettings> settings_;
    FormSection* paired_;
    SwitchRow* originals_;
    PhonePairingSection* pairing_;
    std::vector<QWidget*> pairedRows_;
};

}  // namespace quillaro
