/*
 * Builds the settings page for phones: the paired ones, what happens to original files, and
 * pairing a new one. Link signals lead to showPeers(), which rebuilds the paired rows, and a
 * settings signal leads to showSetting(), which moves the switch. The user's choices go back
 * through callbacks that check their pointer first. The pairing section follows the link by
 * itself.
 */
#include "quillaro/phone/PhoneSettingsTab.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>

#include "quillaro/display/CuelineSettings.h"
#include "quillaro/kit/FormSection.h"
#include "quillaro/kit/KitFonts.h"
#include "quillaro/kit/KitLabel.h"
#include "quillaro/kit/OverlayRow.h"
#include "quillaro/library/PhoneOriginals.h"
#include "quillaro/phone/PhoneLink.h"
#include "quillaro/phone/PhonePairingSection.h"
#include "quillaro/phone/PhoneTexts.h"
#include "PhoneQtText.h"

namespace quillaro {

using phone_detail::qText;

// Connected is tested before nearby, so a phone that is both reads as connected. Phones are
// matched by id, so two with the same name stay apart.
std::string phoneStateText(const PairedPeer& phone, const std::optional<PairedPeer>& connected, bool isNearby) {
    if (connected && connected->id == phone.id) return std::string(phoneText::connected);
    if (isNearby) return std::string(phoneText::nearby);
    return std::string(phoneText::notNearby);
}

std::string originalsExplanation() {
    // The folder name comes from PhoneOriginals, so the explanation follows if that constant
    // changes.
    return std::string(phoneText::originalsBefore) + std::string(PhoneOriginals::folderName) +
           std::string(phoneText::originalsAfter);
}

PhoneSettingsTab::PhoneSettingsTab(PhoneLink& phone, CuelineSettings& settings, QWidget* parent)
    : SettingsForm(parent),
      phone_(&phone),
      settings_(&settings),
      paired_(new FormSection(qText(phoneText::pairedPhones))),
      originals_(new SwitchRow(qText(phoneText::deleteOriginals), settings.deletePhoneOriginals(), [this](bool on) {
          if (settings_) settings_->setDeletePhoneOriginals(on);
      })),
      pairing_(new PhonePairingSection(phone, qText(phoneText::pairPhone))) {
    addSection(paired_);
    auto* files = new FormSection(qText(phoneText::originalFiles));
    files->addRow(originals_);
    files->setFooter(QString::fromStdString(originalsExplanation()));
    addSection(files);
    pairing_->setFooter(qText(phoneText::pairHint));
    addSection(pairing_);

    connect(&phone, &PhoneLink::peersChanged, this, &PhoneSettingsTab::showPeers);
    connect(&phone, &PhoneLink::connectedPeerChanged, this, &PhoneSettingsTab::showPeers);
    connect(&phone, &PhoneLink::nearbyChanged, this, &PhoneSettingsTab::showPeers);
    connect(&settings, &CuelineSettings::deletePhoneOriginalsChanged, this, &PhoneSettingsTab::showSetting);
    // Fills the list at once; the signals connected above cover only later changes.
    showPeers();
}

void PhoneSettingsTab::showEvent(QShowEvent* event) {
    SettingsForm::showEvent(event);
    // The link is started when the tab is shown, not when it is built, and start() is called again
    // at each showing.
    if (phone_) phone_->start();
}

void PhoneSettingsTab::showSetting() {
    if (settings_) originals_->setOn(settings_->deletePhoneOriginals());
}

void PhoneSettingsTab::showPeers() {
    if (!phone_) return;
    // Only rows recorded in pairedRows_ are removed, so each row has to be added through the
    // helper below. A row added directly would survive and show up beside its replacement.
    for (QWidget* row : pairedRows_) paired_->removeRow(row);
    pairedRows_.clear();
    const auto add = [this](QWidget* row) {
        pairedRows_.push_back(row);
        paired_->addRow(row);
    };
    // An empty list gets one explanatory row, tracked like the others so that the next rebuild
    // removes it.
    if (phone_->peers().all.empty())
        add(new KitLabel(qText(phoneText::nonePaired), KitFonts::system(13), AppPalette::secondary));
    for (const PairedPeer& peer : phone_->peers().all) {
        auto* trailing = new QWidget;
        auto* line = new QHBoxLayout(trailing);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        const auto state = phoneStateText(peer, phone_->connectedPeer(), phone_->isNearby(peer.id));
        line->addWidget(new KitLabel(QString::fromStdString(state), KitFonts::system(13), AppPalette::secondary), 0,
                        Qt::AlignVCenter);
        auto* forget = new QPushButton(qText(phoneText::forgetPhone));
        forget->setAutoDefault(false);
        // The id is copied because peer refers into the link's list, which may have changed by the
        // time the button is clicked.
        const Uuid id = peer.id;
        connect(forget, &QPushButton::clicked, this, [this, id] {
            if (phone_) phone_->forget(id);
        });
        line->addWidget(forget, 0, Qt::AlignVCenter);
        add(new LabeledRow(QString::fromStdString(peer.name), trailing));
    }
}

}  // namespace quillaro
