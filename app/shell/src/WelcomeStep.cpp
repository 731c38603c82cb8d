/*
 * Shows the welcome step: icon, header and a card whose words light up one after another.
 * WelcomeStep counts the words on the timeline and tells the card how many are spoken; the card
 * rebuilds its text document with a colour for each word and paints it. Each showing starts from
 * zero under a new run number, and callbacks from an earlier run end when they see that theirs is
 * old.
 */
#include "quillaro/shell/WelcomeStep.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

#include <cmath>

#include "quillaro/engine/Timeline.h"
#include "quillaro/kit/KitFonts.h"
#include "quillaro/kit/KitPaint.h"
#include "quillaro/shell/OnboardingRules.h"
#include "quillaro/shell/OnboardingTexts.h"
#include "quillaro/shell/StepHeader.h"

namespace quillaro {

namespace {

constexpr int padding = 18;
constexpr double lineSpacing = 5;
constexpr double radius = 14;

QColor toneColour(WelcomeWords::Tone tone) {
    switch (tone) {
        case WelcomeWords::Tone::reading: return QColor::fromRgbF(1.0, 0.78, 0.36);
        case WelcomeWords::Tone::read: return QColor::fromRgbF(0.42, 0.32, 0.19);
        case WelcomeWords::Tone::ahead: break;
    }
    // Words still ahead are translucent white, which looks grey on the card's black.
    return QColor::fromRgbF(1, 1, 1, 0.34);
}

QIcon applicationIcon() {
    const QIcon icon = QApplication::windowIcon();
    return icon.isNull() ? QIcon(QStringLiteral(":/quillaro/com.tovanely.Quillaro.svg")) : icon;
}

}  // namespace

WelcomeCard::WelcomeCard(QStringList words, QWidget* parent) : QWidget(parent), words_(std::move(words)) {
    const QFont font = KitFonts::system(17, QFont::Medium);
    setFont(font);
    document_.setDefaultFont(font);
    document_.setDocumentMargin(0);
    // The words are painted rather than held in a label, so assistive tools learn them from this
    // name.
    setAccessibleName(words_.join(QLatin1Char(' ')));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Without this flag layouts would ignore `heightForWidth`, and the card would not grow when
    // its text wraps.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    layOut();
}

void WelcomeCard::setSpoken(int spoken) {
    if (spoken == spoken_) return;
    spoken_ = spoken;
    // The colours are stored in the document's text, so a new count means building it again.
    layOut();
    update();
}

QColor WelcomeCard::wordColour(int position) const { return toneColour(WelcomeWords::tone(position, spoken_)); }

void WelcomeCard::layOut() const {
    document_.clear();
    QTextCursor cursor(&document_);
    QTextBlockFormat block;
    // This adds the distance between lines to their natural height instead of replacing it.
    block.setLineHeight(lineSpacing, QTextBlockFormat::LineDistanceHeight);
    cursor.setBlockFormat(block);
    for (int i = 0; i < words_.size(); ++i) {
        QTextCharFormat format;
        format.setForeground(wordColour(i));
        // A space takes the colour of the word after it, and none goes before the first word.
        if (i > 0) cursor.insertText(QStringLiteral(" "), format);
        cursor.insertText(words_[i], format);
    }
}

int WelcomeCard::heightForWidth(int width) const {
    // Padding is taken off both sides: a width of 480 leaves 444 for text, and a text height of
    // 100.2 gives 101 + 36 = 137. The minimum of 1 matters because a negative width would turn
    // wrapping off.
    document_.setTextWidth(std::max(1, width - 2 * padding));
    return int(std::ceil(document_.size().height())) + 2 * padding;
}

QSize WelcomeCard::sizeHint() const { return {480, heightForWidth(480)}; }

void WelcomeCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    KitPaint::roundedFill(p, rect(), radius, Qt::black);
    // Set again because `heightForWidth` shares this document and may last have been asked about
    // another width.
    document_.setTextWidth(std::max(1, width() - 2 * padding));
    p.translate(padding, padding);
    document_.documentLayout()->draw(&p, {});
}

WelcomeStep::WelcomeStep(QStringList words, std::shared_ptr<Timeline> timeline, QWidget* parent)
    : QWidget(parent),
      timeline_(std::move(timeline)),
      header_(new StepHeader(QString::fromUtf8(OnboardingTexts::welcomeTitle), QString::fromUtf8(OnboardingTexts::welcomeDetail))),
      card_(new WelcomeCard(std::move(words))) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    auto* icon = new QLabel;
    icon->setPixmap(applicationIcon().pixmap(64, 64));
    icon->setFixedSize(64, 64);
    column->addWidget(icon, 0, Qt::AlignLeft);
    column->addWidget(header_);
    column->addWidget(card_);
}

void WelcomeStep::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    card_->setSpoken(0);
    // A new number outdates callbacks still waiting from an earlier showing, so two runs never
    // light words together.
    const std::uint64_t run = ++run_;
    // The timeline may call after the step is deleted, hence the guarded pointer.
    timeline_->after(firstWait, [self = QPointer<WelcomeStep>(this), run] {
        if (self) self->light(run);
    });
}

void WelcomeStep::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    ++run_;  // the lighting ends with the step's showing
}

// Lights one word and arms the next call. With three words the count goes 1, 2, 3, and the fourth
// call returns without arming another.
void WelcomeStep::light(std::uint64_t run) {
    if (run != run_ || card_->spoken() >= card_->words().size()) return;
    card_->setSpoken(card_->spoken() + 1);
    timeline_->after(wordWait, [self = QPointer<WelcomeStep>(this), run] {
        if (self) self->light(run);
    });
}

}  // namespace quillaro
