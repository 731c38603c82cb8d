#pragma once

#include <QPainter>
#include <QWidget>

#include "quillaro/kit/IconTable.h"
#include "quillaro/kit/KitButton.h"
#include "quillaro/kit/MotionValue.h"

namespace quillaro {

// A square toggle of the editor window's toolbar, one per side pane: an icon only, a hover fill,
// and the accent tint while the thing it toggles is shown.
class ToolbarIconButton : public KitButton {
    Q_OBJECT
public:
    // Draws the icon in the box and colour it is given.
    using IconPainter = std::function<void(QPainter&, const QRectF&, const QColor&)>;
    ToolbarIconButton(const QString& title, IconPainter icon, const QString& help, std::function<void()> action = {},
                      QWidget* parent = nullptr);
    // The usual icon: a symbol of the table.
    ToolbarIconButton(const QString& title, Symbol symbol, const QString& help, std::function<void()> action = {},
                      QWidget* parent = nullptr);

    bool isOn() const { return on_; }
    void setOn(bool on);
    QSize sizeHint() const override { return {36, 36}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override {}  // the owner says what is on

private:
    IconPainter icon_;
    bool on_ = false;
    MotionValue onMotion_;
};

}  // namespace quillaro
