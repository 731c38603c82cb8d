/*
 * Shows a titled header over content that fades in and out as the section opens and closes. A
 * click only runs the toggle callback given by the owner; the open state and the motions change
 * through setOpen. From there one motion turns the header's chevron and the other drives
 * showProgress, which sets the content's opacity and visibility.
 */
#include "quillaro/kit/CollapsibleSection.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QVBoxLayout>

#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/IconTable.h"
#include "quillaro/kit/KitFonts.h"
#include "quillaro/kit/KitPaint.h"
#include "quillaro/kit/KitTexts.h"

namespace quillaro {

SectionHeader::SectionHeader(const QString& title, std::function<void()> toggle, QWidget* parent)
    : KitButton(std::move(toggle), parent), title_(title) {
    setCheckable(true);
    setAccessibleName(title);
    setFixedHeight(CollapsibleSection::headerHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SectionHeader::setTurn(double turn) {
    turn_ = turn;
    update();
}

QSize SectionHeader::sizeHint() const {
    // Left margin, chevron, gap, title and right margin, so a title 100 wide asks for 140.
    // paintEvent places its parts by the same numbers, and the two must change together.
    return {10 + 12 + 8 + KitPaint::textWidth(KitFonts::system(13, QFont::DemiBold), title_) + 10,
            CollapsibleSection::headerHeight};
}

void SectionHeader::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    KitPaint::roundedFill(p, rect(), 8, KitPaint::faded(AppPalette::fill.resolved(), hoverMotion().value()));
    const QRectF chevron(10, 0, 12, height());
    // A turn of 0 leaves the chevron pointing right, 0.5 tilts it by 45 degrees and 1 by the full
    // 90.
    IconTable::paint(p, chevron, Symbol("chevron.right"), IconTable::pixelsFor(10), AppPalette::faint.resolved(),
                     90 * turn_);
    p.setFont(KitFonts::system(13, QFont::DemiBold));
    p.setPen(AppPalette::ink.resolved());
    const QRect text(10 + 12 + 8, 0, width() - 10 - 12 - 8 - 10, height());
    p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
               p.fontMetrics().elidedText(title_, Qt::ElideRight, text.width()));
}

CollapsibleSection::CollapsibleSection(const QString& title, bool isOpen, std::function<void()> toggle, QWidget* parent)
    : QWidget(parent),
      title_(title),
      open_(isOpen),
      header_(new SectionHeader(title, std::move(toggle), this)),
      content_(new QWidget(this)),
      contentLayout_(new QVBoxLayout(content_)),
      fade_(new QGraphicsOpacityEffect(content_)),
      turn_(this, isOpen ? 1 : 0),
      reveal_(this, isOpen ? 1 : 0) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 1);  // the separator's line
    column->setSpacing(0);
    column->addWidget(header_);
    column->addWidget(content_);
    contentLayout_->setContentsMargins(30, 2, 10, 12);
    contentLayout_->setSpacing(10);
    content_->setGraphicsEffect(fade_);
    connect(&turn_, &MotionValue::valueChanged, header_, &SectionHeader::setTurn);
    connect(&reveal_, &MotionValue::valueChanged, this, &CollapsibleSection::showProgress);
    // The starting values are handed over directly, so a section created open is complete at once,
    // with no animation.
    header_->setTurn(turn_.value());
    header_->setChecked(open_);
    header_->setToolTip(KitTexts::sectionHelp(title_, open_));
    showProgress(reveal_.value());
}

void CollapsibleSection::setOpen(bool open) {
    if (open == open_) return;
    // Set before the motions start, because showProgress reads it on each step to decide whether
    // the content stays visible.
    open_ = open;
    header_->setChecked(open);
    header_->setToolTip(KitTexts::sectionHelp(title_, open));
    if (open) content_->show();
    turn_.set(open ? 1 : 0);
    reveal_.set(open ? 1 : 0);
}

// While closing, open_ is already false and the content stays until reveal reaches 0. While
// opening, open_ keeps it visible even at a reveal of 0.
void CollapsibleSection::showProgress(double reveal) {
    fade_->setOpacity(reveal);
    fade_->setEnabled(reveal < 1);  // no offscreen pass for an open section at rest
    // A closed section keeps only its header and separator, once the fade is over.
    content_->setVisible(open_ || reveal > 0);
}

void CollapsibleSection::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(QRectF(0, height() - 1, width(), 1), AppPalette::hairline.resolved());
}

}  // namespace quillaro
