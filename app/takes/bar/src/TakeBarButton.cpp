/*
 * Measures and paints a capsule button holding a mark, a title and a key hint in a row, with the
 * style choosing fonts, padding and colours. The setters store a part, then ask for a new layout
 * and a repaint. sizeHint() and paintEvent() add up the same paddings, mark and gaps, so a change
 * to one has to be made in the other. Pressing and releasing drive one motion that paintEvent()
 * reads for the shrink and the darkening.
 */
#include "quillaro/takes/TakeBarButton.h"

#include <QPainter>

#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/FocusRing.h"
#include "quillaro/kit/KitFonts.h"
#include "quillaro/kit/KitPaint.h"

namespace quillaro {

namespace {
constexpr int hintSpacing = 9;
QFont hintFont() { return KitFonts::system(12, QFont::Medium); }
}  // namespace

TakeBarButton::TakeBarButton(Style style, std::function<void()> action, QWidget* parent)
    : KitButton(std::move(action), parent), style_(style), press_(this) {
    setCursor(Qt::ArrowCursor);
    // Tab reaches it, a click leaves the focus where it was (in the page).
    setFocusPolicy(Qt::TabFocus);
    FocusRing::setCapsule(*this);
    // The button is held at its size hint in both directions, so a setter that changes the hint
    // must call updateGeometry() for the new size to take effect.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::pressed, this, [this] { press_.animate(1, Motion::hover()); });
    connect(this, &QAbstractButton::released, this, [this] { press_.animate(0, Motion::hover()); });
}

void TakeBarButton::setSymbol(std::optional<Symbol> symbol) {
    symbol_ = symbol;
    updateGeometry();
    update();
}

void TakeBarButton::setRecordDot(bool dot) {
    recordDot_ = dot;
    updateGeometry();
    update();
}

void TakeBarButton::setTitle(const QString& title) {
    // An unchanged title returns early, which spares the surrounding layout a new pass when the
    // owner sets it repeatedly.
    if (title == title_) return;
    title_ = title;
    // The title is painted from title_, not from the button's own text, so assistive tools are
    // given it here.
    setAccessibleName(title);
    updateGeometry();
    update();
}

void TakeBarButton::setHint(const QString& hint) {
    if (hint == hint_) return;
    hint_ = hint;
    updateGeometry();
    update();
}

QFont TakeBarButton::titleFont() const {
    switch (style_) {
        case Style::primary: return KitFonts::system(14, QFont::DemiBold);
        case Style::ghost:
        case Style::plain: return KitFonts::system(14, QFont::Medium);
        default: return KitFonts::system(13, QFont::DemiBold);
    }
}

// Padding before the content. Plain and live have none; a live button gets its room from the
// minimum width in sizeHint().
int TakeBarButton::leading() const {
    switch (style_) {
        case Style::primary: return 12;
        case Style::ghost: return 14;
        case Style::liveProminent: return 16;
        case Style::live:
        case Style::plain: return 0;
    }
    return 0;
}

int TakeBarButton::trailing() const {
    switch (style_) {
        case Style::primary: return 18;
        case Style::ghost: return 16;
        case Style::liveProminent: return 16;
        case Style::live:
        case Style::plain: return 0;
    }
    return 0;
}

void TakeBarButton::setSymbolSize(int pixels) {
    symbolSize_ = pixels;
    updateGeometry();
    update();
}

// The record dot wins over a symbol when both are set, and its 20 is the diameter paintEvent()
// draws. A symbol size of 0 means the style's default; with neither dot nor symbol the mark takes
// no room.
int TakeBarButton::markSize() const {
    if (recordDot_) return 20;
    if (!symbol_) return 0;
    if (symbolSize_) return symbolSize_;
    return isLive() ? 14 : IconTable::pixelsFor(14);
}

bool TakeBarButton::isLive() const { return style_ == Style::live || style_ == Style::liveProminent; }

int TakeBarButton::spacing() const { return recordDot_ ? 9 : 8; }

// The gap after the mark counts only when both mark and title are there, while the hint brings its
// own gap. A primary button with the record dot, a title 50 wide and a hint 40 wide comes to 12 +
// 18 + 20 + 9 + 50 + 9 + 40 = 158 by 44. A live button with a default symbol alone adds up to 14
// and is raised to 40, which makes it square.
QSize TakeBarButton::sizeHint() const {
    int w = leading() + trailing() + markSize();
    if (!title_.isEmpty()) w += (markSize() ? spacing() : 0) + KitPaint::textWidth(titleFont(), title_);
    if (!hint_.isEmpty()) w += hintSpacing + KitPaint::textWidth(hintFont(), hint_);
    return {std::max(w, isLive() ? 40 : 0), isLive() ? 40 : 44};
}

void TakeBarButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double pressed = press_.value();
    // Fully pressed, a live button is drawn at 0.95 of its size, a plain one at full size and the
    // others at 0.96. Only the painting shrinks; the widget's geometry stays, so the layout does
    // not move.
    const double shrink = style_ == Style::plain ? 0 : isLive() ? 0.05 : 0.04;
    const double scale = 1 - shrink * pressed;
    const QPointF centre = QRectF(rect()).center();
    // Scaling works from the origin, so the centre is moved there and back; without this the
    // button would shrink towards its top left corner.
    p.translate(centre);
    p.scale(scale, scale);
    p.translate(-centre);

