/*
 * Paints a button filled with its current colour and opens a colour dialog when pressed. Each
 * colour the dialog reports goes to the pick callback and leaves the well's own colour as it was:
 * the face changes through setColour(), which also carries the new colour into a dialog that is
 * open.
 */
#include "quillaro/display/ColourWell.h"

#include <QColorDialog>
#include <QPainter>
#include <QPainterPath>

#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/KitPaint.h"

namespace quillaro {

namespace {

// Shared by all wells and read when a dialog is built, so a change leaves a dialog already open as
// it is.
bool ownDialog = false;
constexpr double radius = 5;

}  // namespace

void ColourWell::useOwnDialog(bool own) { ownDialog = own; }

ColourWell::ColourWell(const QString& name, QColor colour, Pick pick, QWidget* parent)
    : KitButton({}, parent), colour_(colour), pick_(std::move(pick)) {
    setAccessibleName(name);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
    setAction([this] { open(); });
}

QColorDialog* ColourWell::dialog() const { return dialog_; }

void ColourWell::setColour(const QColor& colour) {
    if (colour == colour_) return;
    colour_ = colour;
    if (dialog_) {
        // Setting the dialog's colour would emit currentColorChanged and send the caller's own
        // colour back through pick_.
        const QSignalBlocker quiet(dialog_);
        dialog_->setCurrentColor(colour);
    }
    update();
}

void ColourWell::open() {
    if (dialog_) return dialog_->raise();
    auto* dialog = new QColorDialog(colour_, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(accessibleName());
    dialog->setOption(QColorDialog::ShowAlphaChannel);
    dialog->setOption(QColorDialog::DontUseNativeDialog, ownDialog);
    // Each colour as it is picked, as the platform's well sends them.
    connect(dialog, &QColorDialog::currentColorChanged, this, [this](const QColor& c) {
        if (pick_) pick_(c);
    });
    dialog_ = dialog;
    dialog->open();
}

void ColourWell::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the one-pixel outline, which is centred on its path, inside the
    // widget.
    const QRectF face = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // A checkerboard under a translucent colour, so its opacity shows.
    if (colour_.alpha() < 255) {
        p.save();
        QPainterPath clip;
        clip.addRoundedRect(face, radius, radius);
        p.setClipPath(clip);
        p.fillRect(face, Qt::white);
        // Odd rows start 5 pixels in: y = 0 begins at x = 0, y = 5 at x = 5, y = 10 at 0 again.
        for (int y = 0; y < height(); y += 5)
            for (int x = (y / 5) % 2 * 5; x < width(); x += 10) p.fillRect(QRect(x, y, 5, 5), QColor(0xCC, 0xCC, 0xCC));
        p.restore();
    }
    KitPaint::roundedFill(p, face, radius, colour_);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(AppPalette::hairline.resolved(), 1));
    p.drawRoundedRect(face, radius, radius);
    if (hovering() || isDown()) {
        p.setPen(QPen(AppPalette::faint.resolved(), 1));
        p.drawRoundedRect(face.adjusted(1, 1, -1, -1), radius - 1, radius - 1);
    }
}

}  // namespace quillaro
