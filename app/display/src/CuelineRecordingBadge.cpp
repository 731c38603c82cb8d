/*
 * Draws the recording badge, a pill with a red dot and the elapsed time, into an image. elapsed
 * turns two times into whole seconds, size works out the pill for them, and render fills an image
 * of that size. size and render have to use the same font and text, or the clock no longer fits.
 */
#include "quillaro/display/CuelineRecordingBadge.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "quillaro/display/DisplayTexts.h"
#include "quillaro/display/LayerImages.h"
#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/KitFonts.h"
#include "quillaro/kit/KitPaint.h"

namespace quillaro {

namespace {

constexpr double dot = 10;
constexpr double gap = 8;
constexpr double across = 14;
constexpr double down = 6;

QFont badgeFont() {
    QFont font = KitFonts::monospacedDigits(14, QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    return font;
}

}  // namespace

int CuelineRecordingBadge::elapsed(double startedAt, double now) {
    // Part seconds are dropped and a start in the future gives 0: from 100 to 163.9 is 63, from
    // 100 to 98 is 0.
    return std::max(0, int(std::trunc(now - startedAt)));
}

QSizeF CuelineRecordingBadge::size(int seconds) {
    const QFontMetricsF metrics(badgeFont());
    const double text = metrics.horizontalAdvance(DisplayTexts::recordingClock(seconds));
    // Besides the text the width takes 14 + 10 + 8 + 14 = 46, and a text height of 17 gives 6 + 17
    // + 6 = 29.
    return {across + dot + gap + std::ceil(text) + across, down + std::max(dot, metrics.height()) + down};
}

QImage CuelineRecordingBadge::render(int seconds, double dpr) {
    const QSizeF box = size(seconds);
    QImage image = transparentImage(box, dpr);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor red = AppPalette::red.colour();
    const QRectF pill(QPointF(0, 0), box);
    KitPaint::capsuleFill(painter, pill, KitPaint::faded(red, 0.16));
    painter.setBrush(red);
    // Otherwise the dot would be outlined with the painter's current pen.
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(across, (box.height() - dot) / 2, dot, dot));
    painter.setFont(badgeFont());
    painter.setPen(QColor(0xFF, 0x69, 0x61));
    painter.drawText(QRectF(across + dot + gap, 0, box.width() - across - dot - gap, box.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, DisplayTexts::recordingClock(seconds));
    painter.end();
    return image;
}

}  // namespace quillaro
