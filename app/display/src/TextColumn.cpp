/*
 * Paints the visible prompt rows by copying cached strips, fills whatever they leave open with the
 * background, and lays a faint band on top. Positions are worked out in unmirrored device pixels,
 * and DeviceFrame turns each rectangle for mirror and flip as the last step. prepare() has to come
 * first with the same scene, as it hands the strips their style, lines and words. prefetch()
 * renders at most one missing strip per call.
 */
#include "quillaro/display/TextColumn.h"

#include <QPainter>

#include <cmath>

#include "quillaro/core/Script.h"
#include "quillaro/kit/KitPaint.h"

namespace quillaro {

namespace {

constexpr double bandOpacity = 0.1;

// Device-pixel rectangles of the unmirrored drawing, placed where the mirror and flip put them.
struct DeviceFrame {
    int width = 0, height = 0;
    bool mirrored = false, flipped = false;

    // In a frame 1000 wide, a mirrored rectangle at 100 with a width of 200 moves to 1000 - 100 -
    // 200 = 700.
    QRect place(const QRect& r) const {
        QRect out = r;
        if (mirrored) out.moveLeft(width - r.left() - r.width());
        if (flipped) out.moveTop(height - r.top() - r.height());
        return out;
    }
};

int device(double points, double dpr) { return int(std::lround(points * dpr)); }

}  // namespace

void TextColumn::prepare(const CanvasScene& scene, double fontSize, double margin, std::uint64_t layout,
                         const std::vector<ScriptWord>& words) {
    RowStrips::Style style{scene.palette, fontSize, scene.geometry.pitch, margin, scene.geometry.width,
                           scene.mirrored, scene.flipped, scene.devicePixelRatio};
    strips_.prepare(style, layout, *scene.lines, words);
    words_ = &words;
}

std::pair<int, int> TextColumn::onScreen(const CanvasScene& scene) {
    const auto& g = scene.geometry;
    if (!g.hasRows() || g.pitch <= 0) return {0, 0};
    // Row k covers [rowTop(k), rowTop(k) + P): on screen when that meets [0, H).
    const int top = int(std::floor(g.index - g.eyeLine / g.pitch)) - 1;
    const int bottom = int(std::ceil(g.index + (g.height - g.eyeLine) / g.pitch)) + 1;
    return {std::max(g.first, top), std::min(g.end, bottom)};
}

void TextColumn::paint(QPainter& painter, const CanvasScene& scene) {
    const auto& g = scene.geometry;
    const double dpr = scene.devicePixelRatio;
    const DeviceFrame frame{device(g.width, dpr), device(g.height, dpr), scene.mirrored, scene.flipped};
    const QColor background = scene.palette.background;

    painter.save();
    // From here one painter unit is one device pixel, so strips are copied without being
    // resampled.
    painter.setWorldTransform(QTransform::fromScale(1 / dpr, 1 / dpr));
    auto fill = [&](const QRect& r) {
        // Callers may pass empty or negative sizes, as when the first row starts above the top
        // edge; those paint nothing.
        if (r.width() > 0 && r.height() > 0) painter.fillRect(frame.place(r), background);
    };
    // Copies columns [from, to) of the strip, in device pixels of the unmirrored row at y.
    auto copy = [&](const RowStrips::Strip& strip, int from, int to, int y, int rows) {
        const QImage& image = strip.image;
        to = std::min(to, image.width());
        if (to <= from) return;
        // The strip image is already turned, so the source is counted from its other end: columns
        // 0 to 200 of a mirrored strip 600 wide are read from x = 400. The same holds for flipped
        // rows.
        const int sx = scene.mirrored ? image.width() - to : from;
        const int sy = scene.flipped ? image.height() - rows : 0;
        painter.drawImage(frame.place(QRect(from, y, to - from, rows)), image, QRect(sx, sy, to - from, rows));
    };

    const auto [first, end] = onScreen(scene);
    int covered = 0;  // device rows above this one are painted
    for (int row = first; row < end; ++row) {
        // Both edges are rounded, not the height, so a row ends on the very pixel where the next
        // begins and no seam or overlap appears.
        const int y0 = device(g.rowTop(row), dpr);
        const int y1 = device(g.rowTop(row + 1), dpr);
        if (y1 <= 0 || y0 >= frame.height) continue;
        fill(QRect(0, covered, frame.width, y0 - covered));
        const auto& line = (*scene.lines)[std::size_t(row)];
        const LineTones tones = line.heading || line.isBlank() ? LineTones{}
                                                                : lineTones(line, *words_, scene.cursor);
        // A row of one tone is one copy; a mixed row takes its cuts from a tone it shows.
        const WordTone whole = tones.allOf(WordTone::spoken)            ? WordTone::spoken
                               : tones.currentEnd > tones.spokenEnd ? WordTone::current
                                                                    : WordTone::upcoming;
        const RowStrips::Strip* base = strips_.strip(row, line.heading ? WordTone::upcoming : whole);
        int stripWidth = 0;
        int rows = y1 - y0;
        if (base) {
            stripWidth = base->image.width();
            // The image height is rounded up, while the row's is the gap between two rounded
            // edges. With a pitch of 50.5 at ratio 1 the image has 51 pixel rows and the screen
            // rows take turns at 51 and 50.
            rows = std::min(rows, base->image.height());
            const bool mixed = !line.heading && !tones.allOf(whole);
            if (!mixed) {
                copy(*base, 0, stripWidth, y0, rows);
            } else {
                // The tone ends are word numbers used as indexes into `cuts`; its extra last entry
                // lets an end equal the word count.
                auto at = [&](int word) { return device(base->cuts[std::size_t(word)], dpr); };
                const int a = at(tones.spokenEnd), b = at(tones.currentEnd);
                // Only the tones the row shows are rendered.
                if (a > 0) copy(*strips_.strip(row, WordTone::spoken), 0, a, y0, rows);
                if (b > a) copy(*strips_.strip(row, WordTone::current), a, b, y0, rows);
                if (stripWidth > b) copy(*strips_.strip(row, WordTone::upcoming), b, stripWidth, y0, rows);
            }
        }
        // Right of the strip first, then below it. A blank row has a strip width of 0, so the
        // first fill covers all of it.
        fill(QRect(stripWidth, y0, frame.width - stripWidth, y1 - y0));
        fill(QRect(0, y0 + rows, stripWidth, y1 - y0 - rows));
        covered = std::max(covered, y1);
    }
    fill(QRect(0, covered, frame.width, frame.height - covered));

    const int bandTop = device(g.bandTop, dpr);
    const QRect band = frame.place(QRect(0, bandTop, frame.width, device(g.bandTop + g.pitch, dpr) - bandTop));
    painter.fillRect(band, KitPaint::faded(scene.palette.current, bandOpacity));
    painter.restore();
    // Keeps one row above and two below the visible ones, so the strip that prefetch() makes for
    // row `end` survives the next paint.
    strips_.keep(first - 1, end + 2);
}

// True means that a strip was rendered and another call may find more to do; false means nothing
// was missing or no row is on screen.
bool TextColumn::prefetch(const CanvasScene& scene) {
    const auto [first, end] = onScreen(scene);
    if (first >= end) return false;
    const int count = int(scene.lines->size());
    auto missing = [&](int row, WordTone tone) {
        if (row < 0 || row >= count) return false;
        const auto& line = (*scene.lines)[std::size_t(row)];
        if (line.isBlank() && !line.heading) return false;
        if (strips_.has(row, tone)) return false;
        strips_.strip(row, tone);
        return true;
    };
    const int cursorLine = scene.geometry.cursorLine.value_or(first);
    // The cursor moves into the next text line: its spoken and current strips.
    int next = cursorLine + 1;
    while (next < count && (*scene.lines)[std::size_t(next)].isBlank()) ++next;
    // The chain stops at the first strip that had to be rendered, so the order here is the order
    // of urgency.
    return missing(next, WordTone::current) || missing(next, WordTone::spoken) ||
           missing(cursorLine, WordTone::current) || missing(cursorLine, WordTone::spoken) ||
           missing(end, WordTone::upcoming);
}

}  // namespace quillaro
