#pragma once

#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/KitButton.h"

namespace quillaro {

// A button that reads as a text link in its colour: medium weight, underlined under the
// pointer, a pointing hand, dimmed to 0.6 while held down. Not animated.
class InkLinkButton : public KitButton {
    Q_OBJECT
public:
    InkLinkButton(const QString& title, DynamicColour colour, std::function<void()> action = {},
                  QWidget* parent = nullptr);
    QSize sizeHint() const override;
    bool underlined() const { return hovering(); }
    double inkOpacity() const { return isDown() ? 0.6 : 1.0; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void hoverChanged() override { update(); }

private:
    DynamicColour colour_;
};

}  // namespace quillaro
