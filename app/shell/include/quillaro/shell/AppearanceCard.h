#pragma once

#include <QColor>
#include <QRectF>

#include <functional>

#include "quillaro/core/AppAppearance.h"
#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/KitButton.h"

class QPainter;

namespace quillaro {

// A miniature window of one appearance, whatever the current one is: a sidebar column of three
// lines beside a content column with a black picture and two lines.
namespace MiniWindow {

void paint(QPainter& painter, const QRectF& box, const AppPalette::Fixed& palette);

}  // namespace MiniWindow

// One choice of the application's appearance: a preview of miniature windows (light and dark
// side by side for System) above its title. The selected card has a thick accent border and a
// semibold title; a card that is not selected grows a little under the pointer.
class AppearanceCard : public KitButton {
    Q_OBJECT
public:
    static constexpr int previewHeight = 76;

    AppearanceCard(AppAppearance appearance, bool isSelected, std::function<void()> choose, QWidget* parent = nullptr);

    AppAppearance appearance() const { return appearance_; }
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    // The preview's frame inside the card, before scaling.
    QRectF previewRect() const;
    // The preview's growth under the pointer, and how far it is selected (0 to 1).
    const MotionValue& scaleMotion() const { return scale_; }
    const MotionValue& selectionMotion() const { return selection_; }

    // The border of the preview: 3 of the accent when selected, 1 of the hairline otherwise.
    static double borderWidth(bool selected) { return selected ? 3 : 1; }
    static DynamicColour borderColour(bool selected) { return selected ? AppPalette::accent : AppPalette::hairline; }
    static constexpr double grownScale = 1.03;
    static double scale(bool hovering, bool selected) { return hovering && !selected ? grownScale : 1.0; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void hoverChanged() override;
    void nextCheckState() override {}

private:
    AppAppearance appearance_;
    bool selected_;
    MotionValue selection_;
    MotionValue scale_;
};

}  // namespace quillaro