    QColor capsule;
    QColor ink;
    switch (style_) {
        case Style::primary:
            capsule = AppPalette::accent.resolved();
            // Brightness -0.06 while pressed.
            capsule = KitPaint::mix(capsule, Qt::black, 0.06 * pressed);
            ink = AppPalette::onAccent.resolved();
            break;
        case Style::ghost:
            // The ghost's fill follows the hover motion inherited from the base button, so it
            // comes and goes with the pointer.
            capsule = KitPaint::faded(AppPalette::fill.resolved(), hoverMotion().value());
            ink = AppPalette::ink.resolved();
            break;
        case Style::live: capsule = QColor(255, 255, 255, qRound(255 * 0.12)); ink = Qt::white; break;
        case Style::liveProminent: capsule = QColor(255, 255, 255, qRound(255 * 0.92)); ink = Qt::black; break;
        case Style::plain: capsule = Qt::transparent; ink = AppPalette::ink.resolved(); break;
    }
    KitPaint::capsuleFill(p, QRectF(rect()), capsule);

    const QSize natural = sizeHint();
    // Content centred: a live button holding a symbol alone is a circle with it in the middle.
    double x = (width() - natural.width()) / 2.0 + leading();
    const double mid = height() / 2.0;
    if (recordDot_) {
        p.setPen(Qt::NoPen);
        p.setBrush(AppPalette::onAccent.resolved());
        // A disc of radius 10 fills the mark's 20, and a red one of radius 6 on top leaves a rim
        // of 4.
        p.drawEllipse(QPointF(x + 10, mid), 10, 10);
        p.setBrush(AppPalette::red.colour());
        p.drawEllipse(QPointF(x + 10, mid), 6, 6);
        x += 20 + (title_.isEmpty() ? 0 : spacing());
    } else if (symbol_) {
        const int s = markSize();
        IconTable::paint(p, QRectF(x, mid - s / 2.0, s, s), *symbol_, s, ink);
        x += s + (title_.isEmpty() ? 0 : spacing());
    }
    // From here x is the running left edge: each part is drawn at it and then moves it on by its
    // own width.
    if (!title_.isEmpty()) {
        p.setFont(titleFont());
        p.setPen(ink);
        // Measured with the same font as in sizeHint(), so the text gets exactly the width
        // reserved for it.
        const int w = KitPaint::textWidth(titleFont(), title_);
        p.drawText(QRectF(x, 0, w, height()), Qt::AlignVCenter | Qt::AlignLeft, title_);
        x += w;
    }
    if (!hint_.isEmpty()) {
        x += hintSpacing;
        p.setFont(hintFont());
        p.setPen(KitPaint::faded(ink, 0.7));
        p.drawText(QRectF(x, 0, KitPaint::textWidth(hintFont(), hint_), height()), Qt::AlignVCenter | Qt::AlignLeft,
                   hint_);
    }
}

}  // namespace quillaro
