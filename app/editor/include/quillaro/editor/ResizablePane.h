#pragma once

#include <QWidget>

#include <functional>
#include <optional>

#include "quillaro/editor/SidePane.h"

namespace quillaro {

class MotionValue;
class PaneDivider;

// A side pane's frame: a 10-point grab strip on its leading edge, then the content at the width
// the pane is shown at, clipped to it, on the pane colour with a hairline along its leading edge.
// Dragging the strip writes the new preferred width through `setWidth`, within `range`; the
// owner relays the layout.
class ResizablePane : public QWidget {
    Q_OBJECT
public:
    struct Width {
        std::function<double()> get;
        std::function<void(double)> set;
    };
    static constexpr int handleWidth = 10;

    ResizablePane(Width width, SidePanes::WidthRange range, QWidget* content, QWidget* parent = nullptr);

    // The width the layout gives this pane (less than the preferred one in a narrow window);
    // nothing shows the preferred width.
    void setShown(std::optional<double> shown);
    // What the content is drawn at, and what a drag starts from.
    double displayed() const;
    // One reported movement of the strip, positive to the right.
    void drag(double delta);
    // Moving in from the trailing edge, and out to it (then `gone` runs); the content keeps its
    // width and is clipped meanwhile. A leaving pane's content goes at once, a picture of it
    // in its place.
    void slideIn();
    void slideOut(std::function<void()> gone);
    bool isLeaving() const;
    // Still moving in or out.
    bool isMoving() const;

    // The width a drag of `delta` from the displayed width gives: moving the strip left widens
    // the pane, never beyond the range.
    static double dragged(double displayed, double delta, SidePanes::WidthRange range);

    QWidget* content() const { return content_; }
    PaneDivider* divider() const { return divider_; }

signals:
    // Its width changed, as it moves or as the layout gives it another.
    void widthChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layOut();

    Width width_;
    SidePanes::WidthRange range_;
    std::optional<double> shown_;
    MotionValue* reveal_;
    std::function<void()> gone_;
    QWidget* content_;
    PaneDivider* divider_;
    QWidget* edge_;
};

}  // namespace quillaro
