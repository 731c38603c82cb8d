/*
 * Draws the part of the bar shown before a take starts: a shrinking red ring, or a spinner when no
 * count is given, beside a text and a Cancel button. The constructor settles which of the two is
 * shown. Later counts come through setRemaining(), which passes them to the ring as an animated
 * fraction and rewrites the text from the stored count.
 */
#include "quillaro/takes/TakeBarCountdown.h"

#include <QHBoxLayout>
#include <QPainter>

#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/KitFonts.h"
#include "quillaro/kit/KitLabel.h"
#include "quillaro/takes/ReadySpinner.h"
#include "quillaro/takes/TakeBarButton.h"
#include "quillaro/takes/TakeBarRules.h"
#include "TakeBarColours.h"

namespace quillaro {

CountdownRing::CountdownRing(int remaining, QWidget* parent) : QWidget(parent), fraction_(this) {
    setFixedSize(28, 28);
    // The first count shows without animation.
    fraction_.jump(TakeBarRules::ringFraction(remaining));
}

void CountdownRing::setRemaining(int remaining) {
    fraction_.animate(TakeBarRules::ringFraction(remaining), Motion::countdown());
}

void CountdownRing::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half of the 3-wide pen falls outside the ellipse it strokes, so the box is inset by 1.5 to
    // keep the stroke inside the widget.
    const QRectF box = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    QPen track(QColor(255, 255, 255, qRound(255 * 0.18)), 3, Qt::SolidLine, Qt::FlatCap);
    p.setPen(track);
    p.drawEllipse(box);
    // drawArc() counts in sixteenths of a degree: at count 3 the fraction settles at 0.4, a sweep
    // of 2304, or 144 degrees.
    const double f = fraction_.value();
    if (f <= 0) return;
    QPen arc(AppPalette::red.colour(), 3, Qt::SolidLine, Qt::RoundCap);
    p.setPen(arc);
    // From the top, clockwise.
    p.drawArc(box, 90 * 16, -qRound(f * 360 * 16));
}

TakeBarCountdown::TakeBarCountdown(std::optional<int> remaining, std::function<void()> cancel, QWidget* parent)
    : QWidget(parent), remaining_(remaining) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 0, 8, 0);
    row->setSpacing(12);
    if (remaining) {
        ring_ = new CountdownRing(*remaining, this);
        row->addWidget(ring_);
    } else {
        row->addWidget(new ReadySpinner(ReadySpinner::small, this));
    }
    label_ = new KitLabel(QString(), remaining ? KitFonts::monospacedDigits(14, QFont::DemiBold)
                                               : KitFonts::system(14, QFont::DemiBold),
                          TakeBarColours::white, KitLabel::Lines::cut, this);
    row->addWidget(label_, 1);
    row->addSpacerItem(new QSpacerItem(8, 0, QSizePolicy::Minimum));
    cancel_ = new TakeBarButton(TakeBarButton::Style::live, std::move(cancel), this);
    cancel_->setTitle(QStringLiteral("Cancel"));
    row->addWidget(cancel_);
    label_->setText(text());
}

void TakeBarCountdown::setRemaining(int remaining) {
    // An empty remaining_ equals no number, so a first count gets through even when construction
    // had none; the spinner and its font then stay and only the text changes.
    if (remaining_ == remaining) return;
    remaining_ = remaining;
    if (ring_) ring_->setRemaining(remaining);
    label_->setText(text());
}

QString TakeBarCountdown::text() const {
    return remaining_ ? QStringLiteral("Recording in %1").arg(*remaining_) : QStringLiteral("Getting ready");
}

}  // namespace quillaro
