/*
 * Covers the preview while a take prepares and counts down, in a full form or a compact one.
 * setPhase() turns the phase into a form and starts the fades and digit rolls; follow() then
 * starts or stops the spinner and manages the badge. The full countdown is painted by the overlay,
 * the compact one by a child badge on top of its scrim. When a take leaves these phases, form and
 * number are kept until the fade reaches zero.
 */
#include "quillaro/takes/TakeOverlay.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

#include "quillaro/kit/KitAppearance.h"
#include "quillaro/kit/KitFonts.h"
#include "quillaro/takes/ReadySpinner.h"
#include "quillaro/takes/TakeTexts.h"
#include "TakeQtText.h"

namespace quillaro {

namespace {

// The full countdown's own roll: a spring of 0.2 s and 0.85, the same under Reduce Motion.
qreal rollCurve(qreal progress) {
    // Progress from 0 to 1 is stretched over the spring's settling time. Dividing by the value
    // reached there makes the curve end at exactly 1, so the digit does not stop short of its
    // place.
    static const double settle = springSettlingTime(0.2, 0.85);
    static const double end = springValue(0.2, 0.85, settle);
    return springValue(0.2, 0.85, progress * settle) / end;
}

const MotionToken& roll() {
    static const MotionToken token = [] {
        QEasingCurve curve;
        curve.setCustomType(&rollCurve);
        // The duration is that same settling time in milliseconds, which lets the curve run at the
        // spring's real speed: 0.3 s would become 300.
        return MotionToken{curve, std::chrono::milliseconds(qRound(springSettlingTime(0.2, 0.85) * 1000))};
    }();
    return token;
}

QColor white(double opacity) { return QColor(255, 255, 255, qRound(255 * opacity)); }

// A text centred on a line of the column, moved down by its height; returns the next top.
double centredLine(QPainter& p, const QRectF& area, double top, const QString& text, const QFont& font, const QColor& colour) {
    p.setFont(font);
    p.setPen(colour);
    // The box is far taller than needed, so wrapped text is not limited by the area's height; only
    // the height really used moves the column on.
    const QRectF box(area.left(), top, area.width(), 10000);
    const QRectF used = p.boundingRect(box, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text);
    p.drawText(box, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text);
    return top + used.height();
}

// Wraps within the same width as centredLine(), so that the column can be measured and centred
// before it is drawn.
double lineHeight(const QRectF& area, const QString& text, const QFont& font) {
    return QFontMetricsF(font).boundingRect(area, Qt::AlignHCenter | Qt::TextWordWrap, text).height();
}

}  // namespace

// The badge.

CompactCountdown::CompactCountdown(int seconds, QWidget* parent)
    : QWidget(parent), seconds_(seconds), ring_(this, ringFraction(seconds)), number_(this, 1) {
    setFixedSize(side, side);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(accessibleText(seconds));
}

// The clamp keeps a count above countdownSeconds at a full ring and one below zero at an empty
// ring.
double CompactCountdown::ringFraction(int seconds) { return std::clamp(double(seconds) / countdownSeconds, 0.0, 1.0); }

QString CompactCountdown::accessibleText(int seconds) { return qs(takeText::recordingStartsIn) + QString::number(seconds); }

void CompactCountdown::setSeconds(int seconds) {
    if (seconds == seconds_) return;
    seconds_ = seconds;
    setAccessibleName(accessibleText(seconds));
    // The ring glides on from where it stands, while the number starts again from 0 so that each
    // new digit makes its own entrance.
    ring_.animate(ringFraction(seconds), Motion::countdown());
    number_.jump(0);
    number_.animate(1, Motion::standard());
    update();
}

void CompactCountdown::setOpacity(double opacity) {
    opacity_ = opacity;
    update();
}

void CompactCountdown::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(opacity_);
    // The inset is half the pen's width of 4, which keeps the stroke inside the widget.
    const QRectF box = QRectF(rect()).adjusted(2, 2, -2, -2);
    p.setPen(QPen(white(0.18), 4, Qt::SolidLine, Qt::FlatCap));
    p.drawEllipse(box);
    const double f = ring_.value();
    // With round caps even an arc of no length could leave a dot, so an empty ring is skipped.
    if (f > 0) {
        p.setPen(QPen(white(1), 4, Qt::SolidLine, Qt::RoundCap));
        // Qt counts angles in sixteenths of a degree, from three o'clock and counterclockwise. The
        // arc therefore starts at the top and runs clockwise: a fraction of 0.5 spans -2880.
        p.drawArc(box, 90 * 16, -qRound(f * 360 * 16));
    }
    const double in = std::clamp(number_.value(), 0.0, 1.0);
    p.setOpacity(opacity_ * in);
    const QPointF c = box.center();
    // With the origin at the centre, the scaling below shrinks the digit in place instead of
    // shifting it.
    p.translate(c);
    if (!KitAppearance::shared().reduceMotion()) {
        // The digit starts at 1.5 times its size, is at 1.25 halfway and ends at 1. Under Reduce
        // Motion it only fades.
        const double scale = 1.5 - 0.5 * number_.value();
        p.scale(scale, scale);
    }
    p.setFont(KitFonts::monospacedDigits(46, QFont::Bold));
    p.setPen(white(1));
    p.drawText(QRectF(-side / 2.0, -side / 2.0, side, side), Qt::AlignCenter, QString::number(seconds_));
}

