#pragma once

#include <QPointF>
#include <QWidget>

#include "quillaro/kit/MotionValue.h"

class QPainter;

namespace quillaro {

// The white spinner of a take getting ready, painted: eight spokes fading round, turning once
// in 0.9 s; still under Reduce Motion.
class ReadySpinner : public QWidget {
    Q_OBJECT
public:
    static constexpr int small = 16;
    static constexpr int large = 32;

    explicit ReadySpinner(int side = small, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {side_, side_}; }

    // The spinner `side` wide round `centre`, turned by `turn` of a circle; for hosts that paint.
    static void paint(QPainter& painter, QPointF centre, double side, double turn);
    // The repeating turn its hosts run.
    static const MotionToken& spin();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int side_;
    MotionValue turn_;
};

}  // namespace quillaro
