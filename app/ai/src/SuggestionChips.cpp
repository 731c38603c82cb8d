/*
 * Shows the suggestions for the current intent as clickable chips in a flow layout and animates
 * each change of set. A new intent leads to build(), which moves the present chips to a leaving
 * list and creates their successors. One motion value, clock_, times the staggered entrance of the
 * new chips, and another, leave_, fades the old ones together. Chips keep no animation state: each
 * value change repaints them, and while painting they ask the owner for their opacity and offset.
 */
#include "quillaro/ai/SuggestionChips.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

#include "quillaro/ai/AIViewTexts.h"
#include "quillaro/ai/ScriptSuggestions.h"
#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/FlowLayout.h"
#include "quillaro/kit/KitFonts.h"
#include "quillaro/kit/KitPaint.h"

namespace quillaro {

namespace {

const QFont& chipFont() {
    static const QFont font = KitFonts::system(KitFonts::calloutSize);
    return font;
}

double seconds(const MotionToken& token) { return std::chrono::duration<double>(token.duration).count(); }

}  // namespace

SuggestionChip::SuggestionChip(const QString& title, int position, SuggestionChips& flow, std::function<void()> action)
    : KitButton(std::move(action), &flow), position_(position), flow_(flow) {
    setText(title);
    setToolTip(AIViewTexts::chipHelp);
    setCursor(Qt::PointingHandCursor);
}

QSize SuggestionChip::sizeHint() const {
    const QFontMetrics metrics(chipFont());
    // The 22 is the 11 on each side by which paintEvent() insets the text, so a text 80 wide gives
    // a chip 102 wide; change them together.
    return {KitPaint::textWidth(chipFont(), text()) + 22, metrics.height() + 10};
}

void SuggestionChip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool leaving = std::find(flow_.leaving().begin(), flow_.leaving().end(), this) != flow_.leaving().end();
    // A leaving chip must not ask entrance(): the clock has been restarted for the new set, and
    // the old chip would vanish and fade in again.
    const auto entrance = leaving ? SuggestionChips::Entrance{flow_.leavingOpacity(), 0} : flow_.entrance(position_);
    p.setOpacity(entrance.opacity * (isEnabled() ? 1.0 : 0.5));
    p.translate(0, entrance.offsetY);
    const double hover = isEnabled() ? hoverMotion().value() : 0;
    // The half-unit inset keeps the whole width of the outline, drawn centred on the box's edge,
    // inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QColor face = KitPaint::mix(AppPalette::surface.resolved(), KitPaint::over(AppPalette::fill.resolved(),
                                                                                    AppPalette::sidebar.resolved()),
                                      hover);
    KitPaint::capsuleFill(p, box, face);
    p.setPen(QPen(AppPalette::hairline.resolved(), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    p.setFont(chipFont());
    p.setPen(AppPalette::secondary.resolved());
    p.drawText(QRectF(rect()).adjusted(11, 0, -11, 0), Qt::AlignVCenter | Qt::AlignLeft, text());
}

SuggestionChips::SuggestionChips(std::function<void(const QString&)> pick, QWidget* parent)
    : QWidget(parent), pick_(std::move(pick)), clock_(this, 1), leave_(this, 0) {
    new FlowLayout(6, this);
    connect(&clock_, &MotionValue::valueChanged, this, [this] {
        for (SuggestionChip* chip : chips_) chip->update();
    });
    connect(&leave_, &MotionValue::valueChanged, this, [this](double opacity) {
        for (SuggestionChip* chip : leaving_) chip->update();
        if (opacity > 0) return;
        // Deletion waits for the event loop, so the chips outlive the signal being handled; the
        // list is cleared now so that nothing uses them again.
        for (SuggestionChip* chip : leaving_) chip->deleteLater();
        leaving_.clear();
    });
    build();
}

void SuggestionChips::setIntent(ScriptIntent intent) {
    // Setting the same intent again must not replay the entrance.
    if (intent == intent_) return;
    intent_ = intent;
    build();
}

void SuggestionChips::build() {
    // The old chips leave the flow but stay where they stood, taking no clicks, while they fade.
    for (SuggestionChip* chip : leaving_) delete chip;
    // One opacity serves all leaving chips, so a change in the middle of a fade drops the earlier
    // set at once.
    leaving_.clear();
    for (SuggestionChip* chip : chips_) {
        layout()->removeWidget(chip);
        chip->setAttribute(Qt::WA_TransparentForMouseEvents);
        leaving_.push_back(chip);
    }
    chips_.clear();
    if (!leaving_.empty()) {
        // The previous fade may have stopped anywhere down to 0, so the new one has to start from
        // full opacity.
        leave_.jump(1);
        leave_.animateExactly(0, Motion::fade());
    }
    const auto suggestions = ScriptSuggestions::forIntent(intent_);
    for (std::size_t i = 0; i < suggestions.size(); ++i) {
        const QString text = QString::fromUtf8(suggestions[i].data(), qsizetype(suggestions[i].size()));
        auto* chip = new SuggestionChip(text, int(i), *this, [this, text] { pick_(text); });
        layout()->addWidget(chip);
        chips_.push_back(chip);
    }
    // The last chip's start plus one fade: four chips take three staggers and a fade. The max
    // keeps an empty list from wrapping the unsigned subtraction, giving zero staggers.
    length_ = stagger * double(std::max<std::size_t>(suggestions.size(), 1) - 1) + seconds(Motion::fade());
    clock_.jump(0);
    // The clock runs linearly because entrance() reads it as a share of elapsed time and applies
    // the easing per chip.
    clock_.animateExactly(1, MotionToken{QEasingCurve(QEasingCurve::Linear),
                                         std::chrono::milliseconds(std::lround(length_ * 1000))});
}

SuggestionChips::Entrance SuggestionChips::entrance(int position) const {
    if (!clock_.isRunning()) return {};
    const double run = seconds(Motion::fade());
    // Elapsed seconds less this chip's start, as a share of its fade. With a stagger of 0.1 s and
    // a fade of 0.2 s, chip 2 at 0.3 s would be at (0.3 - 0.2) / 0.2 = 0.5; the clamp holds chips
    // not yet started at 0 and finished ones at 1.
    const double progress = std::clamp((clock_.value() * length_ - stagger * position) / run, 0.0, 1.0);
    const double eased = Motion::fade().curve.valueForProgress(progress);
    return {eased, rise * (1 - eased)};
}

}  // namespace quillaro
