/*
 * Builds the kit's fonts: each public method picks a family and passes through sized(), so
 * rounding, weight and hinting are the same for all of them.
 */
#include "quillaro/kit/KitFonts.h"

#include <cmath>

namespace quillaro {

namespace {

QFont sized(const QString& family, double pixelSize, QFont::Weight weight) {
    QFont font(family);
    // QFont wants a whole pixel size above zero: 11.5 becomes 12, and 0.3 would round to 0 but is
    // raised to 1.
    font.setPixelSize(std::max(1, int(std::lround(pixelSize))));
    font.setWeight(weight);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

}  // namespace

QFont KitFonts::system(double pixelSize, QFont::Weight weight) {
    return sized(QStringLiteral("Inter"), pixelSize, weight);
}

QFont KitFonts::monospacedDigits(double pixelSize, QFont::Weight weight) {
    // Qt 6.4 cannot ask Inter for its tabular figures; DejaVu Sans has digits of one width.
    return sized(QStringLiteral("DejaVu Sans"), pixelSize, weight);
}

QFont KitFonts::serif(double pixelSize, QFont::Weight weight) {
    return sized(QStringLiteral("DejaVu Serif"), pixelSize, weight);
}

QFont KitFonts::monospaced(double pixelSize, QFont::Weight weight) {
    return sized(QStringLiteral("DejaVu Sans Mono"), pixelSize, weight);
}

}  // namespace quillaro
