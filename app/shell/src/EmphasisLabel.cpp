/*
 * Shows text with emphasis by turning it into HTML and laying it out in a text document that wraps
 * to the widget's width. Measuring and painting share that one document, so both set its text
 * width before using it.
 */
#include "quillaro/shell/EmphasisLabel.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>

#include <cmath>

#include "quillaro/shell/OnboardingRules.h"

namespace quillaro {

EmphasisLabel::EmphasisLabel(std::string_view text, const QFont& font, DynamicColour colour, QWidget* parent)
    : QWidget(parent), colour_(colour) {
    setFont(font);
    document_.setDefaultFont(font);
    document_.setDocumentMargin(0);
    document_.setHtml(emphasisHtml(text));
    setAccessibleName(document_.toPlainText());
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Without this flag, layouts would not ask heightForWidth() and wrapped lines could be cut
    // off.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int EmphasisLabel::heightForWidth(int width) const {
    document_.setTextWidth(width);
    // Rounded up, so a height of 33.2 gives 34 and the last line fits.
    return int(std::ceil(document_.size().height()));
}

QSize EmphasisLabel::sizeHint() const {
    const int width = 400;
    return {width, heightForWidth(width)};
}

QSize EmphasisLabel::minimumSizeHint() const { return {40, heightForWidth(40)}; }

void EmphasisLabel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    document_.setTextWidth(width());
}

void EmphasisLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    document_.setTextWidth(width());
    QAbstractTextDocumentLayout::PaintContext context;
    // Resolved at each paint, so a repaint picks up the colour for the current appearance.
    context.palette.setColor(QPalette::Text, colour_.resolved());
    document_.documentLayout()->draw(&p, context);
}

}  // namespace quillaro
