#pragma once

#include <memory>

#include "quillaro/kit/KitButton.h"
#include "quillaro/kit/MotionValue.h"

namespace quillaro {

class Timeline;

// A small borderless "arrow.clockwise" button that runs its action and, as feedback, turns the
// icon once round and, 0.46 s later, back. The turn keeps its own ease-in-out, also under
// Reduce Motion.
class RefreshButton : public KitButton {
    Q_OBJECT
public:
    RefreshButton(const QString& help, std::function<void()> action, QWidget* parent = nullptr,
                  std::shared_ptr<Timeline> timeline = nullptr);

    bool spinning() const { return spinning_; }
    double turn() const { return turn_.value(); }
    QSize sizeHint() const override { return {22, 22}; }

    static constexpr std::chrono::milliseconds spinLength{460};
    static const MotionToken& turnCurve();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void setSpinning(bool spinning);

    std::shared_ptr<Timeline> timeline_;
    bool spinning_ = false;
    MotionValue turn_;
};

}  // namespace quillaro
