/*
 * Draws the stack shown while reading is paused, a status pill, a resume button and a caption, and
 * turns a click on the button into the resume callback. The whole stack is painted once into a
 * picture that later frames copy; paint makes it anew when the pixel ratio or a colour it uses has
 * changed. Painting, hit testing and the list of controls each compute the layout from the scene,
 * so they agree on the button's place without sharing stored positions.
 */
#include "quillaro/display/BrowsingOverlay.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

#include "quillaro/display/DisplayTexts.h"
#include "quillaro/display/LayerImages.h"
#include "quillaro/kit/IconTable.h"
#include "quillaro/kit/KitFonts.h"
#include "quillaro/kit/KitPaint.h"

namespace quillaro {

namespace {

constexpr double pillHeight = 30, pillPadding = 14, dotSize = 7, pillSpacing = 8;
constexpr double buttonHeight = 40, buttonLeading = 12, buttonTrailing = 16, labelSpacing = 6;
constexpr double shadowRadius = 12, shadowDown = 6, shadowOpacity = 0.4;
constexpr double pillFillOpacity = 0.16, captionOpacity = 0.7;

QFont pillFont() { return KitFonts::system(12.5, QFont::DemiBold); }
QFont buttonFont() { return KitFonts::system(14, QFont::DemiBold); }
QFont captionFont() { return KitFonts::system(13); }
int micPixels() { return IconTable::pixelsFor(14); }

// The reach of the button's shadow beyond the stack, so the picture holds all of it.
constexpr double pictureMargin = shadowRadius + shadowDown;

QRectF centred(double width, double top, QSizeF size) {
    return {(width - size.width()) / 2, top, size.width(), size.height()};
}

}  // namespace

QColor pausedAmber() {
    static const QColor amber(254, 188, 46);
    return amber;
}

BrowsingOverlayLayout BrowsingOverlayLayout::make(double width, bool clearsBadge) {
    // The widths add up the same paddings that render steps through when it places the dot, icon
    // and texts, so the two must change together: the pill is 14 + 7 + 8 + text + 14, and 100
    // points of text make it 143 wide.
    const double pillWidth = pillPadding + dotSize + pillSpacing + KitPaint::textWidth(pillFont(), DisplayTexts::pausedScrolled()) +
                             pillPadding;
    const double buttonWidth = buttonLeading + micPixels() + labelSpacing +
                               KitPaint::textWidth(buttonFont(), DisplayTexts::resumeFromHere()) + buttonTrailing;
    const QFontMetricsF caption(captionFont());
    BrowsingOverlayLayout l;
    l.pill = centred(width, topPadding(clearsBadge), {pillWidth, pillHeight});
    l.button = centred(width, l.pill.bottom() + spacing, {buttonWidth, buttonHeight});
    l.caption = centred(width, l.button.bottom() + spacing,
                        {double(KitPaint::textWidth(captionFont(), DisplayTexts::orJustStartTalking())), std::ceil(caption.height())});
    return l;
}

BrowsingOverlay::BrowsingOverlay(std::function<void()> resume) : resume_(std::move(resume)) {}

void BrowsingOverlay::render(const CuelinePalette& palette, double dpr) {
    // Laid out on a page as wide as the stack itself, its top at the picture's margin.
    const auto at0 = BrowsingOverlayLayout::make(0, false);
    // With a page width of 0 every item is centred on x = 0, so the stack's left edge is negative:
    // a stack 200 wide starts at -100, and the shift of 18 + 100 brings it to x = 18 in the
    // picture.
    const QRectF stack = at0.bounds();
    const QPointF shift(pictureMargin - stack.left(), pictureMargin - stack.top());
    const QRectF pill = at0.pill.translated(shift), button = at0.button.translated(shift),
                 caption = at0.caption.translated(shift);
    picture_ = transparentImage(stack.size() + QSizeF(2 * pictureMargin, 2 * pictureMargin), dpr);
    pictureOrigin_ = QPointF(pictureMargin, pictureMargin);
    {
        // The inner block ends the painter before paint draws the finished image.
        QPainter p(&picture_);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);

        KitPaint::capsuleFill(p, pill, KitPaint::faded(pausedAmber(), pillFillOpacity));
        const double dotTop = pill.center().y() - dotSize / 2;
        p.setPen(Qt::NoPen);
        p.setBrush(pausedAmber());
        p.drawEllipse(QRectF(pill.left() + pillPadding, dotTop, dotSize, dotSize));
        p.setFont(pillFont());
        p.setPen(pausedAmber());
        // The text starts 29 points into the pill. Its rectangle runs past the pill's right end,
        // which left alignment makes harmless and which keeps a tight fit from clipping the last
        // letter.
        p.drawText(QRectF(pill.left() + pillPadding + dotSize + pillSpacing, pill.top(), pill.width(), pill.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, DisplayTexts::pausedScrolled());

        QPainterPath capsule;
        capsule.addRoundedRect(button, button.height() / 2, button.height() / 2);
        // Drawn before the capsule, which then covers the shadow's middle. The alpha is 255 * 0.4
        // = 102, and the image goes 12 points left of the button's corner and, moved down by 6, 6
        // points above it.
        const QImage shadow = shadowImage(capsule, shadowRadius, QColor(0, 0, 0, int(255 * shadowOpacity)), dpr);
        p.drawImage(button.topLeft() + QPointF(-shadowRadius, -shadowRadius + shadowDown), shadow);
        KitPaint::capsuleFill(p, button, palette.current);
        const QRectF mic(button.left() + buttonLeading, button.top(), micPixels(), button.height());
        IconTable::paint(p, mic, Symbol("mic"), micPixels(), palette.background);
        p.setFont(buttonFont());
        p.setPen(palette.background);
        p.drawText(QRectF(mic.right() + labelSpacing, button.top(), button.width(), button.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, DisplayTexts::resumeFromHere());

        p.setFont(captionFont());
        p.setPen(KitPaint::faded(palette.upcoming, captionOpacity));
        p.drawText(caption, Qt::AlignCenter, DisplayTexts::orJustStartTalking());
    }
    // What the picture was made from, for paint to compare with the scene. A further palette
    // colour used above needs to be kept and compared too, or a theme change would leave the old
    // picture standing.
    pictureBackground_ = palette.background;
    pictureCurrent_ = palette.current;
    pictureUpcoming_ = palette.upcoming;
    pictureRatio_ = dpr;
}

void BrowsingOverlay::paint(QPainter& painter, const CanvasScene& scene) {
    const auto& palette = scene.palette;
    if (picture_.isNull() || pictureRatio_ != scene.devicePixelRatio || pictureBackground_ != palette.background ||
        pictureCurrent_ != palette.current || pictureUpcoming_ != palette.upcoming)
        render(palette, scene.devicePixelRatio);
    // The canvas width and the badge clearance only move the stack, so a resize reuses the
    // picture.
    const auto layout = BrowsingOverlayLayout::make(scene.geometry.width, scene.overlays.clearsBadge);
    // Whole points, so the picture lands on the pixel grid.
    const QPointF at(std::round(layout.bounds().left()), layout.bounds().top());
    painter.drawImage(at - pictureOrigin_, picture_);
}

// Only the button answers; a point on the pill or the caption is no hit.
bool BrowsingOverlay::hitTest(QPointF point, const CanvasScene& scene) const {
    return BrowsingOverlayLayout::make(scene.geometry.width, scene.overlays.clearsBadge).button.contains(point);
}

void BrowsingOverlay::pointerPressed(QPointF point, const CanvasScene& scene) { pressed_ = hitTest(point, scene); }

void BrowsingOverlay::pointerReleased(QPointF point, const CanvasScene& scene) {
    // A click is a press and a release on the capsule, as a button's.
    const bool click = pressed_ && hitTest(point, scene);
    // Cleared before the callback runs, and also after a release elsewhere, so that one press
    // resumes at most once.
    pressed_ = false;
    if (click && resume_) resume_();
}

std::vector<CanvasControl> BrowsingOverlay::controls(const CanvasScene& scene) const {
    return {{DisplayTexts::resumeFromHere(),
             BrowsingOverlayLayout::make(scene.geometry.width, scene.overlays.clearsBadge).button, resume_}};
}

}  // namespace quillaro
