#pragma once

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

#include <optional>
#include <string>
#include <vector>

#include "quillaro/core/ScriptChapter.h"
#include "quillaro/kit/FocusRing.h"

class QMimeData;
class QScrollArea;
class QVBoxLayout;

namespace quillaro {

class EditorChapterRail;
class MotionValue;
class PageChapters;

// One chapter of the rail: the drag handle while hovered, the marker bar, the title and the start
// time. A click jumps to the chapter, dragging it offers its number, and a drop on it moves the
// dropped chapter there. A button to the keyboard and to assistive technology: pressing it jumps.
class ChapterRailRow : public QAbstractButton {
    Q_OBJECT
public:
    ChapterRailRow(EditorChapterRail& rail, ScriptChapter chapter, QWidget* parent = nullptr);

    const ScriptChapter& chapter() const { return chapter_; }
    void setChapter(ScriptChapter chapter);
    // The rail's state changed: hover, target or the visible chapter.
    void follow();
    QSize sizeHint() const override;

    static constexpr int indicatorRoom = 4;  // the 2-point indicator and 2 apart

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool targeted() const;

    EditorChapterRail& rail_;
    ScriptChapter chapter_;
    MotionValue* hover_;
    MotionValue* indicator_;
    std::optional<QPoint> pressedAt_;
};

// "+ Add chapter" with the menu command's key as a hint.
class RailAddButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit RailAddButton(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The list of the page's chapters left of its text: the chapter at the top of the page marked,
// jumps, reordering by drag and drop, and "+ Add chapter". It holds no script: every change is a
// chapter edit applied to the page through its PageChapters. A list taller than the page scrolls,
// keeping the marked chapter in view, so a long script never sets the window's height.
class EditorChapterRail : public QWidget {
    Q_OBJECT
public:
    explicit EditorChapterRail(PageChapters& chapters, QWidget* parent = nullptr);

    static constexpr int columnWidth = 176;
    // The rows' focus ring is drawn in the list's viewport, which keeps room for it on every side:
    // the rail is that much wider and lies that much further out than its rows.
    static constexpr int ringRoom = FocusRing::width;
    static constexpr int outerWidth = columnWidth + 2 * ringRoom;

    std::optional<int> hovered() const { return hovered_; }
    std::optional<int> target() const { return target_; }
    std::optional<int> visible() const;
    const std::vector<ChapterRailRow*>& rows() const { return rows_; }
    RailAddButton* addButton() const { return add_; }

    // What the rows report.
    void enterRow(int index);
    void leaveRow(int index);
    void dragEnterRow(int index);
    void dragLeaveRow(int index);
    // Whether the drop of `text` onto row `index` is taken.
    bool dropOnRow(int index, const std::optional<std::string>& text);
    void jump(int index);
    void addChapter();

private:
    void followChapters();
    void followState();

    QPointer<PageChapters> chapters_;
    std::optional<int> hovered_;
    std::optional<int> target_;
    QScrollArea* area_;
    QVBoxLayout* column_;
    std::vector<ChapterRailRow*> rows_;
    RailAddButton* add_;
};

}  // namespace quillaro
