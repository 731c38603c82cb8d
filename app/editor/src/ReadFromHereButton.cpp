#include "quillaro/editor/ReadFromHereButton.h"

#include <QMouseEvent>
#include <QPainter>

#include "quillaro/editor/EditorTexts.h"
#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/IconTable.h"

namespace quillaro {

namespace {
// The play symbol at 10 points, bold.
constexpr int symbolPixels = 12;
}  // namespace

ReadFromHereButton::ReadFromHereButton(QWidget* parent) : QAbstractButton(parent) {
    hide();
    setToolTip(EditorTexts::readFromHereHelp);
    setAccessibleName(EditorTexts::readFromHereHelp);
    setCursor(Qt::PointingHandCursor);
    // The page keeps the keyboard.
    setFocusPolicy(Qt::NoFocus);
    // Keyboard and accessibility presses come as clicks.
    connect(this, &QAbstractButton::clicked, this, &ReadFromHereButton::press);
}

void ReadFromHereButton::press() {
    if (onPress) onPress(paragraphStart);
}

void ReadFromHereButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(AppPalette::accent.resolved());
    p.drawEllipse(QRectF(rect()));
    // Centred, and one point to the right, where the triangle's weight sits.
    const QRectF box(width() / 2.0 - symbolPixels / 2.0 + 1, height() / 2.0 - symbolPixels / 2.0, symbolPixels,
                     symbolPixels);
    IconTable::paint(p, box, Symbol("play.fill"), symbolPixels, AppPalette::onAccent.resolved());
}

void ReadFromHereButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QAbstractButton::mousePressEvent(event);
    event->accept();
    press();
}

void ReadFromHereButton::mouseReleaseEvent(QMouseEvent* event) {
    // The press did the work; a release makes no second click.
    event->accept();
}

}  // namespace quillaro
