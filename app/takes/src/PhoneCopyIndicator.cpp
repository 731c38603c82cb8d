/*
 * Draws a phone copy's progress as a small ring, an accent arc over a faint track. Each new
 * progress value also renews the tooltip and the accessible name, so the three stay in step.
 */
#include "quillaro/takes/PhoneCopyIndicator.h"

#include <QPainter>

#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/KitPaint.h"
#include "quillaro/takes/TakeTexts.h"
#include "TakeQtText.h"

namespace quillaro {

namespace {

constexpr double line = 2;

}  // namespace

PhoneCopyIndicator::PhoneCopyIndicator(TransferProgress progress, QWidget* parent)
    : QWidget(parent), progress_(std::move(progress)) {
    setFixedSize(size, size);
    // Sets the tooltip and accessible name for the first value too.
    setProgress(progress_);
}

// The time is added only when an estimate exists: 12 seconds left appends " · about 12s left" to
// the label.
QString PhoneCopyIndicator::help(const TransferProgress& progress) {
    QString text = QString::fromStdString(progress.label());
    if (const auto left = progress.secondsLeft()) {
        text += qs(takeText::timeLeftLead) + QString::number(*left) + qs(takeText::timeLeftTail);
    }
    return text;
}

void PhoneCopyIndicator::setProgress(TransferProgress progress) {
    progress_ = std::move(progress);
    setToolTip(help(progress_));
    setAccessibleName(QString::fromStdString(progress_.label()));
    update();
}

void PhoneCopyIndicator::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF ring = QRectF(rect()).adjusted(line, line, -line, -line);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(KitPaint::faded(AppPalette::faint.resolved(), 0.35), line));
    p.drawEllipse(ring);
    // From the top, clockwise.
    const int span = -int(std::lround(std::clamp(progress_.fraction(), 0.0, 1.0) * 360 * 16));
    p.setPen(QPen(AppPalette::accent.resolved(), line, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arcs in sixteenths of a degree, negative for clockwise: a quarter gives -1440. A
    // full -5760 is drawn as a closed ellipse, and 0 leaves just the track.
    if (span == -360 * 16) {
        p.drawEllipse(ring);
    } else if (span != 0) {
        p.drawArc(ring, 90 * 16, span);
    }
}

}  // namespace quillaro
