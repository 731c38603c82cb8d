/*
 * Opens and closes its content by changing its own height, with a fade and an optional slide. Each
 * change of progress runs follow, which places the content and asks the parent layout to read the
 * height again through heightForWidth.
 */
#include "quillaro/kit/RevealBox.h"

#include <QGraphicsOpacityEffect>

#include <cmath>

namespace quillaro {

RevealBox::RevealBox(QWidget* content, bool slides, QWidget* parent)
    : QWidget(parent), content_(content), slides_(slides), fade_(new QGraphicsOpacityEffect(content)), progress_(this) {
    content_->setParent(this);
    content_->setGraphicsEffect(fade_);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    connect(&progress_, &MotionValue::valueChanged, this, [this](double value) {
        follow();
        emit progressChanged(value);
    });
    follow();
}

// A null token skips the animation and jumps straight to the target.
void RevealBox::setOpen(bool open, const MotionToken* token) {
    const double target = open ? 1 : 0;
    if (token) {
        progress_.animate(target, *token);
    } else {
        progress_.jump(target);
    }
}

int RevealBox::fullHeight(int width) const {
    return content_->hasHeightForWidth() ? content_->heightForWidth(width) : content_->sizeHint().height();
}

int RevealBox::heightForWidth(int width) const {
    // Content 200 high at progress 0.25 gives the box a height of 50.
    return int(std::lround(fullHeight(width) * std::clamp(progress(), 0.0, 1.0)));
}

QSize RevealBox::sizeHint() const {
    const QSize content = content_->sizeHint();
    return {content.width(), heightForWidth(content.width())};
}

QSize RevealBox::minimumSizeHint() const { return {0, 0}; }

void RevealBox::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    follow();
}

void RevealBox::follow() {
    const double shown = std::clamp(progress(), 0.0, 1.0);
    const int full = fullHeight(width());
    // When sliding, content 200 high at 0.25 sits at -150, so its lowest 50 pixels show and the
    // rest comes down from above.
    const int top = slides_ ? -int(std::lround(full * (1 - shown))) : 0;
    content_->setGeometry(0, top, width(), full);
    fade_->setOpacity(shown);
    // At full progress the effect is switched off, so the content is painted directly.
    fade_->setEnabled(shown < 1);
    content_->setVisible(shown > 0);
    updateGeometry();
}

}  // namespace quillaro
