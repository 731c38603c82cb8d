#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

#include "quillaro/core/LensMarker.h"
#include "quillaro/kit/MotionValue.h"

namespace quillaro {

// The ring of the lens marker: 26 points across inside a 44-point circle that takes the pointer,
// shown with the open hand (its own cursor), dragged from 2 points of movement, reset by a
// double-click.
class LensRing : public QWidget {
    Q_OBJECT
public:
    static constexpr int area = 44;
    static constexpr int ring = 26;

    explicit LensRing(QWidget* parent = nullptr);

    bool hovering() const { return hovering_; }
    bool dragging() const { return anchor_.has_value(); }
    double scale() const { return scale_.value(); }

    // Reports the drag's translation from its start, in points, on every change, and its end.
    std::function<void(QPointF translation)> onDrag;
    std::function<void()> onDragEnd;
    std::function<void()> onReset;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void setHovering(bool hovering);
    void endDrag();

    bool hovering_ = false;
    std::optional<QPointF> pressedAt_;  // global
    std::optional<QPointF> anchor_;      // set once the drag has started
    MotionValue scale_;
};

// The framing aids inside the take's frame: a thirds grid that never takes the pointer, and the
// lens marker's ring at the marker's place, dragged in fractions of the frame. Hidden guides draw
// nothing and take no input.
class CameraGuides : public QWidget {
    Q_OBJECT
public:
    explicit CameraGuides(std::function<void(LensMarker)> setMarker, QWidget* parent = nullptr);

    void display(bool visible, LensMarker marker);
    bool guidesVisible() const { return visible_; }
    LensMarker marker() const { return marker_; }
    LensRing* ring() const { return ring_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeRing();

    std::function<void(LensMarker)> setMarker_;
    LensRing* ring_;
    bool visible_ = false;
    LensMarker marker_;
    // The marker at the start of the drag in progress.
    std::optional<LensMarker> anchor_;
};

}  // namespace quillaro
