/*
 * Rows that pair a label with a control, plus the switch and slider they hold. User input travels
 * from the control through its signal to the owner's callback; the owner's updates come back
 * through setOn() or display(), which block that signal so they are not reported as user changes.
 * The slider counts whole steps inside and speaks in doubles outside, and an accessible interface
 * reads out its formatted text.
 */
#include "quillaro/kit/OverlayRow.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

#include <cmath>

#include "quillaro/kit/KitAppearance.h"
#include "quillaro/kit/KitFonts.h"
#include "quillaro/kit/KitPaint.h"

namespace quillaro {

OverlayRow::OverlayRow(const QString& label, QWidget* control, QWidget* parent)
    : QWidget(parent), label_(new KitLabel(label, KitFonts::system(13), AppPalette::ink, KitLabel::Lines::cut, this)),
      control_(control) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(label_, 1);
    row->addSpacing(8 + 12);  // the row's spacing around a spacer of at least 8
    row->addWidget(control, 0, Qt::AlignVCenter | Qt::AlignRight);
    setMinimumHeight(28);
}

KitSwitch::KitSwitch(QWidget* parent) : QAbstractButton(parent), knob_(this) {
    setCheckable(true);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Without a value, painting falls back to the palette's colours.
void KitSwitch::setColours(std::optional<Colours> colours) {
    colours_ = std::move(colours);
    update();
}

// Qt calls this for setChecked() but not when the state changes within nextCheckState(), so a
// state set by code snaps into place while a click glides.
void KitSwitch::checkStateSet() { knob_.jump(isChecked() ? 1 : 0); }

void KitSwitch::nextCheckState() {
    QAbstractButton::nextCheckState();
    knob_.animate(isChecked() ? 1 : 0, Motion::hover());
}

void KitSwitch::paintEvent(QPaintEvent*) {
    if (isEnabled()) {
        QPainter p(this);
        paintSwitch(p);
        return;
    }
    // Disabled, the whole switch is faded as one picture over what lies under it.
    QPixmap layer(size() * devicePixelRatioF());
    layer.setDevicePixelRatio(devicePixelRatioF());
    layer.fill(Qt::transparent);
    {
        QPainter inLayer(&layer);
        paintSwitch(inLayer);
    }
    QPainter p(this);
    p.setOpacity(0.45);
    p.drawPixmap(0, 0, layer);
}

void KitSwitch::paintSwitch(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    const double t = knob_.value();
    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QColor off = colours_ ? colours_->offTrack : KitPaint::faded(AppPalette::faint.resolved(), 0.45);
    KitPaint::capsuleFill(p, track, KitPaint::mix(off, colours_ ? colours_->onTrack : AppPalette::accent.resolved(), t));
    const double d = track.height() - 3;
    // In a 38 by 22 widget the track is 37 by 21 and the knob 18 wide; its left edge travels 16,
    // from 2 to 18, keeping 1.5 clear at either end. The hover spring can carry t slightly past 1:
    // the knob follows, while mix() clamps the colours.
    const QRectF knob(track.left() + 1.5 + (track.width() - 3 - d) * t, track.top() + 1.5, d, d);
    p.setPen(Qt::NoPen);
    p.setBrush(AppPalette::shadow.colour());
    p.drawEllipse(knob.translated(0, 0.5));
    // An off knob stands out on a dark track in a light grey, as on a light one in white.
    const QColor offKnob = colours_                        ? colours_->offKnob
                           : KitAppearance::shared().isDark() ? AppPalette::inkSoft.resolved()
                                                              : AppPalette::raised.resolved();
    p.setBrush(KitPaint::mix(offKnob, colours_ ? colours_->onKnob : AppPalette::onAccent.resolved(), t));
    p.drawEllipse(knob);
}

SwitchRow::SwitchRow(const QString& label, bool isOn, std::function<void(bool)> setOn, std::optional<QString> help,
                     QWidget* parent)
    : OverlayRow(label, new KitSwitch, parent), switch_(static_cast<KitSwitch*>(control())) {
    // Set before the connection below, so the initial state does not reach the callback.
    switch_->setChecked(isOn);
    switch_->setAccessibleName(label);
    connect(switch_, &QAbstractButton::toggled, this, [setOn = std::move(setOn)](bool on) {
        if (setOn) setOn(on);
    });
    // Qt shows a tooltip of the widget under the pointer or its nearest parent with one: the
    // label and the switch carry none of their own, so the row's covers both.
    setToolTip(help.value_or(QString()));
}

void SwitchRow::setOn(bool on) {
    // Silences toggled, and with it the callback; the knob still moves, because checkStateSet() is
    // a virtual call and not a signal.
    const QSignalBlocker quiet(switch_);
    switch_->setChecked(on);
}

namespace {

// Screen readers hear the owner's formatted readout as the slider's value.
class ReadoutSliderAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit ReadoutSliderAccessible(ReadoutSlider* slider) : QAccessibleWidget(slider, QAccessible::Slider) {}
    ReadoutSlider* slider() const { return static_cast<ReadoutSlider*>(widget()); }
    void* interface_cast(QAccessible::InterfaceType type) override {
        // The cast matters: the value interface is a second base at its own address, which a void
        // pointer made from this would miss.
        return type == QAccessible::ValueInterface ? static_cast<QAccessibleValueInterface*>(this)
                                                   : QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return slider()->readout();
        return QAccessibleWidget::text(t);
    }
    QVariant currentValue() const override { return slider()->doubleValue(); }
    // Takes the same path as other value changes, so the owner's callback hears of it.
    void setCurrentValue(const QVariant& value) override { slider()->setDoubleValue(value.toDouble()); }
    QVariant maximumValue() const override { return slider()->maximum(); }
    QVariant minimumValue() const override { return slider()->minimum(); }
    QVariant minimumStepSize() const override { return 1; }
};

QAccessibleInterface* readoutSliderFactory(const QString& className, QObject* object) {
    // The name is checked before the cast; a null result leaves other classes to Qt's remaining
    // factories.
    if (className == QLatin1String("quillaro::ReadoutSlider") && object && object->isWidgetType()) {
        return new ReadoutSliderAccessible(static_cast<ReadoutSlider*>(object));
    }
    return nullptr;
}

}  // namespace

