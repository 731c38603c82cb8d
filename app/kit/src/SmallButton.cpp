/*
 * A compact button in four looks: bordered, prominent, plain text or a lone symbol. The
 * constructors settle the kind, and from it sizeHint picks the size and paintEvent the face and
 * ink. The fixed size policy keeps layouts at that hint.
 */
#include "quillaro/kit/SmallButton.h"

#include <QPainter>

#include "quillaro/kit/KitFonts.h"
#include "quillaro/kit/KitPaint.h"

namespace quillaro {

namespace {

constexpr int padX = 9;
constexpr double radius = 5.5;
constexpr int symbolPixels = 13;

}  // namespace

SmallButton::SmallButton(const QString& title, Kind kind, std::function<void()> action, QWidget* parent)
    : KitButton(std::move(action), parent), kind_(kind) {
    setText(title);
    setAccessibleName(title);
    setFont(KitFonts::system(11, kind == Kind::prominent ? QFont::DemiBold : QFont::Medium));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// The colour is stored after delegating as the plain kind, the one whose text is drawn in it.
SmallButton::SmallButton(const QString& title, DynamicColour colour, std::function<void()> action, QWidget* parent)
    : SmallButton(title, Kind::plain, std::move(action), parent) {
    colour_ = colour;
}

// Sets the symbol together with its kind, because paintEvent reads symbol_ without a check when
// the kind is symbol.
SmallButton::SmallButton(Symbol symbol, const QString& help, std::function<void()> action, QWidget* parent)
    : KitButton(std::move(action), parent), kind_(Kind::symbol), symbol_(symbol) {
    setToolTip(help);
    setAccessibleName(help);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize SmallButton::sizeHint() const {
    switch (kind_) {
        case Kind::symbol: return {height, height};
        // Plain text has no face, so it gets no padding and sits flush with the text around it.
        case Kind::plain: return {KitPaint::textWidth(font(), text()), QFontMetrics(font()).height()};
        case Kind::bordered:
        case Kind::prominent: break;
    }
    // A title 40 wide gives 9 + 40 + 9 = 58.
    return {padX + KitPaint::textWidth(font(), text()) + padX, height};
}

void SmallButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Being disabled comes first, so a disabled button stays at 0.45 whether or not it is down.
    p.setOpacity(isEnabled() ? (isDown() ? 0.6 : 1.0) : 0.45);
    // The half-pixel inset keeps the 1 wide border inside the widget and on whole pixels.
    const QRectF face = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor ink = colour_.resolved();
    switch (kind_) {
        case Kind::bordered:
            KitPaint::roundedFill(p, face, radius, AppPalette::raised.resolved());
            p.setPen(QPen(AppPalette::hairline.resolved(), 1));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(face, radius, radius);
            ink = AppPalette::ink.resolved();
            break;
        case Kind::prominent:
            KitPaint::roundedFill(p, face, radius, AppPalette::accent.resolved());
            ink = AppPalette::onAccent.resolved();
            break;
        case Kind::symbol: {
            const QColor tint =
                KitPaint::mix(AppPalette::secondary.resolved(), AppPalette::ink.resolved(), hoverMotion().value());
            IconTable::paint(p, rect(), *symbol_, symbolPixels, tint);
            // Returns early, since this kind has no title to draw.
            return;
        }
        case Kind::plain: break;
    }
    p.setFont(font());
    p.setPen(ink);
    p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}

}  // namespace quillaro
