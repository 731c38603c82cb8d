/*
 * Turns symbols into tinted pixmaps. drawPainted makes a shape from an Adwaita SVG or from its own
 * strokes, pixmap() then replaces its colour with the tint and caches the result, and paint()
 * places it. Only the shape's alpha matters to the tint. Pixmaps and theme file paths are kept in
 * static maps without a lock, so calls belong on the GUI thread; clearCache empties the pixmaps
 * but not the paths.
 */
#include "quillaro/kit/IconTable.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QStandardPaths>
#include <QSvgRenderer>

#include <cmath>
#include <map>
#include <tuple>
#include <vector>

namespace quillaro {

// A linear search for the exact name; an unknown name gives nullopt.
std::optional<Symbol> Symbol::find(std::string_view name) {
    for (std::size_t i = 0; i < symbolTable.size(); ++i) {
        if (symbolTable[i].name == name) return Symbol(Index{}, i);
    }
    return std::nullopt;
}

namespace {

QStringList themeFolders() {
    QStringList roots = QString::fromLocal8Bit(qgetenv("XDG_DATA_DIRS")).split(u':', Qt::SkipEmptyParts);
    // An unset or empty XDG_DATA_DIRS means these two folders, as the XDG base directory rules
    // say.
    if (roots.isEmpty()) roots = {QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")};
    QStringList folders;
    for (const QString& root : roots) {
        const QDir scalable(root + QStringLiteral("/icons/Adwaita/scalable"));
        for (const QString& category : scalable.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            folders << scalable.filePath(category);
        }
    }
    return folders;
}

// The theme's SVG drawn in white at full opacity where it has ink; callers tint it.
void drawTheme(QPainter& p, const QRectF& box, std::string_view themeIcon) {
    // An icon that was not found has an empty path, which leaves the renderer invalid, so nothing
    // is drawn.
    QSvgRenderer svg(IconTable::themeFile(themeIcon));
    if (svg.isValid()) svg.render(&p, box);
}

// The theme icon with the hollow around its centre filled: the outline's inside, flooded from the
// centre through the pixels that are mostly clear, and the edge pixels it meets made solid too.
void drawFilled(QPainter& p, const QRectF& box, std::string_view themeIcon) {
    const QSize side(int(std::ceil(box.width())), int(std::ceil(box.height())));
    QImage image(side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // This painter must end before the flood reads and writes the image's pixels, hence the
        // inner scope.
        QPainter ink(&image);
        ink.setRenderHint(QPainter::Antialiasing);
        drawTheme(ink, QRectF(QPointF(0, 0), box.size()), themeIcon);
    }
    const QRgb solid = qRgba(255, 255, 255, 255);
    // An explicit stack instead of recursion, so a large icon cannot exhaust the call stack. The
    // outline has to be closed: through a gap the flood would run out and fill the surroundings.
    std::vector<QPoint> next{QPoint(side.width() / 2, side.height() / 2)};
    std::vector<bool> seen(std::size_t(side.width() * side.height()), false);
    while (!next.empty()) {
        const QPoint at = next.back();
        next.pop_back();
        // Neighbours are pushed unchecked, so those outside the image are dropped here, before an
        // index is computed from them.
        if (!image.rect().contains(at)) continue;
        const std::size_t index = std::size_t(at.y() * side.width() + at.x());
        if (seen[index]) continue;
        seen[index] = true;
        // Read before setPixel overwrites it. An alpha of 127 lets the flood go on; 128 counts as
        // outline and stops it.
        const bool clear = qAlpha(image.pixel(at)) < 128;
        image.setPixel(at, solid);
        if (!clear) continue;  // an edge pixel of the outline: solid, but the flood stops here
        next.insert(next.end(), {at + QPoint(1, 0), at - QPoint(1, 0), at + QPoint(0, 1), at - QPoint(0, 1)});
    }
    p.drawImage(box.topLeft(), image);
}

void drawSparkle(QPainter& p, QPointF centre, double radius) {
    QPainterPath star;
    // The control points lie close to the centre, which pulls the four sides inwards: a radius of
    // 10 puts them 2.2 away on each axis.
    const double waist = radius * 0.22;
    star.moveTo(centre.x(), centre.y() - radius);
    star.quadTo(centre.x() + waist, centre.y() - waist, centre.x() + radius, centre.y());
    star.quadTo(centre.x() + waist, centre.y() + waist, centre.x(), centre.y() + radius);
    star.quadTo(centre.x() - waist, centre.y() + waist, centre.x() - radius, centre.y());
    star.quadTo(centre.x() - waist, centre.y() - waist, centre.x(), centre.y() - radius);
    p.fillPath(star, Qt::white);
}

void drawText(QPainter& p, const QRectF& box, double scale, const QString& text = QStringLiteral("A")) {
    QFont font(QStringLiteral("Inter"));
    // Qt refuses a pixel size of 0 or less, so tiny boxes still get 1.
    font.setPixelSize(std::max(1, int(std::lround(box.height() * scale))));
    font.setWeight(QFont::DemiBold);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(box, Qt::AlignCenter, text);
}

// What the theme lacks, in the theme's manner: 16-unit grid, solid shapes, 1.5-unit strokes.
void drawPainted(QPainter& p, const QRectF& box, const SymbolEntry& entry) {
    // One grid unit in device pixels: a 32-pixel box gives u = 2 and a stroke 3 pixels wide.
    const double u = box.width() / 16.0;
    const auto at = [&](double x, double y) { return QPointF(box.left() + x * u, box.top() + y * u); };
    QPen stroke(Qt::white, 1.5 * u, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    switch (entry.drawing) {
        case SymbolDrawing::theme:
            drawTheme(p, box, entry.theme);
            break;
        case SymbolDrawing::knockoutDisc: {
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::white);
            p.drawEllipse(box.adjusted(u * 0.5, u * 0.5, -u * 0.5, -u * 0.5));
            // Erases the disc wherever the icon has ink, leaving a hole that the later tint keeps.
            // It would erase anything already beneath it too, so it relies on being drawn into a
            // fresh transparent image.
            p.setCompositionMode(QPainter::CompositionMode_DestinationOut);
            drawTheme(p, box.adjusted(u * 4, u * 4, -u * 4, -u * 4), entry.theme);
            p.setCompositionMode(QPainter::CompositionMode_SourceOver);
            break;
        }
        case SymbolDrawing::filled:
            drawFilled(p, box, entry.theme);
            break;
        case SymbolDrawing::questionRing:
            p.setPen(stroke);
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(box.adjusted(u * 1.25, u * 1.25, -u * 1.25, -u * 1.25));
            drawText(p, box, 0.62, QStringLiteral("?"));
            break;
        case SymbolDrawing::ring:
        case SymbolDrawing::recordRing:
            p.setPen(stroke);
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(box.adjusted(u * 1.25, u * 1.25, -u * 1.25, -u * 1.25));
            // Both cases share the outline; only recordRing goes on to the dot, 8 units across.
            if (entry.drawing == SymbolDrawing::ring) break;
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::white);
            p.drawEllipse(box.adjusted(u * 4, u * 4, -u * 4, -u * 4));
            break;
        case SymbolDrawing::sparkles:
            drawSparkle(p, at(6.5, 9), 6 * u);
            drawSparkle(p, at(12.5, 3.5), 3 * u);
            break;
        case SymbolDrawing::waveform: {
            p.setPen(stroke);
            const double heights[] = {4, 9, 13, 7, 11, 5};
            for (int i = 0; i < 6; ++i) {
                // The bars run from x = 2 to 2 + 5 * 2.4 = 14, each centred on y = 8; the one of
                // height 13 spans 1.5 to 14.5.
                const double x = 2 + i * 2.4, h = heights[i];
                p.drawLine(at(x, 8 - h / 2), at(x, 8 + h / 2));
            }
            break;
        }
        case SymbolDrawing::sliders: {
            const double knobs[] = {10.5, 5, 8.5};
            for (int i = 0; i < 3; ++i) {
                // Tracks lie at y = 3, 8 and 13. Each knob is drawn after its track so that it
                // covers the line.
                const double y = 3 + i * 5;
                p.setPen(stroke);
                p.drawLine(at(1.5, y), at(14.5, y));
                p.setPen(Qt::NoPen);
                p.setBrush(Qt::white);
                p.drawEllipse(at(knobs[i], y), 2 * u, 2 * u);
            }
            break;
        }
        case SymbolDrawing::portrait:
            p.setPen(stroke);
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(QRectF(at(3.75, 1.25), at(12.25, 14.75)), 2 * u, 2 * u);
            break;
        case SymbolDrawing::landscape:
            p.setPen(stroke);
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(QRectF(at(1.25, 3.75), at(14.75, 12.25)), 2 * u, 2 * u);
            break;
        case SymbolDrawing::textLarger:
            drawText(p, box, 0.95);
            break;
        case SymbolDrawing::textSmaller:
            drawText(p, box, 0.62);
            break;
        case SymbolDrawing::arrowUp:
            p.setPen(stroke);
            p.drawLine(at(8, 2.5), at(8, 14));
            p.drawPolyline(QPolygonF({at(3, 7.5), at(8, 2.5), at(13, 7.5)}));
            break;
    }
}

using CacheKey = std::tuple<std::size_t, int, QRgb, int>;
std::map<CacheKey, QPixmap>& cache() {
    static std::map<CacheKey, QPixmap> pixmaps;
    return pixmaps;
}

}  // namespace

// A 13-point font gives 14.95, rounded to 15; a 6-point one gives 7 and is raised to the minimum
// of 8.
int IconTable::pixelsFor(double fontSize) { return std::max(8, int(std::lround(fontSize * 1.15))); }

QString IconTable::themeFile(std::string_view themeIcon) {
    // The transparent comparator allows lookup by string_view without building a string.
    static std::map<std::string, QString, std::less<>> found;
    if (auto it = found.find(themeIcon); it != found.end()) return it->second;
    static const QStringList folders = themeFolders();
    const QString file = QString::fromUtf8(themeIcon.data(), qsizetype(themeIcon.size())) + QStringLiteral("-symbolic.svg");
    QString path;
    // Folders follow the order of the data roots, so the first root that has the icon wins.
    for (const QString& folder : folders) {
        if (QFileInfo::exists(folder + u'/' + file)) {
            path = folder + u'/' + file;
            break;
        }
    }
    // Misses are stored as well, as an empty path, so the disk is searched once per name; an icon
    // installed later is not noticed while the program runs.
    found.emplace(std::string(themeIcon), path);
    return path;
}

QPixmap IconTable::pixmap(Symbol symbol, int pixels, const QColor& tint, qreal dpr) {
    // The ratio is keyed in whole hundredths, 1.25 as 125, so tiny floating-point differences do
    // not create extra entries.
    const CacheKey key{symbol.index(), pixels, tint.rgba(), int(std::lround(dpr * 100))};
    auto& pixmaps = cache();
    if (auto it = pixmaps.find(key); it != pixmaps.end()) return it->second;

    // Rounded up to whole device pixels: 15 at a ratio of 1.25 is 18.75, so the image is 19 wide.
    const int side = std::max(1, int(std::ceil(pixels * dpr)));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        drawPainted(p, QRectF(0, 0, side, side), symbol.entry());
        // The theme's own ink colour gives way to the tint; its alpha (and what the kit cut
        // out) stays.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(image.rect(), tint);
    }
    QPixmap result = QPixmap::fromImage(std::move(image));
    // With the ratio set, the pixmap draws at about its logical size, which the centring offset in
    // paint() counts on.
    result.setDevicePixelRatio(dpr);
    // Nothing is evicted: each new size, tint or ratio adds an entry that stays until clearCache.
    pixmaps.emplace(key, result);
    return result;
}

void IconTable::paint(QPainter& painter, const QRectF& box, Symbol symbol, int pixels, const QColor& tint,
                      double degrees) {
    const QPixmap pm = pixmap(symbol, pixels, tint, painter.device() ? painter.device()->devicePixelRatioF() : 1.0);
    const QPointF centre = box.center();
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The origin moves to the box's centre before rotating, so the icon turns about its own
    // middle.
    painter.translate(centre);
    if (degrees != 0) painter.rotate(degrees);
    painter.drawPixmap(QPointF(-pixels / 2.0, -pixels / 2.0), pm);
    painter.restore();
}

void IconTable::clearCache() { cache().clear(); }

}  // namespace quillaro
