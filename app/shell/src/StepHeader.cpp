/*
 * Stacks a large wrapping serif title over a smaller secondary detail, without margins, so the
 * layout around it sets the inset.
 */
#include "quillaro/shell/StepHeader.h"

#include <QVBoxLayout>

#include "quillaro/kit/KitFonts.h"
#include "quillaro/kit/KitLabel.h"

namespace quillaro {

namespace {

QFont titleFont() {
    QFont font = KitFonts::serif(32, QFont::DemiBold);
    // The spacing is absolute, in pixels rather than a percentage, so changing the font size above
    // does not scale it.
    font.setLetterSpacing(QFont::AbsoluteSpacing, -0.3);
    return font;
}

}  // namespace

StepHeader::StepHeader(const QString& title, const QString& detail, QWidget* parent)
    : QWidget(parent),
      title_(new KitLabel(title, titleFont(), AppPalette::ink, KitLabel::Lines::wrap)),
      detail_(new KitLabel(detail, KitFonts::system(KitFonts::calloutSize), AppPalette::secondary, KitLabel::Lines::wrap)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(title_);
    column->addWidget(detail_);
}

}  // namespace quillaro
