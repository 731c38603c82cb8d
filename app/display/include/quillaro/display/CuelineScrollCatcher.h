#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

#include "quillaro/core/ScrollStepper.h"

class QKeyEvent;
class QWheelEvent;
class QWidget;

namespace quillaro {

// Turns the wheel and the navigation keys into line and paragraph steps for the canvas it
// serves. It watches the application's events (it takes no clicks): keys pressed in the view's
// own window and wheel turns over the view, while active. Up and Down step lines, Page Up and
// Page Down (and Alt with Up and Down) step paragraphs; a matched key is consumed even without
// an action, and so is every wheel turn over the view.
class CuelineScrollCatcher : public QObject {
    Q_OBJECT

public:
    static constexpr double stepPoints = 28;

    explicit CuelineScrollCatcher(QWidget* view);
    ~CuelineScrollCatcher() override;

    bool isActive = false;
    bool invertsScroll = false;
    std::function<void(int)> onLines;
    std::function<void(int)> onParagraphs;

    // Whether the event was taken.
    bool handleKey(const QKeyEvent& event);
    bool handleWheel(const QWheelEvent& event);

    // A wheel event's movement in points: its pixel delta, or else 28 points a notch.
    static double wheelPoints(const QWheelEvent& event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The steps a key asks for: lines or paragraphs, or nothing.
    struct KeyStep {
        bool paragraphs = false;
        int steps = 0;
    };
    static KeyStep keyStep(const QKeyEvent& event);
    bool belongsToView(QObject* watched) const;

    QPointer<QWidget> view_;
    ScrollStepper stepper_{stepPoints};
};

}  // namespace quillaro
