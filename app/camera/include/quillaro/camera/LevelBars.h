#pragma once

#include <QWidget>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

namespace quillaro {

class Timeline;

// A short row of white bars that sway while the voice is heard: no measured level, only an
// animation that is on or off. It redraws in steps of 0.12 s on the timeline, and only while the
// bars move: never while inactive or under Reduce Motion.
class LevelBars : public QWidget {
    Q_OBJECT
public:
    LevelBars(std::vector<double> heights, std::shared_ptr<Timeline> timeline = nullptr, QWidget* parent = nullptr);
    ~LevelBars() override;

    bool active() const { return active_; }
    void setActive(bool active);
    // A step is waiting on the timeline.
    bool isStepping() const { return stepping_; }
    // The time of the frame shown, in timeline seconds.
    double frameTime() const { return frameTime_; }

    // The share of its full height that bar `index` shows.
    static double factor(int index, bool active, bool reduceMotion, double t);
    static constexpr std::chrono::milliseconds step{120};
    static constexpr int rowHeight = 22;
    static constexpr int barWidth = 3;
    static constexpr int spacing = 3;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void startSteps();
    void stopSteps();
    void scheduleStep();
    static bool reduceMotion();

    std::vector<double> heights_;
    std::shared_ptr<Timeline> timeline_;
    bool active_ = false;
    bool stepping_ = false;
    // A step scheduled before the last stop finds its number stale.
    std::uint64_t steps_ = 0;
    double frameTime_;
};

}  // namespace quillaro
