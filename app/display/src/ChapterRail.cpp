/*
 * Draws the chapters as a column of upright ticks near the canvas's right edge, shows a callout
 * beside the hovered one and jumps on a click. It keeps no layout: paint, hit test and pointer
 * calls work out the rows again from the scene they are given, so callers must pass the scene that
 * is on show. Hover goes through follow(), which steers an animated widening per chapter; paint
 * reads those values for both the tick's width and the callout's opacity. reset() puts all of this
 * back while the rail is away.
 */
#include "quillaro/display/ChapterRail.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <utility>

#include "quillaro/display/DisplayTexts.h"
#include "quillaro/display/LayerImages.h"
#include "quillaro/kit/KitFonts.h"
#include "quillaro/kit/KitPaint.h"
#include "quillaro/kit/MotionValue.h"

namespace quillaro {

namespace {

constexpr double lineLength = 18, extraLength = 22, longest = 120;
constexpr double calloutPadding = 12, calloutSpacing = 8, calloutRadius = 9;
constexpr double calloutFontSize = 12.5, timeOpacity = 0.55, calloutOpacity = 0.95;

QColor calloutText() { return QColor(242, 242, 244); }
QColor calloutBackground() { return QColor(38, 38, 42, int(std::lround(255 * calloutOpacity))); }

}  // namespace

// One line gives 40 and five give 112; six would give 130 and stop at 120.
double ChapterRailLayout::tickLength(int lineCount) { return std::min(lineLength * lineCount + extraLength, longest); }

double ChapterRailLayout::opacity(int chapter, int current) {
    if (chapter == current) return 1.0;
    return chapter < current ? 0.45 : 0.2;
}

// A row is as high as its tick is long, and the spacing between two rows belongs to neither, so
// rowAt finds nothing there.
std::vector<QRectF> ChapterRailLayout::rows(const std::vector<PromptChapter>& chapters, double width, double height) {
    std::vector<QRectF> out;
    out.reserve(chapters.size());
    double top = down * height;
    for (const auto& chapter : chapters) {
        const double length = tickLength(chapter.lineCount);
        out.emplace_back(width - rightSpace - column, top, column, length);
        top += length + spacing;
    }
    return out;
}

std::optional<int> ChapterRailLayout::rowAt(const std::vector<QRectF>& rows, QPointF point) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].contains(point)) return int(i);
    }
    return std::nullopt;
}

QRectF ChapterRailLayout::callout(const QRectF& row, double calloutWidth) {
    return {row.left() - calloutClearance - calloutWidth, row.center().y() - calloutHeight / 2, calloutWidth,
            calloutHeight};
}

ChapterRail::ChapterRail(QWidget* owner, Jump jump) : owner_(owner), jump_(std::move(jump)) {}

ChapterRail::~ChapterRail() = default;

QImage ChapterRail::callout(const PromptChapter& chapter, double dpr) {
    const QFont number = KitFonts::system(calloutFontSize, QFont::DemiBold);
    const QFont plain = KitFonts::system(calloutFontSize);
    const QString n = QString::number(chapter.index + 1), title = QString::fromStdString(chapter.title),
                  time = DisplayTexts::chapterStart(chapter.startsAt);
    const int nw = KitPaint::textWidth(number, n), tw = KitPaint::textWidth(plain, title),
              cw = KitPaint::textWidth(plain, time);
    const double width = calloutPadding + nw + calloutSpacing + tw + calloutSpacing + cw + calloutPadding;
    QImage image = transparentImage({width, ChapterRailLayout::calloutHeight}, dpr);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRectF all(0, 0, width, ChapterRailLayout::calloutHeight);
    KitPaint::roundedFill(p, all, calloutRadius, calloutBackground());
    double x = calloutPadding;
    // put moves x on by the text and one space, so the calls must come in the order number, title,
    // time, the order the width was added up in.
    const auto put = [&](const QFont& font, const QColor& colour, const QString& text, int w) {
        p.setFont(font);
        p.setPen(colour);
        p.drawText(QRectF(x, 0, w + 1, all.height()), Qt::AlignLeft | Qt::AlignVCenter, text);
        x += w + calloutSpacing;
    };
    put(number, calloutText(), n, nw);
    put(plain, calloutText(), title, tw);
    put(plain, KitPaint::faded(Qt::white, timeOpacity), time, cw);
    return image;
}

// Made the first time a chapter is hovered; until then emphasis() reads as 0 for it.
MotionValue& ChapterRail::widening(int chapter) {
    auto& value = widening_[chapter];
    if (!value) value = std::make_unique<MotionValue>(owner_);
    return *value;
}

double ChapterRail::emphasis(int chapter) const {
    const auto found = widening_.find(chapter);
    return found == widening_.end() ? 0 : std::clamp(found->second->value(), 0.0, 1.0);
}

