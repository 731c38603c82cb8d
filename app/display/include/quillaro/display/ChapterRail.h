#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "quillaro/display/CanvasLayer.h"

class QWidget;

namespace quillaro {

class MotionValue;

namespace ChapterRailLayout {

inline constexpr double column = 22;       // the width that takes clicks and hover
inline constexpr double spacing = 8;
inline constexpr double rightSpace = 20;   // from the page's right edge
inline constexpr double down = 0.2;        // of the page height, to the first tick
inline constexpr double tickWidth = 4;
inline constexpr double hoveredTickWidth = 6;
inline constexpr double calloutHeight = 30;
inline constexpr double calloutClearance = 8;  // between the callout and the column

// A tick's length: 18 points a laid-out line and 22 more, at most 120.
double tickLength(int lineCount);
// The tick's strength: full for the reader's chapter, 0.45 behind, 0.2 ahead.
double opacity(int chapter, int current);
// Each chapter's row (the column's width by its tick's length), stacked from a fifth of the way
// down, against the right edge less 20 points.
std::vector<QRectF> rows(const std::vector<PromptChapter>& chapters, double width, double height);
std::optional<int> rowAt(const std::vector<QRectF>& rows, QPointF point);
// The callout's place for a row and the callout's width: to the left of the column, 8 clear of
// it, centred on the row.
QRectF callout(const QRectF& row, double calloutWidth);

}  // namespace ChapterRailLayout

// Which tick the pointer is over. A row that reports its exit after its neighbour reported its
// entry leaves the neighbour hovered.
struct RailHover {
    std::optional<int> hovered;
    void enter(int chapter) { hovered = chapter; }
    void leave(int chapter) {
        if (hovered == chapter) hovered.reset();
    }
};

// The cue display's column of chapter ticks along its right edge: long as their chapters, strong
// for the chapter being read, widened with a dark callout (number, title, start time) under the
// pointer, and jumping to their chapter when clicked. Each tick is a control a screen reader
// finds as "Chapter n: title".
class ChapterRail final : public CanvasLayer {
public:
    using Jump = std::function<void(const PromptChapter&)>;

    // `owner` is repainted while the hover animates.
    ChapterRail(QWidget* owner, Jump jump);
    ~ChapterRail() override;

    void paint(QPainter& painter, const CanvasScene& scene) override;
    bool hitTest(QPointF point, const CanvasScene& scene) const override;
    void pointerPressed(QPointF point, const CanvasScene& scene) override;
    void pointerMoved(QPointF point, const CanvasScene& scene) override;
    void pointerReleased(QPointF point, const CanvasScene& scene) override;
    void pointerLeft() override;
    void reset() override;
    std::vector<CanvasControl> controls(const CanvasScene& scene) const override;

    std::optional<int> hovered() const { return hover_.hovered; }
    // How far the chapter's tick has widened (and its callout come in), 0 to 1, by chapter index.
    double emphasis(int chapter) const;

    // The callout's picture for a chapter: number in semibold, title, start time.
    static QImage callout(const PromptChapter& chapter, double devicePixelRatio);

private:
    void follow(std::optional<int> over);
    MotionValue& widening(int chapter);

    QWidget* owner_;
    Jump jump_;
    RailHover hover_;
    std::optional<int> under_;    // the row the pointer is in, by chapter index
    std::optional<int> pressed_;
    std::map<int, std::unique_ptr<MotionValue>> widening_;  // by chapter index
    std::vector<PromptChapter> calloutChapters_;
    std::vector<QImage> callouts_;  // made on first hover, by position
    double calloutRatio_ = 0;
};

}  // namespace quillaro
