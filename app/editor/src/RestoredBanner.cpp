/*
 * Shows a capsule with a symbol and a line of text that slides up from the bottom of its parent
 * while fading in, and leaves the same way. setLabel starts the motion; each new value of
 * presence_ moves the widget through place and decides whether it is visible, and painting takes
 * its opacity from the same value. label_ holds what was last asked for, while shown_ keeps the
 * last real text, so the words stay while the banner leaves.
 */
#include "quillaro/editor/RestoredBanner.h"

#include <QPainter>

#include <cmath>

#include "quillaro/editor/EditorTexts.h"
#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/IconTable.h"
#include "quillaro/kit/KitFonts.h"
#include "quillaro/kit/KitPaint.h"

namespace quillaro {

namespace {

QFont bannerFont() { return KitFonts::system(KitFonts::calloutSize); }
int symbolPixels() { return IconTable::pixelsFor(KitFonts::calloutSize); }
constexpr int symbolSpacing = 6;

}  // namespace

RestoredBanner::RestoredBanner(QWidget* parent) : QWidget(parent), presence_(this) {
    connect(&presence_, &MotionValue::valueChanged, this, [this] {
        place();
        setVisible(presence_.value() > 0);
    });
    hide();
}

QString RestoredBanner::text() const { return EditorTexts::restored(shown_); }

void RestoredBanner::setLabel(const std::optional<QString>& label) {
    if (label == label_) return;
    label_ = label;
    if (label) {
        shown_ = *label;
        // Shown before the motion starts, and raised above its siblings in the parent.
        show();
        raise();
    }
    // A new text changes the width, and when the banner is already fully in, the motion may bring
    // no new value to place it.
    place();
    update();
    presence_.animate(label ? 1 : 0, Motion::standard());
}

QSize RestoredBanner::sizeHint() const {
    const QFontMetrics m(bannerFont());
    const int content = symbolPixels() + symbolSpacing + KitPaint::textWidth(bannerFont(), text());
    return {padX + content + padX, padY + std::max(m.height(), symbolPixels()) + padY};
}

void RestoredBanner::place() {
    QWidget* host = parentWidget();
    if (!host) return;
    // Leaves at least 8 pixels on each side: a parent 300 wide allows 284.
    const QSize size = sizeHint().boundedTo(QSize(host->width() - 16, 1000));
    // At presence 0 the top edge lies on the parent's bottom edge, just out of sight. With a
    // height of 36 and a gap of 20, that is 56 down, and 28 at half way.
    const double away = (1 - std::clamp(presence_.value(), 0.0, 1.0)) * (size.height() + bottomGap);
    const int y = host->height() - bottomGap - size.height() + int(std::lround(away));
    setGeometry((host->width() - size.width()) / 2, y, size.width(), size.height());
}

void RestoredBanner::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(std::clamp(presence_.value(), 0.0, 1.0));
    const QRectF capsule = QRectF(rect());
    // The regular material: the surface, nearly opaque, and its hairline drawn inside.
    KitPaint::capsuleFill(p, capsule, KitPaint::faded(AppPalette::surface.resolved(), 0.94));
    p.setPen(QPen(AppPalette::hairline.resolved(), 1));
    p.setBrush(Qt::NoBrush);
    // Half a pixel inward, so the one-pixel line falls wholly inside the widget.
    const QRectF edge = capsule.adjusted(0.5, 0.5, -0.5, -0.5);
    p.drawRoundedRect(edge, edge.height() / 2, edge.height() / 2);
    const QColor ink = AppPalette::ink.resolved();
    const int pixels = symbolPixels();
    IconTable::paint(p, QRectF(padX, (height() - pixels) / 2.0, pixels, pixels), Symbol("arrow.uturn.backward.circle.fill"),
                     pixels, ink);
    p.setFont(bannerFont());
    p.setPen(ink);
    // The width left after symbol and padding; when place had to narrow the banner, the text is
    // elided to fit.
    const QRectF textBox(padX + pixels + symbolSpacing, 0, width() - 2 * padX - pixels - symbolSpacing, height());
    p.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               p.fontMetrics().elidedText(text(), Qt::ElideRight, int(textBox.width())));
}

}  // namespace quillaro
