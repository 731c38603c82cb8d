/*
 * Draws the button that starts, cancels or stops a take, its look derived from the take's phase.
 * Setting a phase swaps glyph, title and tooltip at once, while the background and title colours
 * fade by the running_ animation. A second animation scales the whole drawing while the button is
 * pressed.
 */
#include "quillaro/takes/RecordButton.h"

#include <QPainter>

#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/KitFonts.h"
#include "quillaro/kit/KitPaint.h"
#include "quillaro/kit/Motion.h"
#include "quillaro/takes/TakeTexts.h"
#include "TakeQtText.h"

namespace quillaro {

namespace {

constexpr double radius = 12, glyphSpacing = 9, dotSize = 12, squareSize = 11, squareRadius = 2;

QFont titleFont() { return KitFonts::system(14, QFont::DemiBold); }

}  // namespace

RecordButtonLook RecordButtonLook::of(const TakePhase& phase) {
    if (std::holds_alternative<take_phase::Running>(phase)) {
        return {Glyph::whiteSquare, std::string(takeText::stopAndSave), std::string(takeText::stopAndSaveHelp), true};
    }
    if (std::holds_alternative<take_phase::Preparing>(phase) || std::holds_alternative<take_phase::CountingDown>(phase)) {
        return {Glyph::redDot, std::string(takeText::cancelTake), std::string(takeText::cancelTake), false};
    }
    // Idle and Failed both end here, so a new take can be started right after a failure.
    return {Glyph::redDot, std::string(takeText::record), std::string(takeText::recordHelp), false};
}

RecordButton::RecordButton(std::function<void()> action, QWidget* parent)
    : KitButton(std::move(action), parent), scale_(this, 1), running_(this, 0) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
    connect(this, &QAbstractButton::pressed, this, [this] { scale_.animate(pressedScale, Motion::hover()); });
    connect(this, &QAbstractButton::released, this, [this] { scale_.animate(1, Motion::hover()); });
    // Fills look_ and the title, which sizeHint and paintEvent read.
    setPhase(take_phase::Idle{});
}

void RecordButton::setPhase(const TakePhase& phase) {
    look_ = RecordButtonLook::of(phase);
    setText(qs(look_.title));
    setToolTip(qs(look_.help));
    running_.animate(look_.running ? 1 : 0, Motion::standard());
    updateGeometry();
    update();
}

QSize RecordButton::sizeHint() const {
    // Measured with the dot, the larger glyph, so the square fits too. The extra 32 leaves 16 on
    // each side of the centred content.
    const int content = int(dotSize + glyphSpacing) + KitPaint::textWidth(titleFont(), text());
    return {content + 32, minimumHeight};
}

// No minimum width, so a layout may make the button narrower than its title.
QSize RecordButton::minimumSizeHint() const { return {0, minimumHeight}; }

void RecordButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    const double s = scale_.value();
    // Moving the centre to the origin and back makes the press scale about the middle, not the top
    // left corner.
    p.translate(box.center());
    p.scale(s, s);
    p.translate(-box.center());

    // Kept within 0 to 1, so an animation curve that overshoots can't push the colour mix past its
    // ends.
    const double t = std::clamp(running_.value(), 0.0, 1.0);
    const QColor white(255, 255, 255);
    KitPaint::roundedFill(p, box, radius, KitPaint::mix(AppPalette::raised.resolved(), AppPalette::red.colour(), t));
    p.setPen(QPen(AppPalette::hairline.resolved(), 1));
    p.setBrush(Qt::NoBrush);
    // Inset by half the pen's width, so the one-pixel line falls inside the box instead of across
    // its edge.
    p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);

    const QFont font = titleFont();
    const double textWidth = KitPaint::textWidth(font, text());
    const double glyph = look_.glyph == RecordButtonLook::Glyph::redDot ? dotSize : squareSize;
    // Centres glyph, gap and title as one group. With the dot, a title 60 wide and a box 200 wide,
    // the group is 12 + 9 + 60 = 81 and starts at 100 - 40.5 = 59.5.
    const double left = box.center().x() - (glyph + glyphSpacing + textWidth) / 2;
    const QRectF glyphBox(left, box.center().y() - glyph / 2, glyph, glyph);
    if (look_.glyph == RecordButtonLook::Glyph::redDot) {
        KitPaint::roundedFill(p, glyphBox, dotSize / 2, AppPalette::red.colour());
    } else {
        KitPaint::roundedFill(p, glyphBox, squareRadius, white);
    }
    p.setFont(font);
    p.setPen(KitPaint::mix(AppPalette::ink.resolved(), white, t));
    p.drawText(QRectF(glyphBox.right() + glyphSpacing, box.top(), textWidth + 1, box.height()),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
}

}  // namespace quillaro