void ChapterRail::paint(QPainter& painter, const CanvasScene& scene) {
    const auto& chapters = scene.chapters;
    const auto rows = ChapterRailLayout::rows(chapters, scene.geometry.width, scene.geometry.height);
    // Callouts are drawn once and kept. Other chapters or another pixel ratio make them stale, so
    // the list is refilled with null images, and each is drawn again when its tick next shows a
    // callout.
    if (calloutChapters_ != chapters || calloutRatio_ != scene.devicePixelRatio) {
        calloutChapters_ = chapters;
        calloutRatio_ = scene.devicePixelRatio;
        callouts_.assign(chapters.size(), QImage());
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (std::size_t i = 0; i < chapters.size(); ++i) {
        const double widened = emphasis(chapters[i].index);
        const double w = ChapterRailLayout::tickWidth + (ChapterRailLayout::hoveredTickWidth - ChapterRailLayout::tickWidth) * widened;
        const QRectF tick(rows[i].center().x() - w / 2, rows[i].top(), w, rows[i].height());
        // Upright: the corners are half the width round.
        KitPaint::roundedFill(painter, tick, w / 2,
                              KitPaint::faded(scene.palette.current,
                                              ChapterRailLayout::opacity(chapters[i].index, scene.currentChapter)));
    }
    // Emphasis fades out as well as in, so while the pointer moves between ticks two callouts can
    // show at once.
    for (std::size_t i = 0; i < chapters.size(); ++i) {
        const double shown = emphasis(chapters[i].index);
        if (shown <= 0) continue;
        QImage& image = callouts_[i];
        if (image.isNull()) image = callout(chapters[i], scene.devicePixelRatio);
        const QRectF place = ChapterRailLayout::callout(rows[i], image.deviceIndependentSize().width());
        painter.setOpacity(shown);
        painter.drawImage(QPointF(std::round(place.left()), std::round(place.top())), image);
    }
    painter.restore();
}

bool ChapterRail::hitTest(QPointF point, const CanvasScene& scene) const {
    return ChapterRailLayout::rowAt(ChapterRailLayout::rows(scene.chapters, scene.geometry.width, scene.geometry.height), point)
        .has_value();
}

void ChapterRail::follow(std::optional<int> over) {
    // Moves within one row end here, so the animations aren't restarted on every pointer move.
    if (over == under_) return;
    // The row left reports its exit, the row entered its entry.
    if (under_) hover_.leave(*under_);
    under_ = over;
    if (over) hover_.enter(*over);
    // Every widening is sent back first and the hovered one forward after, so the later call wins
    // for that chapter.
    for (auto& [chapter, value] : widening_) value->animate(0, Motion::hover());
    if (hover_.hovered) widening(*hover_.hovered).animate(1, Motion::hover());
}

void ChapterRail::pointerMoved(QPointF point, const CanvasScene& scene) {
    const auto rows = ChapterRailLayout::rows(scene.chapters, scene.geometry.width, scene.geometry.height);
    const auto at = ChapterRailLayout::rowAt(rows, point);
    // follow() works with the chapter's own index, while pressed_ holds a row number; the two must
    // not be swapped.
    follow(at ? std::optional<int>(scene.chapters[std::size_t(*at)].index) : std::nullopt);
}

void ChapterRail::pointerPressed(QPointF point, const CanvasScene& scene) {
    pressed_ = ChapterRailLayout::rowAt(ChapterRailLayout::rows(scene.chapters, scene.geometry.width, scene.geometry.height),
                                        point);
}

void ChapterRail::pointerReleased(QPointF point, const CanvasScene& scene) {
    const auto pressed = std::exchange(pressed_, std::nullopt);
    const auto at = ChapterRailLayout::rowAt(ChapterRailLayout::rows(scene.chapters, scene.geometry.width, scene.geometry.height),
                                             point);
    // Press and release must fall on the same row. Since pressed has a value here, equality means
    // at has one too, which the lookup below relies on.
    if (!pressed || at != pressed) return;
    // A copy: the jump gives the canvas a new scene.
    const PromptChapter chosen = scene.chapters[std::size_t(*at)];
    if (jump_) jump_(chosen);
}

void ChapterRail::pointerLeft() { follow(std::nullopt); }

// Fades are cut short with jump rather than animate, so the rail comes back with plain ticks. With
// under_ cleared, the next pointer move counts as a fresh entry even over the same chapter.
void ChapterRail::reset() {
    under_.reset();
    pressed_.reset();
    hover_ = {};
    // Called on every frame without the rail: only what still shows is put back.
    for (auto& [chapter, value] : widening_) {
        // A value at 0 may be at the start of its run, so isRunning is asked as well.
        if (value->value() != 0 || value->isRunning()) value->jump(0);
    }
}

std::vector<CanvasControl> ChapterRail::controls(const CanvasScene& scene) const {
    std::vector<CanvasControl> out;
    const auto rows = ChapterRailLayout::rows(scene.chapters, scene.geometry.width, scene.geometry.height);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Each control carries its own copies of the jump and the chapter, so it can be pressed
        // after this scene is gone.
        const PromptChapter chapter = scene.chapters[i];
        out.push_back({DisplayTexts::chapterHelp(chapter), rows[i], [jump = jump_, chapter] {
                           if (jump) jump(chapter);
                       }});
    }
    return out;
}

}  // namespace quillaro
