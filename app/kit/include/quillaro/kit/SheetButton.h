#pragma once

#include "quillaro/kit/KitButton.h"
#include "quillaro/kit/MotionValue.h"

namespace quillaro {

// The buttons of sheets and cards: `primary`, a filled capsule in the accent colour, or `quiet`,
// a borderless capsule that fills only under the pointer or while pressed.
class SheetButton : public KitButton {
    Q_OBJECT
public:
    enum class Kind { primary, quiet };
    SheetButton(const QString& title, Kind kind, bool fullWidth = false, std::function<void()> action = {},
                QWidget* parent = nullptr);

    Kind kind() const { return kind_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // What the face shows now: its scale and its opacity.
    double scale() const { return 1 - 0.03 * press_.value(); }
    double opacity() const { return isEnabled() ? 1.0 : 0.45; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void hoverChanged() override;

private:
    Kind kind_;
    MotionValue press_;
};

}  // namespace quillaro
