#pragma once

// How to use the kit, for every view module.
//
// A view draws only what plain functions decide: its texts, enabled states, sizes and colour
// choices are value types or free functions in the module's own headers, tested headless with
// GoogleTest (tests/*.cpp). The widget, one family per file named after its main type, paints
// them: colours only from AppPalette (resolved while painting, so a light/dark flip needs no
// rebuild), animations only through a MotionValue and the Motion tokens (withMotion for a change
// an owner makes), symbols only as Symbol("name") through IconTable (an unknown name does not
// compile), fonts from KitFonts by pixel size, waits on the engine's Timeline. Widget tests are
// Qt Test programs in tests/widgets/<Name>.cpp (offscreen; quillaro_widget_tests in CMake) or
// tests/windows/<Name>.cpp for windows, focus and real pointer drags (on the test environment's
// X server with openbox, the pointer moved by xdotool through WidgetTest.h). Every view has a
// screenshot test: call captureLightAndDark(view, "<module>", "<view>") below, which writes
// screenshots/<module>/<view>-light.png and -dark.png in the build tree, then assert what a
// person sees with colourAt() and the kit's palette: a colour at a place, a text drawn, a size.
// Open the pictures and look at them before calling a view done.

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QString>

#include <optional>

#include "quillaro/core/AppAppearance.h"

class QWidget;

namespace quillaro::test {

struct Screenshots {
    QImage light;
    QImage dark;
};

// Sets the kit's drawing appearance for a test; the one before comes back when it ends.
class ForcedAppearance {
public:
    explicit ForcedAppearance(AppAppearanceScheme scheme);
    ~ForcedAppearance();
    ForcedAppearance(const ForcedAppearance&) = delete;
    ForcedAppearance& operator=(const ForcedAppearance&) = delete;

private:
    std::optional<AppAppearanceScheme> before_;
};

// Renders the view (shown, laid out, at its current size) in one appearance, writing
// screenshots/<module>/<name>-<light|dark>.png in the build tree.
QImage capture(QWidget& view, AppAppearanceScheme scheme, const QString& module, const QString& name);
// Both appearances, light first; the appearance in force before is restored.
Screenshots captureLightAndDark(QWidget& view, const QString& module, const QString& name);

// The colour at a point of a screenshot, in device-independent pixels.
QColor colourAt(const QImage& image, QPoint point);
// Whether two colours differ by at most `tolerance` in each channel (0 to 255).
bool sameColour(const QColor& a, const QColor& b, int tolerance = 3);
// A translucent palette colour as it looks over an opaque one.
QColor over(const QColor& top, const QColor& base);
// How many pixels of the rectangle are within tolerance of the colour: the trace of a drawn text
// or symbol.
int pixelsLike(const QImage& image, const QRect& area, const QColor& colour, int tolerance = 40);

}  // namespace quillaro::test
