#pragma once

#include <QWidget>

#include <functional>
#include <optional>

#include "quillaro/kit/MotionValue.h"

namespace quillaro {

class KitLabel;
class TakeBarButton;

// The red ring of the countdown, 28 points: it shows (n - 1) / 5 of a circle from the top and
// drains linearly over each second.
class CountdownRing : public QWidget {
    Q_OBJECT
public:
    explicit CountdownRing(int remaining, QWidget* parent = nullptr);
    void setRemaining(int remaining);
    double shownFraction() const { return fraction_.value(); }
    QSize sizeHint() const override { return {28, 28}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MotionValue fraction_;
};

// The take bar between Record and recording: "Getting ready" with a spinner while the take (or a
// practice reading) prepares, then "Recording in n" with the draining ring; Cancel at the end.
class TakeBarCountdown : public QWidget {
    Q_OBJECT
public:
    TakeBarCountdown(std::optional<int> remaining, std::function<void()> cancel, QWidget* parent = nullptr);

    // A new count within the countdown keeps the view.
    void setRemaining(int remaining);
    std::optional<int> remaining() const { return remaining_; }
    QString text() const;
    CountdownRing* ring() const { return ring_; }
    TakeBarButton* cancelButton() const { return cancel_; }

private:
    std::optional<int> remaining_;
    CountdownRing* ring_ = nullptr;
    KitLabel* label_;
    TakeBarButton* cancel_;
};

}  // namespace quillaro
