/*
 * Paints a header with a laptop symbol and caption at the left and a coloured dot with the status
 * label at the right. Two animated values drive it: one crossfades from the previous status to the
 * current one, the other makes the dot breathe for tones that pulse. Setting a status restarts the
 * crossfade, and the paint code reads both values to mix the two rows.
 */
#include "quillaro/display/PanelStatusHeader.h"

#include <QPainter>

#include "quillaro/display/DisplayTexts.h"
#include "quillaro/display/PanelRules.h"
#include "quillaro/kit/IconTable.h"
#include "quillaro/kit/KitFonts.h"
#include "quillaro/kit/KitPaint.h"

namespace quillaro {

namespace {

constexpr double spacing = 8;
constexpr double dot = 8;
constexpr double dotGap = 6;
constexpr double rowHeight = 18;

QFont captionFont() {
    QFont font = KitFonts::system(11, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    return font;
}
QFont statusFont() { return KitFonts::monospacedDigits(12); }
int symbolPixels() { return IconTable::pixelsFor(11); }

const MotionToken& breathing() {
    static const MotionToken token{QEasingCurve(QEasingCurve::Linear), std::chrono::milliseconds(1200), true};
    return token;
}

}  // namespace

// Both statuses start equal and the crossfade starts finished at 1, so the first paint shows the
// given status without a fade.
PanelStatusHeader::PanelStatusHeader(const ControllerStatus& status, const PanelPalette& palette, QWidget* parent)
    : QWidget(parent), status_(status), before_(status), palette_(palette), change_(this, 1), pulse_(this) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    updatePulse();
    describe();
}

void PanelStatusHeader::setStatus(const ControllerStatus& status) {
    if (status == status_) return;
    // Has to be read before the status is overwritten, since it is compared with the new tone
    // below.
    const bool pulsed = PanelRules::dot(status_.tone(), palette_).pulses;
    // A change during a running fade drops the oldest status: the one that was fading in becomes
    // the one fading out.
    before_ = status_;
    status_ = status;
    // At 0 only the previous status shows; the animation then runs to 1, where only the new one is
    // left.
    change_.jump(0);
    change_.animate(1, Motion::fade());
    // The pulse is restarted only when pulsing begins or ends, so a change between two pulsing
    // tones doesn't make the breathing jump.
    if (pulsed != PanelRules::dot(status_.tone(), palette_).pulses) updatePulse();
    describe();
    update();
}

void PanelStatusHeader::setPalette(const PanelPalette& palette) {
    palette_ = palette;
    update();
}

QString PanelStatusHeader::statusText() const { return QString::fromStdString(status_.label()); }

void PanelStatusHeader::updatePulse() {
    pulse_.stop();
    pulse_.jump(0);
    if (PanelRules::dot(status_.tone(), palette_).pulses) pulse_.startRepeating(breathing());
}

// A dot that doesn't pulse is fully opaque, whatever value the stopped animation holds.
double PanelStatusHeader::dotOpacity() const {
    return pulse_.isRunning() ? PanelRules::pulseOpacity(pulse_.value()) : 1.0;
}

void PanelStatusHeader::describe() {
    setAccessibleName(DisplayTexts::onYourComputer() + QStringLiteral(", ") + statusText());
}

QSize PanelStatusHeader::sizeHint() const {
    const double caption = symbolPixels() + spacing + KitPaint::textWidth(captionFont(), DisplayTexts::onYourComputer());
    const double status = dot + dotGap + KitPaint::textWidth(statusFont(), statusText());
    // The width is rounded up so that a fraction of a pixel isn't cut from the text.
    return {int(std::ceil(caption + spacing + status)), int(rowHeight)};
}

void PanelStatusHeader::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double mid = height() / 2.0;
    const int pixels = symbolPixels();
    IconTable::paint(p, QRectF(0, mid - pixels / 2.0, pixels, pixels), Symbol("laptopcomputer"), pixels,
                     palette_.secondaryText);
    p.setFont(captionFont());
    p.setPen(palette_.secondaryText);
    p.drawText(QRectF(pixels + spacing, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               DisplayTexts::onYourComputer());

    // The status row at the trailing edge: the one before fades out as this one fades in.
    const double t = change_.value();
    const auto row = [&](const ControllerStatus& status, double opacity) {
        // At rest t is 1, so the previous status gets opacity 0 and is skipped.
        if (opacity <= 0) return;
        const QString text = QString::fromStdString(status.label());
        const double textWidth = KitPaint::textWidth(statusFont(), text);
        // Works back from the right edge: with a width of 200 and text 50 wide, the dot starts at
        // 136 and the text at 150, ending at 200.
        const double left = width() - textWidth - dotGap - dot;
        const auto look = PanelRules::dot(status.tone(), palette_);
        p.setPen(Qt::NoPen);
        // The address tells the two rows apart, which is why the status is passed by reference; a
        // copy would never match and the dot would stop breathing. The outgoing dot just fades.
        p.setBrush(KitPaint::faded(look.colour, opacity * (&status == &status_ ? dotOpacity() : 1.0)));
        p.drawEllipse(QRectF(left, mid - dot / 2, dot, dot));
        p.setFont(statusFont());
        p.setPen(KitPaint::faded(palette_.text, opacity));
        p.drawText(QRectF(left + dot + dotGap, 0, textWidth, height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   text);
    };
    row(before_, 1 - t);
    row(status_, t);
}

}  // namespace quillaro
