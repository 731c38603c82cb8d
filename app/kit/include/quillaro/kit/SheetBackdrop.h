#pragma once

#include <QGraphicsEffect>
#include <QImage>

#include "quillaro/kit/MotionValue.h"

namespace quillaro {

// Recedes the content behind a sheet: blurred (radius 6), a little shrunk (0.985) and dimmed
// (black at 0.18), in one Motion.standard spring as the sheet comes and goes.
class SheetBackdrop : public QGraphicsEffect {
    Q_OBJECT
public:
    explicit SheetBackdrop(QObject* parent = nullptr);

    bool isActive() const { return active_; }
    void setActive(bool active);
    // How far the content has receded: 0 at rest, 1 behind an open sheet.
    double depth() const { return depth_.value(); }

    static QImage blurred(const QImage& image, double radius);

protected:
    void draw(QPainter* painter) override;

private:
    bool active_ = false;
    MotionValue depth_;
};

}  // namespace quillaro
