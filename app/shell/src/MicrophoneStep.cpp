/*
 * Shows the microphone step of the onboarding: a header, a status card and a link to the sound
 * settings. The session holds the microphone's state, and MicrophoneCardLook turns it into the
 * symbol, texts and button that refresh() puts on screen. A refresh follows from construction,
 * from the session's signal and from each show of the step.
 */
#include "quillaro/shell/MicrophoneStep.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "quillaro/engine/CuelineSession.h"
#include "quillaro/kit/InkLinkButton.h"
#include "quillaro/kit/KitFonts.h"
#include "quillaro/kit/KitLabel.h"
#include "quillaro/kit/KitPaint.h"
#include "quillaro/kit/SymbolView.h"
#include "quillaro/shell/OnboardingRules.h"
#include "quillaro/shell/OnboardingTexts.h"
#include "quillaro/shell/StepHeader.h"

namespace quillaro {

namespace {

constexpr double title2Size = 17;

// The status card's rounded fill.
class Card : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The colour is resolved on each paint, so a repaint picks up a changed appearance.
        KitPaint::roundedFill(p, rect(), 12, AppPalette::fill.resolved());
    }
};

}  // namespace

// The child widgets start without a parent; adding them to the layouts gives them to the step or
// the card, which then delete them. The texts stay empty until refresh() at the end.
MicrophoneStep::MicrophoneStep(CuelineSession& session, SoundSettings soundSettings, QWidget* parent)
    : QWidget(parent),
      session_(&session),
      soundSettings_(std::move(soundSettings)),
      symbol_(new SymbolView(Symbol("mic"), AppPalette::secondary, IconTable::pixelsFor(title2Size))),
      title_(new KitLabel({}, KitFonts::system(KitFonts::calloutSize, QFont::Medium), AppPalette::ink, KitLabel::Lines::wrap)),
      detail_(new KitLabel({}, KitFonts::system(KitFonts::captionSize), AppPalette::secondary, KitLabel::Lines::wrap)),
      button_(new InkLinkButton({}, AppPalette::accent)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);
    column->addWidget(
        new StepHeader(QString::fromUtf8(OnboardingTexts::microphoneTitle), QString::fromUtf8(OnboardingTexts::microphoneDetail)));

    auto* card = new Card;
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(14, 14, 14, 14);
    row->setSpacing(12);
    row->addWidget(symbol_, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(title_);
    texts->addWidget(detail_);
    row->addLayout(texts, 1);
    column->addWidget(card);

    button_->setFont(KitFonts::system(13));
    button_->setAction([this] {
        // Calling an empty std::function throws, so the link does nothing when no way to open the
        // settings was supplied.
        if (soundSettings_.open) soundSettings_.open();
    });
    column->addWidget(button_, 0, Qt::AlignLeft);
    connect(&session, &CuelineSession::microphoneChanged, this, &MicrophoneStep::refresh);
    refresh();
}

void MicrophoneStep::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A change made in the desktop's settings while the step was away.
    if (session_) session_->refreshMicrophoneAccess();
    refresh();
}

void MicrophoneStep::refresh() {
    // After the session is gone the card keeps its last look.
    if (!session_) return;
    // Both a missing function and one that answers false mean that the settings cannot be opened;
    // the look is told so and decides on the button.
    const bool canOpen = soundSettings_.canOpen && soundSettings_.canOpen();
    const MicrophoneCardLook look = MicrophoneCardLook::of(session_->microphone(), canOpen);
    // Green is the one tint with its own colour here; any other is drawn in the secondary colour.
    if (look.tint == MicrophoneCardLook::Tint::green) {
        symbol_->setSymbol(look.symbol, AppPalette::green);
    } else {
        symbol_->setSymbol(look.symbol, AppPalette::secondary);
    }
    title_->setText(look.title);
    detail_->setText(look.detail);
    // A look without a button hides the link and clears its text, so no earlier wording remains
    // for the next time it appears.
    button_->setVisible(look.button.has_value());
    button_->setText(look.button.value_or(QString()));
    // The new wording may need another width, so the layout is told to ask for the size again.
    button_->updateGeometry();
}

}  // namespace quillaro
