/*
 * Paints a rounded push button whose label is a row of up to four parts: record glyph, symbol,
 * title and hint. The face and the two colours are kept here; the setters replace them and ask for
 * a repaint, and setFace also for a new layout. labelSize feeds both the size hint and the
 * centring in paintLabel, so the two must count the same parts and gaps. The switch buttons in
 * PanelChapterSwitch.cpp override both to put another label on the same background.
 */
#include "quillaro/display/PanelButton.h"

#include <QPainter>

#include "AccessibleValue.h"

#include <cmath>

#include "quillaro/kit/KitFonts.h"
#include "quillaro/kit/KitPaint.h"

namespace quillaro {

namespace {

constexpr double padding = 14;
constexpr double radius = 12;
constexpr double symbolGap = 6;
constexpr double recordGap = 9;
constexpr double glyph = 20;

QFont titleFont() { return KitFonts::system(13, QFont::DemiBold); }
QFont hintFont() { return KitFonts::system(13, QFont::Medium); }
int symbolPixels() { return IconTable::pixelsFor(13); }

double gapOf(const PanelButton::Face& face) { return face.recordGlyph ? recordGap : symbolGap; }

}  // namespace

// Gives light and dark the same colour, for colours that come from the panel's theme and not from
// the system appearance. The mask strips the alpha byte from rgb(), so the opacity has to travel
// beside it.
DynamicColour steady(const QColor& colour) {
    return AppPalette::both({std::uint32_t(colour.rgb() & 0xFFFFFF), colour.alphaF()});
}

PanelButton::PanelButton(Face face, std::function<void()> action, QWidget* parent)
    : KitButton(std::move(action), parent), face_(std::move(face)), fill_(AppPalette::fill), text_(AppPalette::ink),
      press_(this) {
    // Before anything asks for the button's accessible interface, which Qt keeps once made.
    setAccessibleValue(*this, QString());
    setText(face_.title);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::pressed, this, [this] { press_.animate(1, Motion::hover()); });
    connect(this, &QAbstractButton::released, this, [this] { press_.animate(0, Motion::hover()); });
}

void PanelButton::setFace(Face face) {
    face_ = std::move(face);
    setText(face_.title);
    updateGeometry();
    update();
}

void PanelButton::setColours(DynamicColour fill, DynamicColour text) {
    fill_ = fill;
    text_ = text;
    update();
}

void PanelButton::setWide(bool wide) {
    wide_ = wide;
    updateGeometry();
    setSizePolicy(wide ? QSizePolicy::Expanding : QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// A gap goes before each part but the first, which is told by the width still being 0. A record
// glyph of 20, a title of 50 and a hint of 30 make 20 + 9 + 50 + 9 + 30 = 118.
QSizeF PanelButton::labelSize() const {
    double width = 0;
    const auto add = [&](double w) { width += (width > 0 ? gapOf(face_) : 0) + w; };
    if (face_.recordGlyph) add(glyph);
    if (face_.symbol) add(symbolPixels());
    if (!face_.title.isEmpty()) add(KitPaint::textWidth(titleFont(), face_.title));
    if (!face_.hint.isEmpty()) add(KitPaint::textWidth(hintFont(), face_.hint));
    return {width, QFontMetricsF(titleFont()).height()};
}

QSize PanelButton::sizeHint() const {
    // Rounded up, so that a fraction lost to int does not leave the label short of room. A label
    // narrower than the button's height still gets a square.
    const double w = std::ceil(labelSize().width() + 2 * padding);
    return {std::max(height, int(w)), height};
}

// A wide button may shrink to a square, with its title cut; the others never go below their whole
// label.
QSize PanelButton::minimumSizeHint() const { return wide_ ? QSize(height, height) : sizeHint(); }

void PanelButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) p.setOpacity(0.45);
    const QPointF centre = QRectF(rect()).center();
    // Scales about the centre; without the two shifts the pressed button would shrink towards its
    // top left corner.
    p.translate(centre);
    p.scale(pressScale(), pressScale());
    p.translate(-centre);
    KitPaint::roundedFill(p, rect(), radius, fill_.resolved());
    paintLabel(p, QRectF(rect()).adjusted(padding, 0, -padding, 0), text_.resolved());
}

void PanelButton::paintLabel(QPainter& p, const QRectF& area, const QColor& text) const {
    const QSizeF size = labelSize();
    // A label wider than its room loses the hint first, and is centred without it.
    const bool hint = !face_.hint.isEmpty() && size.width() <= area.width() + 0.5;
    // Leaving out the hint takes its gap away too: the 118 of a label with a hint of 30 becomes
    // 79.
    const double width = hint || face_.hint.isEmpty()
                             ? size.width()
                             : size.width() - gapOf(face_) - KitPaint::textWidth(hintFont(), face_.hint);
    // A label still too wide starts at the left edge, so that only its end is lost.
    double x = area.left() + std::max(0.0, (area.width() - width) / 2);
    const double mid = area.center().y();
    const double gap = gapOf(face_);
    if (face_.recordGlyph) {
        paintRecordGlyph(p, {x + glyph / 2, mid}, text);
        x += glyph + gap;
    }
    if (face_.symbol) {
        const int pixels = symbolPixels();
        IconTable::paint(p, QRectF(x, mid - pixels / 2.0, pixels, pixels), *face_.symbol, pixels, text);
        x += pixels + gap;
    }
    p.setPen(text);
    if (!face_.title.isEmpty()) {
        p.setFont(titleFont());
        // What the glyph and the symbol have left over. The title is cut to it, while the hint is
        // either drawn whole or dropped.
        const double room = area.right() - x;
        const double w = std::min<double>(KitPaint::textWidth(titleFont(), face_.title), room);
        p.drawText(QRectF(x, area.top(), w, area.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   p.fontMetrics().elidedText(face_.title, Qt::ElideRight, int(w)));
        x += w + gap;
    }
    if (hint) {
        p.setFont(hintFont());
        p.setPen(KitPaint::faded(text, 0.7));
        p.drawText(QRectF(x, area.top(), area.right() - x, area.height()),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, face_.hint);
    }
}

// Saves the painter because paintLabel goes on drawing with it, and would otherwise inherit the
// missing pen and the red brush.
void paintRecordGlyph(QPainter& p, const QPointF& centre, const QColor& disc) {
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(disc);
    p.drawEllipse(centre, glyph / 2, glyph / 2);
    p.setBrush(AppPalette::red.colour());
    p.drawEllipse(centre, 6.0, 6.0);
    p.restore();
}

}  // namespace quillaro
