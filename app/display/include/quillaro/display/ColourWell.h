#pragma once

#include <QColor>
#include <QPointer>

#include <functional>

#include "quillaro/kit/KitButton.h"

class QColorDialog;

namespace quillaro {

// A colour picker without a label: a swatch that opens the colour dialog, opacity included. The
// owner shows a colour with setColour and hears each pick through `pick`.
class ColourWell : public KitButton {
    Q_OBJECT
public:
    using Pick = std::function<void(const QColor&)>;
    ColourWell(const QString& name, QColor colour, Pick pick, QWidget* parent = nullptr);

    QColor colour() const { return colour_; }
    void setColour(const QColor& colour);
    // The dialog while it is open.
    QColorDialog* dialog() const;
    // Qt's own dialog in place of the desktop's, as the tests drive it.
    static void useOwnDialog(bool own);

    QSize sizeHint() const override { return {38, 22}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void open();

    QColor colour_;
    Pick pick_;
    QPointer<QColorDialog> dialog_;
};

}  // namespace quillaro
