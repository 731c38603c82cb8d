#pragma once

#include <QAbstractScrollArea>
#include <QFontMetricsF>

#include <compare>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "quillaro/core/DiffLine.h"
#include "quillaro/kit/DiffLinesStyle.h"
#include "quillaro/kit/DiffRowLook.h"
#include "quillaro/kit/MotionValue.h"

class QMenu;
class QTextLayout;

namespace quillaro {

// The lines of a difference as one scrolling list, every line in order, unchanged ones included:
// a sign in a narrow gutter, the text in its change's colour on its tinted background, drawn in
// the style it is given (the version comparison's by default). Rows are laid out when they first come into
// view (the others stand at an estimated height) and only the visible ones are painted. The rows
// make one staggered entrance when the list first shows, and their text can be selected across
// rows (drag, Shift-click, Select All) and copied (the Copy key and menu item).
class DiffLinesView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit DiffLinesView(std::vector<DiffLine> lines = {}, QWidget* parent = nullptr);
    DiffLinesView(DiffLinesStyle style, std::vector<DiffLine> lines, QWidget* parent = nullptr);
    ~DiffLinesView() override;

    const std::vector<DiffLine>& lines() const { return lines_; }
    const DiffLinesStyle& style() const { return style_; }
    // New lines for the same list (the texts changed while it shows): the rows follow at once,
    // without an entrance of their own, keeping the layouts of lines they still show. The
    // selection is dropped.
    void setLines(std::vector<DiffLine> lines);

    // Whether the list has been shown, which starts its entrance (once).
    bool shown() const { return shown_; }
    bool entering() const { return clock_.isRunning(); }
    // Where a row stands in the entrance now.
    DiffRowEntrance::State entrance(int row) const;
    // The whole list comes in fading, from 10 pt below, with the token (for a list that takes
    // another's place); 0 to 1.
    void arrive(const MotionToken& token);
    double arrival() const { return arrival_.value(); }
    static constexpr double arrivalRise = 10;

    // A place in the text of a row, in UTF-16 units.
    struct Position {
        int row = 0;
        int offset = 0;
        auto operator<=>(const Position&) const = default;
    };
    // The selection from its start to its end; nothing when it is empty.
    std::optional<std::pair<Position, Position>> selection() const;
    void select(Position anchor, Position focus);
    void selectAll();
    // The selected part of each row, rows joined by line feeds.
    QString selectedText() const;
    // Puts the selected text on the clipboard; nothing without a selection.
    void copy() const;
    // The menu of a right click: "Copy", enabled while something is selected.
    QMenu* contextMenu();

    // A row's tinted rectangle in viewport coordinates (laid out first if it was not).
    QRect rowRect(int row);
    // Rows that carry a layout of their text.
    std::size_t laidOutRows() const;

    QSize sizeHint() const override { return {320, 240}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    struct Layout;
    struct Row {
        std::shared_ptr<const Layout> layout;  // absent until the row first comes into view
        double height = 0;
    };

    std::string keyOf(const DiffLine& line) const;
    double textLeft() const;
    double textWidth() const;
    double estimatedHeight(const DiffLine& line) const;
    std::shared_ptr<const Layout> layOut(const DiffLine& line) const;
    void rebuildRows();
    void placeRows();
    // Gives a row its layout if it has none; whether its height changed with it.
    bool layOutRow(int index);
    // Lays out the rows in view, moving the rows below when their heights change.
    void layOutVisible();
    std::pair<int, int> visibleRange() const;
    Position positionAt(QPoint point);
    void paintRow(QPainter& painter, int row, const std::optional<std::pair<Position, Position>>& selected) const;
    int displayLength(int row) const;

    DiffLinesStyle style_;
    QFontMetricsF metrics_;
    std::vector<DiffLine> lines_;
    std::vector<Row> rows_;
    std::vector<double> tops_;  // each row's top in the content
    double contentHeight_ = 0;
    // Layouts by line (change and text) at the current width.
    std::unordered_map<std::string, std::shared_ptr<const Layout>> layouts_;
    double laidOutWidth_ = -1;

    bool shown_ = false;
    double entranceLength_ = 0;
    bool entranceReduced_ = false;
    MotionValue clock_;
    MotionValue arrival_;
    std::optional<Position> anchor_;
    std::optional<Position> focus_;
    bool dragging_ = false;
    QMenu* menu_ = nullptr;
};

}  // namespace quillaro
