#pragma once

#include <QColor>
#include <QPalette>

#include <cstdint>

#include "quillaro/core/AppAppearance.h"

namespace quillaro {

// A colour pair that follows the appearance it is drawn in. Views resolve it while they paint, so
// a switch between light and dark recolours them without rebuilding anything.
struct DynamicColour {
    std::uint32_t light;  // 0xRRGGBB
    std::uint32_t dark;
    double lightAlpha = 1.0;
    double darkAlpha = 1.0;

    QColor resolved(AppAppearanceScheme scheme) const;
    // In the kit's current drawing appearance.
    QColor resolved() const;
};

// A colour that is the same in both appearances, with its opacity.
struct FixedColour {
    std::uint32_t rgb;
    double opacity = 1.0;
    QColor colour() const;
};

namespace AppPalette {

QColor colour(std::uint32_t rgb, double alpha = 1.0);
constexpr DynamicColour dynamic(std::uint32_t light, std::uint32_t dark) { return {light, dark}; }
// A fixed colour where a pair is taken: the same in both appearances.
constexpr DynamicColour both(FixedColour colour) { return {colour.rgb, colour.rgb, colour.opacity, colour.opacity}; }

// The application's chrome colours.
inline constexpr DynamicColour nsWindow = dynamic(0xF7F6F3, 0x1A1A1C);
inline constexpr DynamicColour nsAccent = dynamic(0x1D1D1F, 0xF2F2F5);
inline constexpr const DynamicColour& window = nsWindow;
inline constexpr DynamicColour sidebar = dynamic(0xEFEDE8, 0x222225);
inline constexpr DynamicColour surface = dynamic(0xFFFFFF, 0x1F1F22);
inline constexpr DynamicColour raised = dynamic(0xFFFFFF, 0x3A3A3F);
inline constexpr DynamicColour ink = dynamic(0x26241F, 0xEDEDF0);
inline constexpr DynamicColour inkSoft = dynamic(0x3B3934, 0xD6D6DB);
inline constexpr DynamicColour secondary = dynamic(0x6B6862, 0xA5A5AB);
inline constexpr DynamicColour faint = dynamic(0x8A867E, 0x85858C);
inline constexpr DynamicColour fill{0x000000, 0xFFFFFF, 0.05, 0.07};
inline constexpr DynamicColour hairline{0x000000, 0xFFFFFF, 0.07, 0.09};
inline constexpr const DynamicColour& accent = nsAccent;
inline constexpr DynamicColour onAccent = dynamic(0xFFFFFF, 0x1A1A1C);
// The keyboard focus ring around the focused control: the accent, half seen through.
inline constexpr DynamicColour focusRing{0x1D1D1F, 0xF2F2F5, 0.5, 0.55};
inline constexpr DynamicColour nsWordHighlight{0x1D1D1F, 0xF2F2F5, 0.12, 0.20};

// The colours of a line difference, one set for every view that shows one.
inline constexpr DynamicColour diffAddedText = dynamic(0x1E6B36, 0x9BE3B0);
inline constexpr DynamicColour diffAddedBackground = dynamic(0xE3F3E6, 0x1F3A28);
inline constexpr DynamicColour diffRemovedText = dynamic(0xA8322A, 0xF2A7A0);
inline constexpr DynamicColour diffRemovedBackground = dynamic(0xFCE8E6, 0x3D2322);

inline constexpr FixedColour red{0xFF3B30};
inline constexpr FixedColour green{0x30D158};
inline constexpr FixedColour yellow{0xFFCC00};
inline constexpr FixedColour orange{0xFF9500};
inline constexpr FixedColour scrim{0x28282C, 0.78};
inline constexpr FixedColour shadow{0x1E1C18, 0.22};

// The light and dark halves of window, sidebar and ink, frozen: miniature windows of either
// appearance drawn side by side whatever the current one is.
struct Fixed {
    QColor window;
    QColor sidebar;
    QColor text;
    static const Fixed light;
    static const Fixed dark;
};

// The palette Qt's own controls (text fields, sliders, menus) draw with in one appearance.
QPalette qtPalette(AppAppearanceScheme scheme);

}  // namespace AppPalette

}  // namespace quillaro
