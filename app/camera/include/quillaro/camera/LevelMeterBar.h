#pragma once

#include <QWidget>

#include "quillaro/kit/MotionValue.h"

namespace quillaro {

// The microphone level as a bar 8 high: a faint track, and over it the part of a green, yellow
// and red gradient up to the level, shown faintly while the input is being switched.
class LevelMeterBar : public QWidget {
    Q_OBJECT
public:
    explicit LevelMeterBar(QWidget* parent = nullptr);

    double level() const { return level_; }
    void setLevel(double level);
    bool dimmed() const { return dimmed_; }
    // Fades the fill to 15 % (or back) with the kit's fade.
    void setDimmed(bool dimmed);
    // The fill's opacity and its fade.
    double fillOpacity() const { return opacity_.value(); }
    const MotionValue& fade() const { return opacity_; }

    // The level in whole percent, cut toward zero; one that is no number or out of 0…1 is held
    // to the nearest end first.
    static int percent(double level);
    // The width of the fill in a bar `width` wide.
    static double fillWidth(double level, double width);
    static constexpr int barHeight = 8;
    static constexpr double dimmedOpacity = 0.15;

    QSize sizeHint() const override { return {120, barHeight}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double level_ = 0;
    bool dimmed_ = false;
    MotionValue opacity_;
};

}  // namespace quillaro