ReadoutSlider::ReadoutSlider(double minimum, double maximum, double step, QWidget* parent)
    : QSlider(Qt::Horizontal, parent), minimum_(minimum), maximum_(maximum), step_(step) {
    // A static initialiser runs once, so the first slider installs the factory for all later ones.
    static const bool installed = (QAccessible::installFactory(readoutSliderFactory), true);
    (void)installed;
    // Positions are step counts, so step must not be 0: 0 to 10 by 4 is 2.5 steps, rounded to 3.
    setRange(0, int(std::lround((maximum - minimum) / step)));
    setSingleStep(1);
    setPageStep(1);
    setAttribute(Qt::WA_MacSmallSize);
    connect(this, &QSlider::valueChanged, this, [this] { emit doubleValueChanged(doubleValue()); });
}

// The cap matters when the steps overrun the range: with 0 to 10 by 4, position 3 would be 12 and
// is reported as 10.
double ReadoutSlider::doubleValue() const { return std::min(maximum_, minimum_ + value() * step_); }

// Clamps, then snaps to the nearest step: with 0 to 10 by 4, a value of 7 lands on position 2 and
// reads back as 8.
void ReadoutSlider::setDoubleValue(double v) { setValue(int(std::lround((std::clamp(v, minimum_, maximum_) - minimum_) / step_))); }

void ReadoutSlider::setReadout(const QString& readout) {
    if (readout == readout_) return;
    // Stored before the event, so a screen reader that asks in response gets the new text.
    readout_ = readout;
    QAccessibleValueChangeEvent event(this, doubleValue());
    QAccessible::updateAccessibility(&event);
}

SliderRow::SliderRow(const QString& label, double value, double minimum, double maximum, double step,
                     const QString& readout, std::function<void(double)> setValue, QWidget* parent)
    : QWidget(parent),
      readout_(new KitLabel(readout, KitFonts::monospacedDigits(12), AppPalette::faint)),
      slider_(new ReadoutSlider(minimum, maximum, step)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 2, 0, 2);
    column->setSpacing(6);
    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(new KitLabel(label, KitFonts::system(13), AppPalette::ink, KitLabel::Lines::cut), 1);
    top->addWidget(readout_, 0, Qt::AlignRight | Qt::AlignVCenter);
    column->addLayout(top);
    column->addWidget(slider_);
    slider_->setAccessibleName(label);
    // Value and readout are in place before the callback is connected, so building the row reports
    // no change. A later drag moves only the slider; the readout waits for the owner to call
    // display().
    slider_->setDoubleValue(value);
    slider_->setReadout(readout);
    connect(slider_, &ReadoutSlider::doubleValueChanged, this, [setValue = std::move(setValue)](double v) {
        if (setValue) setValue(v);
    });
}

void SliderRow::display(double value, const QString& readout) {
    {
        const QSignalBlocker quiet(slider_);
        slider_->setDoubleValue(value);
    }
    readout_->setText(readout);
    slider_->setReadout(readout);
}

OverlayCaption::OverlayCaption(const QString& text, DynamicColour tint, QWidget* parent)
    : KitLabel(text, KitFonts::system(11.5), tint, Lines::wrap, parent) {}

}  // namespace quillaro
