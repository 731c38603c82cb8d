/*
 * Draws the chapters of a script as a row of capsules, each as wide as its share of the lines and
 * filled as far as the cursor has read, and turns a click on one into a jump. The layout functions
 * hold no state; painting, tooltips and clicks all ask segments() for the geometry at the current
 * width, so what is hit is what is drawn. setChapters sets up one animated fill per chapter, and
 * both it and setCursor send those fills to new targets.
 */
#include "quillaro/display/ChapterBar.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

#include "quillaro/display/DisplayTexts.h"
#include "quillaro/kit/KitPaint.h"
#include "quillaro/kit/MotionValue.h"

namespace quillaro {

// Gaps come off first, then the rest is shared by line count: 100 wide with a gap of 4 and
// chapters of 1 and 3 lines leaves 96, so 24 and 72, if minimumWidth is no greater than 24.
std::vector<double> ChapterBarLayout::segmentWidths(const std::vector<PromptChapter>& chapters, double width,
                                                    double gap) {
    const auto count = static_cast<double>(chapters.size());
    const double available = width - gap * std::max(count - 1, 0.0);
    const int lines = std::accumulate(chapters.begin(), chapters.end(), 0,
                                      [](int sum, const PromptChapter& c) { return sum + c.lineCount; });
    // At least 1, so chapters without lines don't lead to a division by zero.
    const double total = std::max(lines, 1);
    std::vector<double> widths;
    widths.reserve(chapters.size());
    for (const auto& chapter : chapters) widths.push_back(std::max(available * chapter.lineCount / total, minimumWidth));
    return widths;
}

std::vector<ChapterSegment> ChapterBarLayout::segments(const std::vector<PromptChapter>& chapters, double width,
                                                       double gap) {
    const auto widths = segmentWidths(chapters, width, gap);
    const double row = std::accumulate(widths.begin(), widths.end(), 0.0) +
                       gap * std::max(static_cast<double>(widths.size()) - 1, 0.0);
    // Segments raised to minimumWidth can make the row wider than the bar; x then starts below
    // zero and the row runs over both ends equally.
    double x = (width - row) / 2;
    std::vector<ChapterSegment> out;
    out.reserve(widths.size());
    for (const double w : widths) {
        out.push_back({x, w});
        x += w + gap;
    }
    return out;
}

std::optional<int> ChapterBarLayout::segmentAt(const std::vector<ChapterSegment>& segments, double x) {
    for (std::size_t i = 0; i < segments.size(); ++i) {
        // The left edge belongs to the segment and the right one does not, so touching segments
        // never both claim a point; a gap belongs to none.
        if (x >= segments[i].x && x < segments[i].x + segments[i].width) return static_cast<int>(i);
    }
    return std::nullopt;
}

std::vector<double> ChapterBarLayout::fills(const std::vector<PromptChapter>& chapters, int cursor, int tokenCount) {
    std::vector<double> out;
    out.reserve(chapters.size());
    for (std::size_t i = 0; i < chapters.size(); ++i)
        out.push_back(PromptChapters::fill(static_cast<int>(i), cursor, chapters, tokenCount));
    return out;
}

ChapterBar::ChapterBar(DynamicColour track, DynamicColour fill, double gap, Jump jump, QWidget* parent)
    : QWidget(parent), track_(track), fill_(fill), gap_(gap), jump_(std::move(jump)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(int(ChapterBarLayout::height));
}

ChapterBar::~ChapterBar() = default;

void ChapterBar::setChapters(std::vector<PromptChapter> chapters, int cursor, int tokenCount) {
    const bool same = chapters == chapters_ && tokenCount == tokenCount_;
    chapters_ = std::move(chapters);
    tokenCount_ = tokenCount;
    cursor_ = cursor;
    // shown_ must hold one value per chapter before animateFills indexes it. A press remembers a
    // segment number, which means nothing in a new list, so it is dropped.
    if (!same) {
        shown_.clear();
        for (std::size_t i = 0; i < chapters_.size(); ++i) shown_.push_back(std::make_unique<MotionValue>(this));
        pressed_.reset();
    }
    animateFills(!same);
    update();
}

void ChapterBar::setCursor(int cursor) {
    if (cursor == cursor_) return;
    cursor_ = cursor;
    animateFills(false);
}

void ChapterBar::setColours(DynamicColour track, DynamicColour fill) {
    track_ = track;
    fill_ = fill;
    update();
}

// A new list sets its fills at once, since there is no earlier state to move from; a cursor move
// in the same list glides.
void ChapterBar::animateFills(bool jump) {
    const auto targets = ChapterBarLayout::fills(chapters_, cursor_, tokenCount_);
    for (std::size_t i = 0; i < targets.size(); ++i) {
        if (jump) {
            shown_[i]->jump(targets[i]);
        } else {
            shown_[i]->animate(targets[i], Motion::gentle());
        }
    }
}

std::vector<ChapterSegment> ChapterBar::segments() const { return ChapterBarLayout::segments(chapters_, width(), gap_); }

double ChapterBar::shownFill(int segment) const {
    if (segment < 0 || segment >= static_cast<int>(shown_.size())) return 0;
    // Holds a fill within its segment even if the animated value passes its target.
    return std::clamp(shown_[std::size_t(segment)]->value(), 0.0, 1.0);
}

QSize ChapterBar::sizeHint() const { return {200, int(ChapterBarLayout::height)}; }
QSize ChapterBar::minimumSizeHint() const { return {0, int(ChapterBarLayout::height)}; }

bool ChapterBar::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const auto all = segments();
        if (const auto at = ChapterBarLayout::segmentAt(all, help->pos().x())) {
            const auto& s = all[std::size_t(*at)];
            // Qt hides the tip once the pointer leaves this area, so a neighbouring segment gets a
            // tip of its own.
            const QRect area(int(s.x), 0, int(std::ceil(s.width)), height());
            QToolTip::showText(help->globalPos(), DisplayTexts::chapterHelp(chapters_[std::size_t(*at)]), this, area);
        } else {
            // Over a gap the ignored event goes on to the parent widget, which may have a tip to
            // show.
            QToolTip::hideText();
            event->ignore();
        }
        return true;
    }
    return QWidget::event(event);
}

void ChapterBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double top = (height() - ChapterBarLayout::trackHeight) / 2;
    const QColor track = track_.resolved();
    const QColor fill = fill_.resolved();
    const auto all = segments();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const QRectF face(all[i].x, top, all[i].width, ChapterBarLayout::trackHeight);
        KitPaint::capsuleFill(painter, face, track);
        const double read = all[i].width * shownFill(int(i));
        if (read > 0) KitPaint::capsuleFill(painter, QRectF(face.topLeft(), QSizeF(read, face.height())), fill);
    }
}

void ChapterBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    pressed_ = ChapterBarLayout::segmentAt(segments(), event->position().x());
}

void ChapterBar::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    // Taken out before anything else, so a release that misses leaves no press behind for the next
    // one.
    const auto pressed = std::exchange(pressed_, std::nullopt);
    // A click is a press and a release on the same segment, like a button's.
    if (!pressed || !rect().contains(event->position().toPoint())) return;
    if (ChapterBarLayout::segmentAt(segments(), event->position().x()) != pressed) return;
    // A copy: the jump may hand the bar a new chapter list.
    const PromptChapter chosen = chapters_[std::size_t(*pressed)];
    if (jump_) jump_(chosen);
}

}  // namespace quillaro
