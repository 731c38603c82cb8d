#pragma once

#include <QColor>
#include <QWidget>

#include <functional>

#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/MotionValue.h"

namespace quillaro {

// A progress line across its width, as round-ended as it is high: the share read in the fill
// colour over a track, growing with a gentle spring. The fill is asked for at each paint, so it
// can follow the appearance; palette colours follow it for both.
class ProgressLine : public QWidget {
    Q_OBJECT
public:
    ProgressLine(const QColor& track, std::function<QColor()> fill, int height, QWidget* parent = nullptr);
    ProgressLine(DynamicColour track, DynamicColour fill, int height, QWidget* parent = nullptr);
    void setFraction(double fraction);
    void setTrack(const QColor& track);
    double shownFraction() const { return shown_.value(); }
    double targetFraction() const { return shown_.target(); }
    QSize sizeHint() const override { return {200, height()}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<QColor()> track_;
    std::function<QColor()> fill_;
    MotionValue shown_;
};

}  // namespace quillaro
