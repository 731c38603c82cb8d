#pragma once

#include <QWidget>

#include "quillaro/kit/MotionValue.h"

namespace quillaro {

// The small indeterminate progress indicator: twelve spokes in the secondary colour, their
// brightness going round. It fades in when made active and out when not; under Reduce Motion the
// spokes stand still.
class ProgressSpinner : public QWidget {
    Q_OBJECT
public:
    static constexpr int side = 16;

    explicit ProgressSpinner(QWidget* parent = nullptr);

    bool isActive() const { return active_; }
    void setActive(bool active);
    // 0 hidden, 1 shown.
    double opacity() const { return opacity_.value(); }
    bool isTurning() const { return turn_.isRunning(); }

    QSize sizeHint() const override { return {side, side}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool active_ = false;
    MotionValue opacity_;
    MotionValue turn_;
};

}  // namespace quillaro
