/*
 * Paints the panel's card and, as a separate function, the shadow around one. The frame keeps its
 * own copy of the palette and repaints when it is replaced. The shadow function keeps nothing:
 * size, offset and strength all come from the look it is given, so a dimmed or shrunken card gets
 * a shadow to match.
 */
#include "PanelCardFrame.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

#include "quillaro/kit/KitPaint.h"

namespace quillaro {

PanelCardFrame::PanelCardFrame(const PanelPalette& palette, QWidget* parent) : QWidget(parent), palette_(palette) {}

// Hides QWidget::setPalette: this one takes the panel's colours and leaves the widget's QPalette
// alone.
void PanelCardFrame::setPalette(const PanelPalette& palette) {
    palette_ = palette;
    update();
}

void PanelCardFrame::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card(rect());
    KitPaint::roundedFill(p, card, radius, palette_.background);
    p.setPen(QPen(palette_.hairline, 1));
    p.setBrush(Qt::NoBrush);
    // A pen 1 wide straddles its path, so half a pixel inwards keeps the whole line inside the
    // card; the radius shrinks by the same half to stay parallel to the edge.
    p.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
}

void paintCardShadow(QPainter& p, const QRectF& card, double cornerRadius, const PanelRules::CardLook& look) {
    // A shadow as wide as its radius, below the card by its offset: rings whose opacities add up
    // to the shadow's, thinning outwards roughly as a blur would.
    const QRectF base = card.translated(0, PanelRules::CardLook::shadowOffset * look.scale);
    const int rings = 12;
    const double reach = look.shadowRadius * look.scale;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // Not under the card, whose background lets a little through.
    QPainterPath outside;
    // The card lies inside the big rectangle, so the odd-even rule counts it twice and drops it
    // from the clip.
    outside.setFillRule(Qt::OddEvenFill);
    outside.addRect(base.adjusted(-2 * reach - 1, -2 * reach - 1 - base.height(), 2 * reach + 1, 2 * reach + 1));
    outside.addRoundedRect(card, cornerRadius * look.scale, cornerRadius * look.scale);
    p.setClipPath(outside);
    // Dividing by this sum makes the twelve opacities add up to the shadow's own, whatever the
    // falloff.
    double weights = 0;
    for (int i = 0; i < rings; ++i) weights += std::exp(-3.0 * i / rings);
    for (int i = rings - 1; i >= 0; --i) {
        // With a reach of 24 the rings go from 10 inside the base (i = 0) to 12 outside it (i =
        // 11).
        const double grow = reach * (i + 1) / rings - reach / 2;
        const double alpha = look.shadowOpacity * look.opacity * std::exp(-3.0 * i / rings) / weights;
        QPainterPath ring;
        const QRectF outer = base.adjusted(-grow, -grow, grow, grow);
        // The corner grows and shrinks with its ring; a negative radius is held at 0.
        const double r = std::max(0.0, cornerRadius * look.scale + grow);
        ring.addRoundedRect(outer, r, r);
        p.setBrush(QColor::fromRgbF(0, 0, 0, float(std::min(1.0, alpha))));
        p.drawPath(ring);
    }
    p.restore();
}

}  // namespace quillaro
