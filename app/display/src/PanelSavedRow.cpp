/*
 * Builds a row whose title stands at the left and whose link button stands at the right, with a
 * checkmark painted by hand into the margin kept free before the title. Also holds a one-line
 * label that shrinks its text to the width it is given and elides it once shrinking is no longer
 * enough. The label works its size out afresh on each paint, so a resize needs no extra
 * bookkeeping.
 */
#include "quillaro/display/PanelSavedRow.h"

#include <QHBoxLayout>
#include <QPainter>

#include <cmath>

#include "quillaro/display/DisplayTexts.h"
#include "quillaro/display/PanelButton.h"
#include "quillaro/display/PanelRules.h"
#include "quillaro/kit/IconTable.h"
#include "quillaro/kit/InkLinkButton.h"
#include "quillaro/kit/KitFonts.h"
#include "quillaro/kit/KitLabel.h"
#include "quillaro/kit/KitPaint.h"

namespace quillaro {

namespace {

// Side of the checkmark's square. The row's left margin is derived from it, 14 + 8 = 22, so the
// title moves along when this changes.
constexpr int check = 14;

}  // namespace

PanelSavedRow::PanelSavedRow(const PanelPalette& palette, std::function<void()> reveal, QWidget* parent)
    : QWidget(parent), palette_(palette),
      title_(new KitLabel(DisplayTexts::takeSaved(), KitFonts::system(12.5, QFont::DemiBold), steady(palette.text))),
      link_(new InkLinkButton(DisplayTexts::showLastRecording(), AppPalette::accent, std::move(reveal))) {
    link_->setFont(KitFonts::system(12.5, QFont::DemiBold));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(check + 8, 0, 0, 0);  // the checkmark is painted in this room
    row->setSpacing(8);
    row->addWidget(title_);
    row->addStretch(1);
    row->addWidget(link_);
}

void PanelSavedRow::setRecording(const std::filesystem::path& recording) {
    // Only the file name reaches the tooltip; the folder is dropped.
    link_->setToolTip(QString::fromStdString(recording.filename().string()));
}

void PanelSavedRow::setPalette(const PanelPalette& palette) {
    palette_ = palette;
    title_->setColour(steady(palette.text));
    update();
}

void PanelSavedRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    IconTable::paint(p, QRectF(0, (height() - check) / 2.0, check, check), Symbol("checkmark"), check, palette_.ready);
}

FittingLabel::FittingLabel(const QString& text, double size, const QColor& colour, QWidget* parent)
    : QWidget(parent), text_(text), size_(size), colour_(colour) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void FittingLabel::setColour(const QColor& colour) {
    colour_ = colour;
    update();
}

// Returns the wanted size unrounded when the text fits. Otherwise a fitted 10.4 is tried as 10,
// then 9, and so on until the text fits or the rounded floor is reached.
double FittingLabel::shownSize() const {
    const double fitted = PanelRules::fittedSize(size_, KitPaint::textWidth(KitFonts::system(size_), text_), width());
    if (fitted == size_) return size_;
    // Fonts come in whole pixels, and the nearest one may be a little too wide again: the largest
    // whole size at most that near one whose text fits, down to the floor's.
    const double floor = std::round(size_ * PanelRules::minimumTextScale);
    double whole = std::round(fitted);
    while (whole > floor && KitPaint::textWidth(KitFonts::system(whole), text_) > width()) --whole;
    return whole;
}

// Measured at the full size, not the shown one, so the hint doesn't depend on the current width.
QSize FittingLabel::sizeHint() const {
    return {KitPaint::textWidth(KitFonts::system(size_), text_), QFontMetrics(KitFonts::system(size_)).height()};
}

// Zero width lets a layout squeeze the label below its text, which is what makes it shrink; the
// height stays that of the full size.
QSize FittingLabel::minimumSizeHint() const { return {0, sizeHint().height()}; }

void FittingLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QFont font = KitFonts::system(shownSize());
    p.setFont(font);
    p.setPen(colour_);
    p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               p.fontMetrics().elidedText(text_, Qt::ElideRight, width()));
}

}  // namespace quillaro