// The overlay.

TakeOverlay::TakeOverlay(bool compact, QWidget* parent)
    : QWidget(parent), compact_(compact), presence_(this, 0), turn_(this), roll_(this, 1) {
    setObjectName(QStringLiteral("takeOverlay"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(&presence_, &MotionValue::valueChanged, this, [this](double p) {
        if (badge_) badge_->setOpacity(std::clamp(p, 0.0, 1.0));
        // Checking the target too keeps a fade in, whose value also begins at 0, from removing the
        // form just set.
        if (p <= 0 && presence_.target() <= 0) follow(Form::none);
    });
}

TakeOverlay::Form TakeOverlay::form(const TakePhase& phase) {
    if (std::holds_alternative<take_phase::CountingDown>(phase)) return Form::countdown;
    if (std::holds_alternative<take_phase::Preparing>(phase)) return Form::preparing;
    return Form::none;
}

TakeOverlay::Look TakeOverlay::look(bool compact) { return compact ? Look{0.92, 16} : Look{0.72, 48}; }

QString TakeOverlay::detail(const std::optional<ModelDownloadProgress>& download) {
    if (!download) return qs(takeText::countStartsWhenReady);
    return qs(takeText::downloadingSpeechModel) + QString::fromStdString(download->summary());
}

void TakeOverlay::setPhase(const TakePhase& phase) {
    const Form next = form(phase);
    std::optional<int> seconds;
    if (const auto* c = std::get_if<take_phase::CountingDown>(&phase)) seconds = c->seconds;
    if (next == Form::none) {
        // The last form fades out as it was.
        presence_.animate(0, Motion::standard());
        return;
    }
    // Only a change between two numbers already on screen rolls. The first number just fades in
    // with the overlay.
    if (seconds && seconds_ && *seconds != *seconds_ && shown_ == Form::countdown) {
        roll_.jump(0);
        roll_.animateExactly(1, roll());
    }
    // Stored after the comparison above, which needs the old number, and before follow(), which
    // reads it for the badge.
    seconds_ = seconds;
    follow(next);
    presence_.animate(1, Motion::standard());
}

void TakeOverlay::setDownload(std::optional<ModelDownloadProgress> download) {
    if (download == download_) return;
    download_ = download;
    update();
}

void TakeOverlay::follow(Form form) {
    shown_ = form;
    // Forgetting the number means that the next countdown does not roll from the last one's digit.
    if (form == Form::none) seconds_.reset();
    if (form == Form::preparing)
        turn_.startRepeating(ReadySpinner::spin());
    else
        turn_.stop();
    const bool badge = compact_ && form == Form::countdown;
    if (badge && !badge_) {
        // A countdown form comes from setPhase() with its seconds already stored, so the
        // dereference has a value.
        badge_ = new CompactCountdown(*seconds_, this);
        // A badge made in the middle of a fade takes up the overlay's present opacity instead of
        // flashing at full strength.
        badge_->setOpacity(presence_.value());
        placeBadge();
        badge_->show();
    } else if (badge) {
        badge_->setSeconds(*seconds_);
    } else if (badge_) {
        delete badge_;
        badge_ = nullptr;
    }
    update();
}

void TakeOverlay::placeBadge() {
    if (!badge_) return;
    const QPoint c = rect().center();
    // QRect's centre rounds down for even sizes, and the 1 makes up for it: if overlay and badge
    // were both 100 wide, 49 - 50 + 1 gives 0.
    badge_->move(c.x() - CompactCountdown::side / 2 + 1, c.y() - CompactCountdown::side / 2 + 1);
}

void TakeOverlay::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeBadge();
}

void TakeOverlay::paintEvent(QPaintEvent*) {
    if (shown_ == Form::none) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setOpacity(std::clamp(presence_.value(), 0.0, 1.0));
    const Look l = look(compact_);
    p.fillRect(rect(), QColor(0, 0, 0, qRound(255 * l.scrim)));
    const QRectF area = QRectF(rect()).adjusted(l.padding, l.padding, -l.padding, -l.padding);
    // In the compact countdown neither branch runs, because the badge draws the number itself.
    if (shown_ == Form::preparing)
        paintPreparing(p, area);
    else if (!compact_)
        paintCountdown(p, area);
}

void TakeOverlay::paintPreparing(QPainter& p, const QRectF& area) {
    const double spinner = compact_ ? ReadySpinner::small : ReadySpinner::large;
    const QString title = qs(takeText::gettingSpeechReady);
    const QString line = detailText();
    const QFont titleFont = compact_ ? KitFonts::system(13, QFont::DemiBold) : KitFonts::system(26, QFont::Medium);
    const QFont detailFont = compact_ ? KitFonts::system(KitFonts::captionSize) : KitFonts::system(20);
    const double gap = 12;
    // This sum has to match the steps taken below, spinner, gap, title, gap and detail, or the
    // column would sit off centre.
    const double height = spinner + gap + lineHeight(area, title, titleFont) + gap + lineHeight(area, line, detailFont);
    double top = area.center().y() - height / 2;
    ReadySpinner::paint(p, QPointF(area.center().x(), top + spinner / 2), spinner, turn_.value());
    top += spinner + gap;
    top = centredLine(p, area, top, title, titleFont, white(1)) + gap;
    centredLine(p, area, top, line, detailFont, white(0.55));
}

void TakeOverlay::paintCountdown(QPainter& p, const QRectF& area) {
    const QString number = QString::number(seconds_.value_or(0));
    const QString caption = qs(takeText::lookAtTheLens);
    const QFont numberFont = KitFonts::monospacedDigits(180, QFont::Bold);
    const QFont captionFont = KitFonts::system(20);
    const QFontMetricsF numberMetrics(numberFont);
    const double numberHeight = numberMetrics.ascent() + numberMetrics.descent();
    const double gap = 12;
    const double height = numberHeight + gap + lineHeight(area, caption, captionFont);
    const double top = area.center().y() - height / 2;
    // The new digit rolls down into place and the old one out below it.
    const double r = roll_.value();
    const QRectF numberBox(area.left(), top, area.width(), numberHeight);
    // Digits this large are drawn as outlines: the glyph cache does not take them.
    const auto digits = [&](const QString& text, double dy, double opacity) {
        QPainterPath path;
        path.addText(0, 0, numberFont, text);
        // Path text is placed by its baseline, so the ascent is added to the top of the box.
        const QPointF at(numberBox.center().x() - numberMetrics.horizontalAdvance(text) / 2,
                         numberBox.top() + numberMetrics.ascent() + dy);
        p.fillPath(path.translated(at), white(opacity));
    };
    const double travel = numberHeight * 0.6;
    p.save();
    // The clip cuts off digits on their way in and out, so the old one does not run into the
    // caption.
    p.setClipRect(numberBox.adjusted(0, -8, 0, 8));
    // The old digit is taken to be one higher, as the count runs down: with 2 arriving, 3 leaves.
    // For a number height of 200 the travel is 120, so at 0.25 the 3 is 30 below its place at 0.75
    // opacity, and the 2 is 90 above at 0.25.
    if (r < 1) digits(QString::number(seconds_.value_or(0) + 1), r * travel, std::clamp(1 - r, 0.0, 1.0));
    digits(number, -(1 - r) * travel, std::clamp(r, 0.0, 1.0));
    p.restore();
    centredLine(p, area, top + numberHeight + gap, caption, captionFont, white(0.6));
}

}  // namespace quillaro
