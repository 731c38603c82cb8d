#pragma once

#include <QPointF>
#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "quillaro/core/Confetti.h"

class QPainter;

namespace quillaro {

class Timeline;

// A burst of confetti flying out of one point: the same 90 pieces every time, drawn on every
// frame for the 3.5 s of their flight from the start, then nothing. It is an overlay that takes
// no clicks: the host sizes it over the area the pieces may cross (they fly some 450 points to
// either side, 460 up and 560 down), raises it and sets the origin. Under Reduce Motion nothing
// is drawn at all.
class ConfettiBurst : public QWidget {
    Q_OBJECT
public:
    static constexpr int pieceCount = 90;
    static constexpr std::uint64_t seed = 7;
    static constexpr std::chrono::milliseconds frameInterval{16};

    explicit ConfettiBurst(std::shared_ptr<Timeline> timeline, QWidget* parent = nullptr);

    // Where the pieces fly from, in the burst's coordinates; its centre until set.
    void setOrigin(QPointF origin);
    QPointF origin() const;

    // Starts a burst now, on the timeline; a second start throws a new one.
    void start();
    // The start in the timeline's uptime seconds; none draws nothing.
    void setStartedAt(std::optional<double> uptime);
    std::optional<double> startedAt() const { return startedAt_; }
    // Seconds since the start, as of the last frame.
    double elapsed() const { return elapsed_; }
    // Whether frames are still being drawn.
    bool isRunning() const { return running_; }

    // One frame of the burst at `elapsed` seconds around `origin`: at most 90 small fills.
    static void paintFrame(QPainter& painter, QPointF origin, double elapsed);
    // Shared by every burst, made once.
    static const std::vector<Confetti::Piece>& pieces();
    // accent, #F5B83D, #E8684A, #3FBF8F, #5AB0F0, #B28DF0 and white; the accent as drawn now.
    static std::array<QColor, Confetti::paletteCount> palette();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void frame(std::uint64_t burst);

    std::shared_ptr<Timeline> timeline_;
    std::optional<QPointF> origin_;
    std::optional<double> startedAt_;
    double elapsed_ = 0;
    bool running_ = false;
    std::uint64_t burst_ = 0;
};

}  // namespace quillaro
