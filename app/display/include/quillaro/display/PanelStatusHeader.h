#pragma once

#include <QWidget>

#include "quillaro/core/ControllerStatus.h"
#include "quillaro/display/PanelPalette.h"
#include "quillaro/kit/MotionValue.h"

namespace quillaro {

// The panel's top line: the computer symbol and "ON YOUR COMPUTER" in the secondary text, and at
// the trailing edge the status dot and the status text. A new status fades in over 0.25 s; the
// dot breathes between full and 0.3 opacity every 1.2 s while recording or counting down, and
// stands still under Reduce Motion.
class PanelStatusHeader : public QWidget {
    Q_OBJECT
public:
    PanelStatusHeader(const ControllerStatus& status, const PanelPalette& palette, QWidget* parent = nullptr);

    void setStatus(const ControllerStatus& status);
    void setPalette(const PanelPalette& palette);
    const ControllerStatus& status() const { return status_; }
    QString statusText() const;
    bool pulsing() const { return pulse_.isRunning(); }
    double dotOpacity() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void updatePulse();
    void describe();

    ControllerStatus status_;
    ControllerStatus before_;
    PanelPalette palette_;
    MotionValue change_;  // 0: the status before, 1: this one
    MotionValue pulse_;   // the breathing's phase while it runs
};

}  // namespace quillaro
