#include "quillaro/kit/KitLabel.h"

#include <QEvent>
#include <QPainter>

#include "quillaro/kit/KitPaint.h"

namespace quillaro {

KitLabel::KitLabel(const QString& text, const QFont& font, DynamicColour colour, Lines lines, QWidget* parent)
    : QWidget(parent), text_(text), colour_(colour), lines_(lines) {
    setFont(font);
    setAccessibleName(text);
    QSizePolicy policy(lines == Lines::wrap                            ? QSizePolicy::Expanding
                       : lines == Lines::cut || lines == Lines::cutMiddle ? QSizePolicy::Preferred
                                                                          : QSizePolicy::Minimum,
                       QSizePolicy::Fixed);
    policy.setHeightForWidth(lines == Lines::wrap);
    setSizePolicy(policy);
}

void KitLabel::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    textWidth_.reset();
    setAccessibleName(text);
    fitWrappedHeight();
    updateGeometry();
    update();
}

void KitLabel::setColour(DynamicColour colour) {
    colour_ = colour;
    update();
}

void KitLabel::setTextFont(const QFont& font) {
    setFont(font);
    fitWrappedHeight();
    updateGeometry();
    update();
}

int KitLabel::textWidth() const {
    if (!textWidth_) textWidth_ = KitPaint::textWidth(font(), text_);
    return *textWidth_;
}

QSize KitLabel::sizeHint() const {
    const QFontMetrics m(font());
    return {textWidth(), m.height()};
}

QSize KitLabel::minimumSizeHint() const {
    const QFontMetrics m(font());
    switch (lines_) {
        case Lines::one:
            return sizeHint();
        case Lines::cut:  // gives way by cutting its end (or middle)
        case Lines::cutMiddle:
            return {std::min(textWidth(), m.averageCharWidth() * 3), m.height()};
        case Lines::wrap:  // gives way by wrapping
            break;
    }
    return {0, m.height()};
}

int KitLabel::heightForWidth(int width) const {
    const QFontMetrics m(font());
    return m.boundingRect(QRect(0, 0, std::max(1, width), 100000), Qt::TextWordWrap, text_).height();
}

void KitLabel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitWrappedHeight();
}

void KitLabel::fitWrappedHeight() {
    // Layouts nested in sections take a wrapped text's height from its minimum; keep that at the
    // height its lines need at this width, as the width or the text changes (a label not yet
    // given a width waits for it).
    if (lines_ != Lines::wrap || !testAttribute(Qt::WA_Resized)) return;
    const int needed = heightForWidth(width());
    if (needed != minimumHeight()) setMinimumHeight(needed);
}

void KitLabel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) textWidth_.reset();
    QWidget::changeEvent(event);
}

void KitLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(colour_.resolved());
    p.setFont(font());
    if (lines_ == Lines::wrap) {
        p.drawText(rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text_);
    } else {
        p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   p.fontMetrics().elidedText(text_, lines_ == Lines::cutMiddle ? Qt::ElideMiddle : Qt::ElideRight,
                                              width()));
    }
}

}  // namespace quillaro
