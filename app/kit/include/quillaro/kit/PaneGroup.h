#pragma once

#include <QWidget>

#include <array>
#include <functional>

class QBoxLayout;
class QVBoxLayout;

namespace quillaro {

// The rows of one group inside a pane: a left-aligned column, 10 apart, nothing else.
class PaneGroup : public QWidget {
    Q_OBJECT
public:
    explicit PaneGroup(QWidget* parent = nullptr);
    void add(QWidget* row);
    QVBoxLayout* column() const { return column_; }

private:
    QVBoxLayout* column_;
};

// Two pieces of pane content side by side: equal columns 12 apart, aligned at their tops, each
// hugging the left of its share. A column wider than half keeps its width and the other takes the
// rest; when the two do not fit side by side, the second goes under the first.
class PanePair : public QWidget {
    Q_OBJECT
public:
    PanePair(QWidget* first, QWidget* second, QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitColumns();

    QBoxLayout* row_;
    std::array<QWidget*, 2> columns_;
};

// The invisible grab strip between a pane and its neighbour: the left-right resize cursor while
// its window is active, and while the left button drags it, every horizontal movement as a
// signed delta in pixels. The caller owns the pane's width and its limits.
class PaneDivider : public QWidget {
    Q_OBJECT
public:
    using Drag = std::function<void(double delta)>;
    explicit PaneDivider(Drag onDrag = {}, QWidget* parent = nullptr);
    void setOnDrag(Drag onDrag) { onDrag_ = std::move(onDrag); }

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void updateCursor();

    Drag onDrag_;
    bool dragging_ = false;
    double lastX_ = 0;  // in window coordinates
};

}  // namespace quillaro
