#pragma once

#include <QWidget>

#include <functional>

#include "quillaro/core/CameraFraming.h"
#include "quillaro/kit/MotionValue.h"

namespace quillaro {

// The two-segment switch between landscape and portrait framing: a track, and a raised mark that
// slides behind the selected segment's symbol. Pressing a segment writes its framing, also the
// one already selected.
class FramingControl : public QWidget {
    Q_OBJECT
public:
    static constexpr int segmentWidth = 40;
    static constexpr int segmentHeight = 26;
    static constexpr int padding = 2;

    explicit FramingControl(std::function<void(CameraFraming)> select, QWidget* parent = nullptr);

    // Moves the mark with the running motion (see withMotion), or at once outside one.
    void display(CameraFraming selection);
    CameraFraming selection() const { return selection_; }
    // The segment's rectangle in the control.
    QRect segment(CameraFraming framing) const;
    // The mark's rectangle as it is drawn now.
    QRectF mark() const;
    const MotionValue& markMotion() const { return mark_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    std::function<void(CameraFraming)> select_;
    CameraFraming selection_ = CameraFraming::landscape;
    MotionValue mark_;  // 0 over the first segment, 1 over the second
};

}  // namespace quillaro
