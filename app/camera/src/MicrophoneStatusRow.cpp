/*
 * Shows the microphone's access as a symbol, a line of text, an optional button and a hint, and
 * acts on the button. MicrophoneStatus::of turns the access value into plain display data, and
 * refresh copies that data into the widgets. The session's microphoneChanged signal runs refresh
 * again, so the row doesn't change its own look after a click but waits for the session to report.
 */
#include "quillaro/camera/MicrophoneStatusRow.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "quillaro/camera/CameraTexts.h"
#include "quillaro/engine/CuelineSession.h"
#include "quillaro/engine/MicrophonePermission.h"
#include "quillaro/kit/KitFonts.h"
#include "quillaro/kit/KitLabel.h"
#include "quillaro/kit/SymbolView.h"

namespace quillaro {

// The summary is passed on as the help in each case, while grantedText replaces only the visible
// text, and only when access is authorized. With grantedText "Ready" and access denied, the row
// still reads as the summary.
MicrophoneStatus MicrophoneStatus::of(MicrophoneAccess access, const std::optional<QString>& grantedText,
                                      bool canOpenSettings) {
    const QString summary = QString::fromStdString(quillaro::summary(access, CaptureKind::microphone));
    const MicrophoneRemedy remedy = quillaro::remedy(access);
    std::optional<QString> button;
    // A remedy without a title gives no button. The remedy that opens the settings also needs
    // canOpenSettings, so no button is offered that would have nowhere to go.
    if (const auto t = title(remedy); t && (remedy != MicrophoneRemedy::openSettings || canOpenSettings)) {
        button = QString::fromStdString(*t);
    }
    const bool authorized = access == MicrophoneAccess::authorized;
    const QString text = authorized && grantedText ? *grantedText : summary;
    switch (access) {
        case MicrophoneAccess::notDetermined:
            return {Symbol("questionmark.circle"), Tint::secondary, text, summary, button, false};
        case MicrophoneAccess::authorized:
            return {Symbol("checkmark.circle.fill"), Tint::green, text, summary, button, false};
        case MicrophoneAccess::denied:
            // Of the four states only this one turns the hint on; restricted shares the symbol and
            // tint but goes without it.
            return {Symbol("exclamationmark.triangle.fill"), Tint::orange, text, summary, button, true};
        case MicrophoneAccess::restricted:
            break;
    }
    return {Symbol("exclamationmark.triangle.fill"), Tint::orange, text, summary, button, false};
}

SoundSettings SoundSettings::system() {
    // Hands over the functions themselves, not their results, so refresh asks canOpen anew each
    // time.
    return {MicrophonePermission::canOpenSettings, MicrophonePermission::openSettings};
}

MicrophoneStatusRow::MicrophoneStatusRow(CuelineSession& session, std::optional<QString> grantedText,
                                         SoundSettings soundSettings, QWidget* parent)
    : QWidget(parent),
      session_(&session),
      grantedText_(std::move(grantedText)),
      soundSettings_(std::move(soundSettings)),
      symbol_(new SymbolView(Symbol("questionmark.circle"), AppPalette::secondary, IconTable::pixelsFor(KitFonts::calloutSize))),
      text_(new KitLabel({}, KitFonts::system(KitFonts::calloutSize), AppPalette::ink, KitLabel::Lines::wrap)),
      button_(new QPushButton),
      hint_(new KitLabel(CameraTexts::deniedHint, KitFonts::system(KitFonts::captionSize), AppPalette::secondary,
                         KitLabel::Lines::wrap)) {
    // The child widgets were made without a parent. Adding them to layouts installed on this row
    // makes the row their parent, and so their owner.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(symbol_, 0, Qt::AlignVCenter);
    row->addWidget(text_, 1, Qt::AlignVCenter);
    column->addLayout(row);
    button_->setFont(KitFonts::system(KitFonts::calloutSize));
    button_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    column->addWidget(button_, 0, Qt::AlignLeft);
    column->addWidget(hint_);
    connect(button_, &QPushButton::clicked, this, &MicrophoneStatusRow::carryOut);
    connect(&session, &CuelineSession::microphoneChanged, this, &MicrophoneStatusRow::refresh);
    refresh();
}

void MicrophoneStatusRow::refresh() {
    if (!session_) return;
    // An unset canOpen counts as false; testing it first keeps an empty function from being
    // called.
    const bool canOpen = soundSettings_.canOpen && soundSettings_.canOpen();
    const MicrophoneStatus status = MicrophoneStatus::of(session_->microphone(), grantedText_, canOpen);
    switch (status.tint) {
        case MicrophoneStatus::Tint::secondary:
            symbol_->setSymbol(status.symbol, AppPalette::secondary);
            break;
        case MicrophoneStatus::Tint::green:
            symbol_->setSymbol(status.symbol, AppPalette::green);
            break;
        case MicrophoneStatus::Tint::orange:
            symbol_->setSymbol(status.symbol, AppPalette::orange);
            break;
    }
    symbol_->setHelp(status.help);
    text_->setText(status.text);
    button_->setVisible(status.button.has_value());
    // A hidden button also loses its text, so an old title can't reappear with it.
    button_->setText(status.button.value_or(QString()));
    hint_->setVisible(status.showsHint);
}

void MicrophoneStatusRow::carryOut() {
    if (!session_) return;
    // The state may have changed since the row was drawn.
    switch (session_->microphone()) {
        case MicrophoneAccess::denied:
        case MicrophoneAccess::restricted:
            if (soundSettings_.open) soundSettings_.open();
            break;
        case MicrophoneAccess::notDetermined:
            session_->requestMicrophoneAccess();
            break;
        // A click that arrives after access was granted does nothing.
        case MicrophoneAccess::authorized:
            break;
    }
}

}  // namespace quillaro
