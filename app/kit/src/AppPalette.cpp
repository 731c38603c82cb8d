/*
 * Unpacks RGB numbers into QColor and picks the light or dark half of a colour pair, either for a
 * scheme the caller names or for the one KitAppearance reports at that moment. A resolved colour
 * is a snapshot, so code that follows the appearance has to resolve again, as painting does.
 * qtPalette fills a whole QPalette for the scheme it is given, without asking for the current one.
 */
#include "quillaro/kit/AppPalette.h"

#include "quillaro/kit/KitAppearance.h"
#include "quillaro/kit/KitPaint.h"

namespace quillaro {

// Red is read from bits 16 to 23, green from 8 to 15, blue from 0 to 7. Higher bits are masked
// away, so opacity comes from alpha alone: 0xF7F6F3 gives 247, 246 and 243 out of 255.
QColor AppPalette::colour(std::uint32_t rgb, double alpha) {
    QColor c = QColor::fromRgbF(((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
    c.setAlphaF(alpha);
    return c;
}

QColor DynamicColour::resolved(AppAppearanceScheme scheme) const {
    return scheme == AppAppearanceScheme::dark ? AppPalette::colour(dark, darkAlpha)
                                               : AppPalette::colour(light, lightAlpha);
}

QColor DynamicColour::resolved() const { return resolved(KitAppearance::shared().scheme()); }

QColor FixedColour::colour() const { return AppPalette::colour(rgb, opacity); }

const AppPalette::Fixed AppPalette::Fixed::light{colour(0xF7F6F3), colour(0xEFEDE8), colour(0x26241F)};
const AppPalette::Fixed AppPalette::Fixed::dark{colour(0x1A1A1C), colour(0x222225), colour(0xEDEDF0)};

QPalette AppPalette::qtPalette(AppAppearanceScheme s) {
    // Opaque forms of the translucent strokes, for controls that cannot blend.
    const auto over = [s](const DynamicColour& top, const DynamicColour& base) {
        return KitPaint::over(top.resolved(s), base.resolved(s));
    };
    QPalette p;
    p.setColor(QPalette::Window, window.resolved(s));
    p.setColor(QPalette::WindowText, ink.resolved(s));
    p.setColor(QPalette::Base, surface.resolved(s));
    p.setColor(QPalette::AlternateBase, sidebar.resolved(s));
    p.setColor(QPalette::Text, ink.resolved(s));
    p.setColor(QPalette::PlaceholderText, faint.resolved(s));
    p.setColor(QPalette::Button, raised.resolved(s));
    p.setColor(QPalette::ButtonText, ink.resolved(s));
    p.setColor(QPalette::BrightText, red.colour());
    p.setColor(QPalette::Highlight, accent.resolved(s));
    p.setColor(QPalette::HighlightedText, onAccent.resolved(s));
    p.setColor(QPalette::ToolTipBase, surface.resolved(s));
    p.setColor(QPalette::ToolTipText, ink.resolved(s));
    p.setColor(QPalette::Link, accent.resolved(s));
    p.setColor(QPalette::Light, raised.resolved(s));
    p.setColor(QPalette::Midlight, over(fill, window));
    p.setColor(QPalette::Mid, over(hairline, window));
    p.setColor(QPalette::Dark, secondary.resolved(s));
    p.setColor(QPalette::Shadow, shadow.colour());
    // Must follow the calls above: setColor without a group writes every group, Disabled included,
    // and would overwrite these.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        p.setColor(QPalette::Disabled, role, faint.resolved(s));
    }
    return p;
}

}  // namespace quillaro
