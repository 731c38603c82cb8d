/*
 * Draws a selectable card: a miniature window in the light or dark palette, or half of each, above
 * a title. Selection and hover set the targets of two animated values, and paintEvent reads those
 * values for the border and the preview's scale. previewRect is the shared geometry, used both for
 * painting and for the size hint, so the two stay in step.
 */
#include "quillaro/shell/AppearanceCard.h"

#include <QPainter>
#include <QPainterPath>

#include "quillaro/kit/KitFonts.h"
#include "quillaro/kit/KitPaint.h"

namespace quillaro {

namespace {

constexpr double spacing = 8;
constexpr double lineHeight = 4;
constexpr double lineGap = 5;
constexpr double inset = 8;

void line(QPainter& p, double x, double y, double width, const QColor& colour) {
    KitPaint::capsuleFill(p, QRectF(x, y, width, lineHeight), colour);
}

QFont titleFont(bool selected) { return KitFonts::system(KitFonts::calloutSize, selected ? QFont::DemiBold : QFont::Normal); }

}  // namespace

void MiniWindow::paint(QPainter& p, const QRectF& box, const AppPalette::Fixed& palette) {
    // The sidebar is at most 34 pixels wide; a box narrower than that is all sidebar, and the
    // content's width becomes 0 rather than negative.
    const double sidebarWidth = std::min(34.0, box.width());
    const QRectF sidebar(box.left(), box.top(), sidebarWidth, box.height());
    const QRectF content(sidebar.right(), box.top(), box.width() - sidebarWidth, box.height());
    p.fillRect(sidebar, palette.sidebar);
    p.fillRect(content, palette.window);

    // The sidebar's three lines, centred in its height.
    const double sidebarInner = std::max(0.0, sidebar.width() - 2 * inset);
    // Three lines of 4 and two gaps of 5 make 22 pixels, so the first line starts 11 above the
    // centre.
    double y = sidebar.center().y() - (3 * lineHeight + 2 * lineGap) / 2;
    const double sidebarLines[] = {0.8, 0.9, 0.6};
    for (int i = 0; i < 3; ++i) {
        const QColor colour = i == 1 ? AppPalette::accent.resolved() : KitPaint::faded(palette.text, 0.25);
        line(p, sidebar.left() + inset, y, sidebarInner * sidebarLines[i], colour);
        y += lineHeight + lineGap;
    }

    // The content from the top: a picture, then two lines.
    const double inner = std::max(0.0, content.width() - 2 * inset);
    y = content.top() + inset;
    KitPaint::roundedFill(p, QRectF(content.left() + inset, y, inner, 22), 2, Qt::black);
    // The picture starts 8 below the top and is 22 high, so the two lines start at 35 and 44.
    y += 22 + lineGap;
    for (const double fraction : {0.8, 0.6}) {
        line(p, content.left() + inset, y, inner * fraction, KitPaint::faded(palette.text, 0.3));
        y += lineHeight + lineGap;
    }
}

// The selection value begins at its end state, so a card created as selected shows its full border
// without animating.
AppearanceCard::AppearanceCard(AppAppearance appearance, bool isSelected, std::function<void()> choose, QWidget* parent)
    : KitButton(std::move(choose), parent),
      appearance_(appearance),
      selected_(isSelected),
      selection_(this, isSelected ? 1 : 0),
      scale_(this, 1) {
    setText(QString::fromStdString(title(appearance)));
    setAccessibleName(text());
    // The checked state is the selected trait; only the owner sets it.
    setCheckable(true);
    setChecked(isSelected);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// selected_ changes before the animations start, so a later hoverChanged computes its scale from
// the new state. The border blends through selection_, while the title's weight switches without a
// blend.
void AppearanceCard::setSelected(bool selected) {
    if (selected == selected_) return;
    selected_ = selected;
    setChecked(selected);
    selection_.animate(selected ? 1 : 0, Motion::standard());
    scale_.animate(scale(hovering(), selected), Motion::hover());
}

void AppearanceCard::hoverChanged() { scale_.animate(scale(hovering(), selected_), Motion::hover()); }

QRectF AppearanceCard::previewRect() const {
    // Room for the grown preview, so its border is never cut at the card's edge. Above and below
    // it depends on the fixed height alone: the cards of a row, a pixel wider or narrower than
    // each other, keep one height and one line.
    const double across = std::ceil(width() * (grownScale - 1) / 2) + 1;
    const double down = std::ceil(previewHeight * (grownScale - 1) / 2) + 1;
    return {across, down, width() - 2 * across, double(previewHeight)};
}

QSize AppearanceCard::sizeHint() const {
    const QFontMetrics m(titleFont(true));
    // Measured with the semibold font whatever the selection, so selecting a card does not change
    // its height. The top margin counts twice, leaving the same room below the title as above the
    // preview.
    return {110, int(std::ceil(previewRect().top() * 2 + previewHeight + spacing + m.height()))};
}

QSize AppearanceCard::minimumSizeHint() const { return {60, sizeHint().height()}; }

void AppearanceCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF preview = previewRect();
    p.save();
    const QPointF centre = preview.center();
    // Moving the centre to the origin, scaling and moving back makes the preview grow evenly
    // around its centre.
    p.translate(centre);
    p.scale(scale_.value(), scale_.value());
    p.translate(-centre);
    QPainterPath outline;
    outline.addRoundedRect(preview, 8, 8);
    // MiniWindow fills plain rectangles, so the clip rounds their corners. It is set after the
    // scaling and grows with the preview.
    p.setClipPath(outline);
    switch (appearance_) {
        case AppAppearance::system: {
            // Each half is a whole miniature window with its own sidebar: a preview 100 wide gives
            // a light one 50 wide, then a dark one 50 wide.
            const QRectF left(preview.left(), preview.top(), preview.width() / 2, preview.height());
            MiniWindow::paint(p, left, AppPalette::Fixed::light);
            MiniWindow::paint(p, left.translated(left.width(), 0), AppPalette::Fixed::dark);
            break;
        }
        case AppAppearance::light: MiniWindow::paint(p, preview, AppPalette::Fixed::light); break;
        case AppAppearance::dark: MiniWindow::paint(p, preview, AppPalette::Fixed::dark); break;
    }
    // The border lies inside the outline.
    const double t = selection_.value();
    // Width and colour follow the same value, so at 0.5 both are midway between their unselected
    // and selected forms.
    const double border = borderWidth(false) + (borderWidth(true) - borderWidth(false)) * t;
    const QColor colour = KitPaint::mix(borderColour(false).resolved(), borderColour(true).resolved(), t);
    QPainterPath inner;
    // The inner radius shrinks by the border's width to keep the ring even round the corners: a
    // border of 2 gives a radius of 6.
    inner.addRoundedRect(preview.adjusted(border, border, -border, -border), std::max(0.0, 8 - border),
                         std::max(0.0, 8 - border));
    p.fillPath(outline.subtracted(inner), colour);
    // Ends the scaling and the clip, so the title below keeps its size and is not cut off by the
    // preview's outline.
    p.restore();

    p.setFont(titleFont(selected_));
    p.setPen(AppPalette::ink.resolved());
    const QRectF titleBox(0, preview.bottom() + spacing, width(), height() - preview.bottom() - spacing);
    p.drawText(titleBox, Qt::AlignHCenter | Qt::AlignTop, text());
}

}  // namespace quillaro
