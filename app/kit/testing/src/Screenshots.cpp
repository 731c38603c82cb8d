/*
 * Renders widgets to images under a forced light or dark scheme and measures colours in the
 * result. A capture forces the scheme, shows the view, grabs it, writes a PNG below the build
 * directory and returns the image, which tests then probe with the colour helpers. Points and
 * areas are given in logical coordinates and scaled by the image's device pixel ratio.
 */
#include "quillaro/kit/testing/Screenshots.h"

#include <QApplication>
#include <QDir>
#include <QWidget>

#include <cstdlib>

#include "quillaro/kit/KitAppearance.h"
#include "quillaro/kit/KitPaint.h"

namespace quillaro::test {

// The old scheme is read in the initialiser, before the body replaces it, so nested scopes unwind
// to the right value.
ForcedAppearance::ForcedAppearance(AppAppearanceScheme scheme) : before_(KitAppearance::shared().forced()) {
    KitAppearance::shared().setForced(scheme);
}

ForcedAppearance::~ForcedAppearance() { KitAppearance::shared().setForced(before_); }

QImage capture(QWidget& view, AppAppearanceScheme scheme, const QString& module, const QString& name) {
    ForcedAppearance forced(scheme);
    if (!view.isVisible()) view.show();
    // Pending show, layout and appearance events must be handled before the grab.
    QApplication::processEvents();
    const QImage image = view.grab().toImage();
    const QString folder = QStringLiteral(QUILLARO_BINARY_DIR "/screenshots/") + module;
    QDir().mkpath(folder);
    const QString appearance = scheme == AppAppearanceScheme::dark ? QStringLiteral("dark") : QStringLiteral("light");
    image.save(folder + u'/' + name + u'-' + appearance + QStringLiteral(".png"));
    return image;
}

Screenshots captureLightAndDark(QWidget& view, const QString& module, const QString& name) {
    Screenshots shots;
    shots.light = capture(view, AppAppearanceScheme::light, module, name);
    shots.dark = capture(view, AppAppearanceScheme::dark, module, name);
    return shots;
}

QColor colourAt(const QImage& image, QPoint point) {
    const qreal dpr = image.devicePixelRatio();
    // At a ratio of 2, point (4, 18) reads pixel (8, 36).
    return image.pixelColor(QPoint(int(point.x() * dpr), int(point.y() * dpr)));
}

bool sameColour(const QColor& a, const QColor& b, int tolerance) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

QColor over(const QColor& top, const QColor& base) { return KitPaint::over(top, base); }

int pixelsLike(const QImage& image, const QRect& area, const QColor& colour, int tolerance) {
    int count = 0;
    const qreal dpr = image.devicePixelRatio();
    const QRect scaled(int(area.x() * dpr), int(area.y() * dpr), int(area.width() * dpr), int(area.height() * dpr));
    // Clipping keeps pixelColor inside the image; an area wholly outside counts 0.
    const QRect box = scaled.intersected(image.rect());
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            if (sameColour(image.pixelColor(x, y), colour, tolerance)) ++count;
        }
    }
    return count;
}

}  // namespace quillaro::test
