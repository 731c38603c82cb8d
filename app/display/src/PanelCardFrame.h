#pragma once

#include <QWidget>

#include "quillaro/display/PanelPalette.h"
#include "quillaro/display/PanelRules.h"

namespace quillaro {

// The card of the controller panel: its rounded background in the palette's colour, outlined
// inside by a hairline; its rows are laid out inside.
class PanelCardFrame : public QWidget {
    Q_OBJECT
public:
    explicit PanelCardFrame(const PanelPalette& palette, QWidget* parent = nullptr);
    void setPalette(const PanelPalette& palette);

    static constexpr double radius = 18;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PanelPalette palette_;
};

// A soft shadow of a rounded rectangle: rings fading outwards, no blur to compute per frame.
void paintCardShadow(QPainter& painter, const QRectF& card, double cornerRadius, const PanelRules::CardLook& look);

}  // namespace quillaro
