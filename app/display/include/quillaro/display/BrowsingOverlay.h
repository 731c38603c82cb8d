#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>

#include <functional>

#include "quillaro/display/CanvasLayer.h"

namespace quillaro {

// Where the overlay's three pieces lie on a page of a width, in the drawing's points: the paused
// pill, the "Resume from here" capsule and the line under it, stacked 10 apart and centred, below
// a padding that keeps clear of the recording badge while a take runs.
struct BrowsingOverlayLayout {
    QRectF pill;
    QRectF button;
    QRectF caption;

    static constexpr double spacing = 10;
    static double topPadding(bool clearsBadge) { return clearsBadge ? 64 : 48; }
    static BrowsingOverlayLayout make(double width, bool clearsBadge);
    // The whole stack.
    QRectF bounds() const { return pill.united(button).united(caption); }
};

// The paused amber, #FEBC2E.
QColor pausedAmber();

// The canvas's note that following paused while the reader scrolled away, with the way back:
// the amber pill, the "Resume from here" capsule in the palette's current-word colour (its text
// in the page background, its shadow blurred once) and the reminder that speaking resumes too.
// Drawn from one picture made again only when the colours or the pixel ratio change.
class BrowsingOverlay final : public CanvasLayer {
public:
    explicit BrowsingOverlay(std::function<void()> resume);

    void paint(QPainter& painter, const CanvasScene& scene) override;
    bool hitTest(QPointF point, const CanvasScene& scene) const override;
    void pointerPressed(QPointF point, const CanvasScene& scene) override;
    void pointerReleased(QPointF point, const CanvasScene& scene) override;
    std::vector<CanvasControl> controls(const CanvasScene& scene) const override;

private:
    void render(const CuelinePalette& palette, double devicePixelRatio);

    std::function<void()> resume_;
    bool pressed_ = false;
    QImage picture_;
    QPointF pictureOrigin_;  // the stack's top-left corner in the picture, in points
    QColor pictureBackground_, pictureCurrent_, pictureUpcoming_;
    double pictureRatio_ = 0;
};

}  // namespace quillaro
