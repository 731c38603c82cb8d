/*
 * Draws a speech model as a card that works like a radio button, with a mark, a title and a detail
 * line. A click writes the model to the settings, and the settings' signal repaints the card.
 * Whether it is chosen is worked out from the settings at each paint, so several cards on the same
 * settings need not know of one another. sizeHint() and paintEvent() use the same measures and
 * must be changed together.
 */
#include "quillaro/shell/ModelChoice.h"

#include <QPainter>
#include <QPainterPath>

#include "quillaro/display/CuelineSettings.h"
#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/IconTable.h"
#include "quillaro/kit/KitFonts.h"
#include "quillaro/kit/KitPaint.h"
#include "quillaro/shell/OnboardingTexts.h"

namespace quillaro {

namespace {

constexpr int padding = 12;
constexpr int gap = 12;
constexpr double radius = 12;
constexpr int markPixels = 16;

QFont titleFont() { return KitFonts::system(KitFonts::calloutSize, QFont::Medium); }
QFont detailFont() { return KitFonts::system(KitFonts::captionSize); }

}  // namespace

ModelChoice::ModelChoice(SpeechModel model, bool recommended, CuelineSettings& settings, QWidget* parent)
    : KitButton({}, parent), model_(model), recommended_(recommended), settings_(&settings) {
    setAction([this] {
        if (settings_) settings_->setModel(model_);
    });
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The text is set here and not passed to KitButton, because title() reads members that are not
    // yet initialised while the base is built.
    setText(title());
    setAccessibleName(title());
    setAccessibleDescription(detail());
    // Both the card that loses the choice and the one that gains it must redraw, so the signal is
    // not filtered by model. qOverload picks the update() without arguments.
    connect(&settings, &CuelineSettings::modelChanged, this, qOverload<>(&QWidget::update));
}

bool ModelChoice::isChosen() const { return settings_ && settings_->model() == model_; }

QString ModelChoice::title() const {
    // The namespace is needed because the member title() hides the free function of that name.
    QString text = QString::fromStdString(quillaro::title(model_));
    if (recommended_) text += QString::fromUtf8(OnboardingTexts::recommended);
    return text;
}

QString ModelChoice::detail() const { return QString::fromStdString(quillaro::detail(model_)); }

QSize ModelChoice::sizeHint() const {
    const int textHeight = QFontMetrics(titleFont()).height() + 2 + QFontMetrics(detailFont()).height();
    const int textWidth = std::max(KitPaint::textWidth(titleFont(), title()), KitPaint::textWidth(detailFont(), detail()));
    // With line heights of 18 and 14 the text is 18 + 2 + 14 = 34 high, so the card is 12 + 34 +
    // 12 = 58. A text 200 wide gives 12 + 16 + 12 + 200 + 12 = 252.
    return {padding + markPixels + gap + textWidth + padding, padding + std::max(markPixels, textHeight) + padding};
}

// The minimum width of 12 * 2 + 16 + 12 = 52 leaves out the text, which is shortened with an
// ellipsis when the card is narrow; the height does not shrink.
QSize ModelChoice::minimumSizeHint() const { return {padding * 2 + markPixels + gap, sizeHint().height()}; }

void ModelChoice::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool chosen = isChosen();
    const QColor accent = AppPalette::accent.resolved();
    const QColor secondary = AppPalette::secondary.resolved();
    // The half-pixel inset centres the one-pixel outline on the edge pixels: in a width of 100 it
    // runs from 0.5 to 99.5, so no part of it is cut off.
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(card, radius, radius);
    p.fillPath(shape, KitPaint::faded(chosen ? accent : secondary, chosen ? 0.1 : 0.06));
    p.setPen(QPen(KitPaint::faded(chosen ? accent : secondary, chosen ? 0.6 : 0.18), 1));
    p.drawPath(shape);

    // The mark is centred on the whole card, not on the title: at a height of 58 it starts at (58
    // - 16) / 2 = 21.
    const QRectF mark(padding, (height() - markPixels) / 2.0, markPixels, markPixels);
    if (chosen) {
        IconTable::paint(p, mark, Symbol("largecircle.fill.circle"), markPixels, accent);
    } else {
        IconTable::paint(p, mark, Symbol("circle"), markPixels, secondary);
    }
    const QFontMetrics titleMetrics(titleFont());
    const QFontMetrics detailMetrics(detailFont());
    const int textHeight = titleMetrics.height() + 2 + detailMetrics.height();
    const int left = padding + markPixels + gap;
    // At the hinted height of 58 this gives (58 - 34) / 2 = 12, the padding; extra height is
    // shared above and below.
    const int top = (height() - textHeight) / 2;
    // At the hinted width of 252 this leaves 252 - 40 - 12 = 200, just what the longer line needs.
    const int textWidth = width() - left - padding;
    p.setFont(titleFont());
    p.setPen(AppPalette::ink.resolved());
    p.drawText(QRect(left, top, textWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
               titleMetrics.elidedText(title(), Qt::ElideRight, textWidth));
    p.setFont(detailFont());
    p.setPen(secondary);
    p.drawText(QRect(left, top + titleMetrics.height() + 2, textWidth, detailMetrics.height()),
               Qt::AlignLeft | Qt::AlignVCenter, detailMetrics.elidedText(detail(), Qt::ElideRight, textWidth));
}

}  // namespace quillaro
