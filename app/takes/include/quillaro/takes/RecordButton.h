#pragma once

#include <string>

#include "quillaro/kit/KitButton.h"
#include "quillaro/kit/MotionValue.h"
#include "quillaro/display/TakePhase.h"

namespace quillaro {

// What the record button shows in a phase of the take: a red dot and "Record" with nothing under
// way or after a failure, "Cancel this take" while a take is prepared or counted down, and a white
// square on red with "Stop and save" while it records.
struct RecordButtonLook {
    enum class Glyph { redDot, whiteSquare };

    Glyph glyph = Glyph::redDot;
    std::string title;
    std::string help;
    bool running = false;  // the red fill and white title

    static RecordButtonLook of(const TakePhase& phase);
    bool operator==(const RecordButtonLook&) const = default;
};

// The large button at the head of the recording controls. It decides nothing: every click runs
// its action (the take controller's toggle), whatever the phase. Pressed, it shrinks to 0.97; the
// change into and out of recording is animated, the others are not.
class RecordButton : public KitButton {
    Q_OBJECT
public:
    static constexpr int minimumHeight = 44;
    static constexpr double pressedScale = 0.97;

    explicit RecordButton(std::function<void()> action, QWidget* parent = nullptr);

    void setPhase(const TakePhase& phase);
    const RecordButtonLook& look() const { return look_; }
    // 1 pressed-in to 0.97, 0 recording-ness to 1: the animated values it draws from.
    double scale() const { return scale_.value(); }
    double runningValue() const { return running_.value(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    RecordButtonLook look_;
    MotionValue scale_;
    MotionValue running_;
};

}  // namespace quillaro
