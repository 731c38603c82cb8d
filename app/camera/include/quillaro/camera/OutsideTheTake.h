#pragma once

#include <QWidget>

#include "quillaro/core/FramePreviewLayout.h"
#include "quillaro/kit/MotionValue.h"

namespace quillaro {

// The shade over everything outside the take's frame: black, fading to 55 % while the picture is
// dragged (so the rest of the picture shows dimmed), with the frame then outlined in white.
class OutsideTheTake : public QWidget {
    Q_OBJECT
public:
    explicit OutsideTheTake(QWidget* parent = nullptr);

    void display(const FramePreviewLayout& layout, bool revealing);
    bool revealing() const { return revealing_; }
    // 0 at rest, 1 fully revealing; animated between.
    double reveal() const { return reveal_.value(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF window_;
    bool revealing_ = false;
    MotionValue reveal_;
};

}  // namespace quillaro
