/*
 * Lays the prompt canvas over the whole widget and floats three pieces above it: a hint at the
 * top, a pill that appears once the cursor reaches the last word, and a self-view card in the top
 * right corner. The session and take signals lead to follow(), which sets texts and visibility
 * from the current state and then calls place(); resizing and showing call place() directly. The
 * stage has no layout for these pieces, so place() is where they get their positions and stacking
 * order. Keyboard focus given to the stage goes on to the canvas.
 */
#include "quillaro/display/ReadingStage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QShortcut>
#include <QToolButton>

#include "quillaro/display/CuelineCanvas.h"
#include "quillaro/display/DisplayTexts.h"
#include "quillaro/display/TakeStatus.h"
#include "quillaro/engine/CuelineSession.h"
#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/FocusRing.h"
#include "quillaro/kit/IconTable.h"
#include "quillaro/kit/KitFonts.h"

namespace quillaro {

namespace {

// The end-of-script pill: a capsule of white at 8 %.
class Pill : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // The corner radius is half the height, so the ends stay half circles whatever size the labels
    // give the pill.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, int(0.08 * 255)));
        p.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    }
};

// The self-view: a black 224 x 126 card with a rounded white hairline; the camera picture and
// the recording badge are laid over it by their own pieces.
class SelfViewCard : public QWidget {
public:
    explicit SelfViewCard(std::function<void()> hide, QWidget* parent) : QWidget(parent) {
        setFixedSize(224, 126);
        setAccessibleName(DisplayTexts::selfViewName());
        hide_ = new QToolButton(this);
        hide_->setAutoRaise(true);
        hide_->setToolTip(DisplayTexts::hideSelfViewHelp());
        hide_->setAccessibleName(DisplayTexts::hideSelfView());
        hide_->setIcon(QIcon(IconTable::pixmap(Symbol("xmark"), 10, Qt::white, devicePixelRatioF())));
        hide_->setStyleSheet(QStringLiteral("QToolButton{background:rgba(0,0,0,128);border-radius:12px;border:none}"));
        hide_->setFixedSize(24, 24);
        // With the fixed width of 224 the button lands at x = 192, which leaves 8 to the right
        // edge and 8 above.
        hide_->move(width() - 8 - 24, 8);
        hide_->hide();
        // Inside the lambda `hide` is the captured callback, not QWidget::hide(); if it is empty,
        // a click does nothing.
        connect(hide_, &QToolButton::clicked, this, [hide] { if (hide) hide(); });
    }

protected:
    // The button is a child of the card, so moving the pointer onto it does not count as leaving
    // the card and it stays up to be clicked.
    void enterEvent(QEnterEvent*) override { hide_->show(); }
    void leaveEvent(QEvent*) override { hide_->hide(); }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath card;
        // The inset of half a unit keeps the 1-wide outline wholly inside the widget; on the bare
        // rectangle its outer half would be clipped.
        card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
        p.fillPath(card, Qt::black);
        p.setPen(QPen(QColor(255, 255, 255, int(0.12 * 255)), 1));
        p.drawPath(card);
    }

private:
    QToolButton* hide_;
};

}  // namespace

