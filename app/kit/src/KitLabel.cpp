#include "quillaro/kit/KitLabel.h"

#include <QEvent>
#include <QPainter>
#include <QTextLayout>

#include "quillaro/kit/KitPaint.h"

namespace quillaro {

namespace {

// The lines of a wrapped text at a width, at most `limit` of them (all for 0), the last one
// cut off at its end when text is left over.
QStringList wrappedLines(const QString& text, const QFont& font, int width, int limit) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (limit > 0 && lines.size() == limit - 1) {
            const QString rest = text.mid(line.textStart()).simplified();
            lines << QFontMetrics(font).elidedText(rest, Qt::ElideRight, width);
            break;
        }
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

}  // namespace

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

void KitLabel::setMaximumLines(int lines) {
    maximumLines_ = lines;
    updateGeometry();
    update();
}

void KitLabel::setTextFont(const QFont& font) {
    // Views hand their labels the same font on every update: no new layout for that.
    if (font == this->font()) return;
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
    if (maximumLines_ > 0) {
        return int(wrappedLines(text_, font(), std::max(1, width), maximumLines_).size()) * m.lineSpacing();
    }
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

void KitLabel::setCentred(bool centred) {
    if (centred == centred_) return;
    centred_ = centred;
    update();
}

void KitLabel::paintEvent(QPaintEvent*) {
    const Qt::Alignment across = centred_ ? Qt::AlignHCenter : Qt::AlignLeft;
    QPainter p(this);
    p.setPen(colour_.resolved());
    p.setFont(font());
    if (lines_ == Lines::wrap && maximumLines_ > 0) {
        const QStringList lines = wrappedLines(text_, font(), std::max(1, width()), maximumLines_);
        for (int i = 0; i < lines.size(); ++i) {
            p.drawText(QRect(0, i * p.fontMetrics().lineSpacing(), width(), p.fontMetrics().lineSpacing()),
                       across | Qt::AlignTop | Qt::TextSingleLine, lines[i]);
        }
    } else if (lines_ == Lines::wrap) {
        p.drawText(rect(), across | Qt::AlignTop | Qt::TextWordWrap, text_);
    } else {
        p.drawText(rect(), across | Qt::AlignVCenter | Qt::TextSingleLine,
                   p.fontMetrics().elidedText(text_, lines_ == Lines::cutMiddle ? Qt::ElideMiddle : Qt::ElideRight,
                                              width()));
    }
}

}  // namespace quillaro
