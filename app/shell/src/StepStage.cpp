/*
 * Shows one step at a time and animates the change to the next. `present` frames the new step,
 * turns the former one into the outgoing page and runs `progress_` from 0 to 1. Each change of
 * that value goes through `place`, which moves and fades both frames, and at 1 `settle` drops the
 * old one. The frames sit in no layout of the stage, so a resize has to call `place` as well.
 */
#include "quillaro/shell/StepStage.h"

#include <QGraphicsOpacityEffect>
#include <QVBoxLayout>

#include <cmath>

namespace quillaro {

StepStage::StepStage(QWidget* parent) : QWidget(parent), progress_(this, 1) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    connect(&progress_, &MotionValue::valueChanged, this, [this] {
        place();
        if (progress_.value() >= 1) settle();
    });
}

// The frame becomes the step's parent, so deleting the frame deletes the step with it. The stretch
// takes the spare height and keeps the step at the top.
StepStage::Page StepStage::wrap(QWidget* step) {
    auto* frame = new QWidget(this);
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(padding);
    column->setSpacing(0);
    column->addWidget(step);
    column->addStretch(1);
    return {frame, step, nullptr};
}

void StepStage::present(QWidget* step, Transition transition) {
    // A step still leaving goes at once.
    if (outgoing_.frame) delete outgoing_.frame.data();
    outgoing_ = incoming_;
    incoming_ = wrap(step);
    current_ = step;
    leaving_ = outgoing_.step;
    transition_ = transition;
    // The first step has nothing to replace, so it gets no opacity effect, though it still slides
    // unless the transition is `crossFade`.
    if (outgoing_.frame) {
        for (Page* page : {&incoming_, &outgoing_}) {
            // A page that was still arriving when the next step came already has its effect, which
            // is used again for its way out.
            if (!page->effect) {
                page->effect = new QGraphicsOpacityEffect(page->frame);
                page->frame->setGraphicsEffect(page->effect);
            }
        }
    }
    incoming_.frame->show();
    progress_.jump(0);
    progress_.set(1);
}

int StepStage::neededHeight(int width) const {
    // Without a step only the padding counts; otherwise it is already in the layout's margins.
    if (!incoming_.frame) return padding.top() + padding.bottom();
    QLayout* layout = incoming_.frame->layout();
    return layout->hasHeightForWidth() ? layout->heightForWidth(width) : layout->sizeHint().height();
}

void StepStage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

void StepStage::place() {
    const double t = progress_.value();
    const int w = width();
    const bool slides = transition_ != Transition::crossFade;
    const int direction = transition_ == Transition::back ? -1 : 1;
    if (incoming_.frame) {
        // At width 400 and t 0.25 a forward move puts the incoming frame at 300 and the outgoing
        // one at -100, so their edges meet; going back gives -300 and 100.
        const int x = slides ? int(std::lround(direction * w * (1 - t))) : 0;
        incoming_.frame->setGeometry(x, 0, w, height());
        if (incoming_.effect) incoming_.effect->setOpacity(t);
    }
    if (outgoing_.frame) {
        const int x = slides ? int(std::lround(-direction * w * t)) : 0;
        outgoing_.frame->setGeometry(x, 0, w, height());
        if (outgoing_.effect) outgoing_.effect->setOpacity(1 - t);
    }
}

void StepStage::settle() {
    if (outgoing_.frame) outgoing_.frame->deleteLater();
    outgoing_ = {};
    leaving_ = nullptr;
    // A resting step draws without an effect in between.
    if (incoming_.frame && incoming_.effect) {
        incoming_.frame->setGraphicsEffect(nullptr);
        incoming_.effect = nullptr;
    }
}

}  // namespace quillaro