ReadingStage::ReadingStage(CuelineSession& session, CuelineSettings& settings, TakeStatus& take,
                           std::shared_ptr<Timeline> timeline, Actions actions, QWidget* parent)
    : QWidget(parent), session_(session), take_(take) {
    setObjectName(QStringLiteral("readingStage"));
    canvas_ = new CuelineCanvas(session, settings, take, std::move(timeline), CuelineCanvas::Options{true, 10, 26}, this);
    // The canvas holds the keyboard; the page under the stage gets none of it.
    setFocusProxy(canvas_);
    canvas_->setFocusPolicy(Qt::StrongFocus);
    FocusRing::exclude(*canvas_);

    hint_ = new QLabel(DisplayTexts::readingHint(), this);
    QFont hintFont = KitFonts::system(12);
    hintFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    hint_->setFont(hintFont);
    hint_->setStyleSheet(QStringLiteral("color: rgba(255,255,255,97); background: transparent;"));
    // Mouse events over the hint go through to the canvas beneath it.
    hint_->setAttribute(Qt::WA_TransparentForMouseEvents);

    endLine_ = new Pill(this);
    auto* row = new QHBoxLayout(endLine_);
    row->setContentsMargins(18, 10, 18, 10);
    row->setSpacing(10);
    auto* check = new QLabel(endLine_);
    check->setPixmap(IconTable::pixmap(Symbol("checkmark"), 14, AppPalette::green.colour(), devicePixelRatioF()));
    auto* whole = new QLabel(DisplayTexts::wholeScript(), endLine_);
    whole->setFont(KitFonts::system(15, QFont::DemiBold));
    whole->setStyleSheet(QStringLiteral("color: white;"));
    endText_ = new QLabel(endLine_);
    endText_->setFont(KitFonts::system(15));
    endText_->setStyleSheet(QStringLiteral("color: rgba(255,255,255,140);"));
    row->addWidget(check);
    row->addWidget(whole);
    row->addWidget(endText_);
    endLine_->hide();

    selfView_ = new SelfViewCard(std::move(actions.hidePreview), this);
    selfView_->hide();

    // Esc anywhere in the window while the stage shows; a host that binds Esc in the window
    // itself gives no stop, as two bindings of one key cancel each other.
    if (actions.stop) {
        auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
        esc->setContext(Qt::WindowShortcut);
        connect(esc, &QShortcut::activated, this, [stop = std::move(actions.stop)] { stop(); });
    }

    // The three signals can share one slot because follow() reads everything afresh and does not
    // care which of them fired.
    connect(&session, &CuelineSession::cursorChanged, this, &ReadingStage::follow);
    connect(&session, &CuelineSession::scriptChanged, this, &ReadingStage::follow);
    connect(&take, &TakeStatus::phaseChanged, this, &ReadingStage::follow);
    // No signal has come yet, so this first call fills the pill's text and sets what is visible.
    follow();
}

void ReadingStage::setShowsSelfView(bool shows) {
    selfView_->setVisible(shows);
    place();
}

// isHidden() tells only whether the card itself was hidden; isVisible() would also be false while
// the stage or its window is not on screen.
bool ReadingStage::showsSelfView() const { return !selfView_->isHidden(); }

// The end counts as reached when the cursor stands at the first token of the last word, not after
// it: if that word starts at token 40, a cursor of 39 gives false and 40 gives true. A script
// without words gives -1 and so is never at its end.
bool ReadingStage::endReached() const {
    const auto& words = session_.script().words();
    const int first = words.empty() ? -1 : words.back().tokenRange.lowerBound;
    return first >= 0 && session_.cursor() >= first;
}

void ReadingStage::follow() {
    endText_->setText(take_.isRecording() ? DisplayTexts::stopAndSaveWhenReady() : DisplayTexts::stopWhenReady());
    // The recording badge takes the top centre while a take records; the hint would run under it.
    hint_->setVisible(!take_.isRecording());
    endLine_->setVisible(endReached());
    // Comes after the new text is set, since place() sizes the pill to the words it now holds.
    place();
}

void ReadingStage::place() {
    canvas_->setGeometry(rect());
    hint_->adjustSize();
    hint_->move((width() - hint_->width()) / 2, 26);
    endLine_->adjustSize();
    // The 120 is the space left below the pill: in a stage 720 high, a pill 40 high starts at 560.
    endLine_->move((width() - endLine_->width()) / 2, height() - 120 - endLine_->height());
    selfView_->move(width() - 24 - selfView_->width(), 24);
    // The canvas fills the whole stage, so the pieces have to be raised over it. The self-view is
    // raised last and covers the others where they meet.
    hint_->raise();
    endLine_->raise();
    selfView_->raise();
}

void ReadingStage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

void ReadingStage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    place();
    canvas_->setFocus(Qt::OtherFocusReason);
}

}  // namespace quillaro
