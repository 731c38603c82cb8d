#pragma once

#include <QAbstractButton>

#include <functional>

#include "quillaro/kit/MotionValue.h"

namespace quillaro {

// The base of the kit's painted buttons: a click runs the action, and the pointer over it is
// the one state the button keeps, animated by `hoverMotion` (0 away, 1 over).
class KitButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit KitButton(std::function<void()> action = {}, QWidget* parent = nullptr);

    void setAction(std::function<void()> action) { action_ = std::move(action); }
    bool hovering() const { return hovering_; }
    const MotionValue& hoverMotion() const { return hover_; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    // Called after the hover flag changed; by default animates hoverMotion with Motion.hover.
    virtual void hoverChanged();
    MotionValue& hoverValue() { return hover_; }

private:
    std::function<void()> action_;
    MotionValue hover_;
    bool hovering_ = false;
};

}  // namespace quillaro
