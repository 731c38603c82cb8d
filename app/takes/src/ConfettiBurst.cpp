/*
 * Plays one burst of confetti over its parent. Setting a start time computes the elapsed time,
 * repaints and books the next frame on the timeline, until the pieces' lifetime has passed.
 * Painting reads only that elapsed time and derives each piece's place from it, so a late frame
 * skips ahead instead of slowing the burst. A burst counter, raised on each start or clearing,
 * makes frames booked for an earlier burst do nothing.
 */
#include "quillaro/takes/ConfettiBurst.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <cmath>
#include <numbers>

#include "quillaro/engine/Timeline.h"
#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/KitAppearance.h"

namespace quillaro {

ConfettiBurst::ConfettiBurst(std::shared_ptr<Timeline> timeline, QWidget* parent)
    : QWidget(parent), timeline_(timeline ? std::move(timeline) : Timeline::system()) {
    setObjectName(QStringLiteral("confettiBurst"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

const std::vector<Confetti::Piece>& ConfettiBurst::pieces() {
    static const std::vector<Confetti::Piece> shared = Confetti::pieces(pieceCount, seed);
    return shared;
}

std::array<QColor, Confetti::paletteCount> ConfettiBurst::palette() {
    // The first entry is a placeholder: the accent is resolved anew on each call, so it follows
    // the current appearance, while the other colours stay fixed.
    static const std::array<QColor, Confetti::paletteCount> fixed{QColor(), QColor(0xF5B83D), QColor(0xE8684A),
                                                                  QColor(0x3FBF8F), QColor(0x5AB0F0), QColor(0xB28DF0),
                                                                  QColor(Qt::white)};
    std::array<QColor, Confetti::paletteCount> colours = fixed;
    colours[0] = AppPalette::accent.resolved();
    return colours;
}

void ConfettiBurst::setOrigin(QPointF origin) {
    origin_ = origin;
    update();
}

QPointF ConfettiBurst::origin() const { return origin_.value_or(QRectF(rect()).center()); }

void ConfettiBurst::start() { setStartedAt(timeline_->uptime()); }

void ConfettiBurst::setStartedAt(std::optional<double> uptime) {
    startedAt_ = uptime;
    // Raised even when the start time is cleared, so a pending frame never reaches the dereference
    // of an empty start time in frame().
    const std::uint64_t burst = ++burst_;
    running_ = false;
    elapsed_ = 0;
    if (startedAt_ && !KitAppearance::shared().reduceMotion()) {
        running_ = true;
        // Runs at once, not after an interval: a start time 1 second in the past shows the burst 1
        // second in from its first paint.
        frame(burst);
    }
    update();
}

void ConfettiBurst::frame(std::uint64_t burst) {
    elapsed_ = timeline_->uptime() - *startedAt_;
    update();
    // The last frame, drawn empty, is the one at or after the pieces' lifetime.
    if (elapsed_ >= Confetti::lifetime) {
        running_ = false;
        return;
    }
    // The callback can outlive the widget, so it holds a guarded pointer and checks that before
    // the burst number.
    const QPointer<ConfettiBurst> self(this);
    timeline_->after(frameInterval, [self, burst] {
        if (self && self->burst_ == burst) self->frame(burst);
    });
}

void ConfettiBurst::paintEvent(QPaintEvent*) {
    if (!startedAt_ || KitAppearance::shared().reduceMotion()) return;
    if (elapsed_ >= Confetti::lifetime) return;
    QPainter p(this);
    paintFrame(p, origin(), elapsed_);
}

void ConfettiBurst::paintFrame(QPainter& painter, QPointF origin, double elapsed) {
    if (elapsed >= Confetti::lifetime) return;
    const auto colours = palette();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QTransform base = painter.transform();
    for (const Confetti::Piece& piece : pieces()) {
        const Confetti::Piece::State s = piece.state(elapsed);
        if (s.opacity <= 0) continue;
        painter.setOpacity(s.opacity);
        // Built from the saved base each time, so pieces don't add up their transforms. A piece
        // turns about its own centre first, then moves to its place.
        painter.setTransform(QTransform::fromTranslate(origin.x() + s.x, origin.y() + s.y).rotate(s.rotation) * base);
        painter.setBrush(colours[std::size_t(piece.colour % Confetti::paletteCount)]);
        const QRectF shape(-piece.width / 2, -piece.height / 2, piece.width, piece.height);
        if (piece.isRound)
            painter.drawEllipse(shape);
        else
            painter.drawRoundedRect(shape, 2, 2);
    }
    painter.restore();
}

}  // namespace quillaro
