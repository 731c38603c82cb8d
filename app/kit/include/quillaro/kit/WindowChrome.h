#pragma once

#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace quillaro {

// Placed anywhere in a window, it styles that window: the palette's window colour behind
// everything the views leave unpainted. It takes no room and draws nothing. A window manager's
// title bar on X11 has no separator line to hide, so the background is all it sets.
class WindowChrome : public QWidget {
    Q_OBJECT
public:
    explicit WindowChrome(QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;

private:
    void styleWindow();
    QPointer<QWidget> styled_;
};

// A region of a window's content that moves the window when dragged, with open-hand and
// closed-hand cursors; `onMoved` hears once after a drag that really moved the window.
class WindowDragArea : public QWidget {
    Q_OBJECT
public:
    using Moved = std::function<void(QWidget* window)>;
    explicit WindowDragArea(Moved onMoved = {}, QWidget* parent = nullptr);

    void setOnMoved(Moved onMoved) { onMoved_ = std::move(onMoved); }
    bool isDragging() const { return dragging_ != Drag::none; }
    // How long after the pointer is let go the window's new position may still arrive.
    static constexpr int settleTime = 300;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Drag { none, system, manual };
    void finish();
    void report();
    void endSettling();

    Moved onMoved_;
    Drag dragging_ = Drag::none;
    bool settling_ = false;
    QPoint origin_;       // the window's position when the drag began
    QPoint grabOffset_;   // pointer minus window position, for a manual move
};

}  // namespace quillaro
