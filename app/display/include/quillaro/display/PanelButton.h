#pragma once

#include <optional>

#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/IconTable.h"
#include "quillaro/kit/KitButton.h"
#include "quillaro/kit/MotionValue.h"

namespace quillaro {

// A colour of the panel's palette, the same in both appearances.
DynamicColour steady(const QColor& colour);

// Every button of the controller panel: a rounded rectangle of radius 12 in its fill, at least
// 44 by 44, its label in 13-pixel semibold with 14 on either side, shrinking a little while held.
class PanelButton : public KitButton {
    Q_OBJECT
public:
    // What the label shows, left to right, 6 apart: a symbol or the record glyph, a title, and a
    // dimmer shortcut hint 9 after the title.
    struct Face {
        std::optional<Symbol> symbol;
        bool recordGlyph = false;
        QString title;
        QString hint;
    };

    static constexpr int height = 44;

    PanelButton(Face face, std::function<void()> action = {}, QWidget* parent = nullptr);

    void setFace(Face face);
    const Face& face() const { return face_; }
    void setColours(DynamicColour fill, DynamicColour text);
    DynamicColour fill() const { return fill_; }
    DynamicColour textColour() const { return text_; }
    // A wide button takes the width the others leave, and drops its hint when that is too little;
    // the others keep their whole label.
    void setWide(bool wide);
    double pressScale() const { return 1 - 0.04 * press_.value(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    // The label's own size and drawing, inside the 14-pixel padding.
    virtual QSizeF labelSize() const;
    virtual void paintLabel(QPainter& painter, const QRectF& area, const QColor& text) const;

private:
    Face face_;
    DynamicColour fill_;
    DynamicColour text_;
    MotionValue press_;
    bool wide_ = false;
};

// The record symbol: a 20-pixel disc in the button's text colour with a 12-pixel red one on it.
void paintRecordGlyph(QPainter& painter, const QPointF& centre, const QColor& disc);

}  // namespace quillaro
