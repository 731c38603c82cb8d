#pragma once

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "quillaro/core/PromptChapters.h"
#include "quillaro/kit/AppPalette.h"

namespace quillaro {

class MotionValue;

// Where one chapter's segment lies along the bar, in points from its left edge.
struct ChapterSegment {
    double x = 0;
    double width = 0;
    bool operator==(const ChapterSegment&) const = default;
};

namespace ChapterBarLayout {

inline constexpr double height = 16;       // the band that takes the clicks
inline constexpr double trackHeight = 4;   // the capsule drawn in its middle
inline constexpr double minimumWidth = 6;

// Each chapter's share of the bar's width (less the gaps) by its laid-out lines, but at least
// 6 points: many short chapters may together be wider than the bar, and nothing trims them.
std::vector<double> segmentWidths(const std::vector<PromptChapter>& chapters, double width, double gap);
// The segments side by side, `gap` apart, the row centred on the bar.
std::vector<ChapterSegment> segments(const std::vector<PromptChapter>& chapters, double width, double gap);
// The segment under x; a gap belongs to none.
std::optional<int> segmentAt(const std::vector<ChapterSegment>& segments, double x);
// The read share of every chapter at the cursor.
std::vector<double> fills(const std::vector<PromptChapter>& chapters, int cursor, int tokenCount);

}  // namespace ChapterBarLayout

// A thin progress bar of one segment per chapter: each as wide as its chapter is long on the cue
// display, filled as far as it has been read, naming its chapter in a tooltip, and jumping there
// when clicked anywhere in its 16-point band. The fills grow with a gentle spring.
class ChapterBar : public QWidget {
    Q_OBJECT
public:
    using Jump = std::function<void(const PromptChapter&)>;

    ChapterBar(DynamicColour track, DynamicColour fill, double gap, Jump jump, QWidget* parent = nullptr);
    ~ChapterBar() override;

    // A new chapter list shows its fills at once; a moved cursor animates them.
    void setChapters(std::vector<PromptChapter> chapters, int cursor, int tokenCount);
    void setCursor(int cursor);
    void setColours(DynamicColour track, DynamicColour fill);

    const std::vector<PromptChapter>& chapters() const { return chapters_; }
    std::vector<ChapterSegment> segments() const;
    // The fill drawn now of segment i, 0 to 1.
    double shownFill(int segment) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void animateFills(bool jump);

    DynamicColour track_;
    DynamicColour fill_;
    double gap_;
    Jump jump_;
    std::vector<PromptChapter> chapters_;
    int cursor_ = -1;
    int tokenCount_ = 0;
    std::vector<std::unique_ptr<MotionValue>> shown_;
    std::optional<int> pressed_;
};

}  // namespace quillaro
