/*
 * Builds the column of pickers and switches that set the phone's camera from this computer, with a
 * slider for a locked exposure's bias. Each control shows what the phone last reported: a choice
 * is put back at once and goes out through sendChangedSettings, which edits a copy of the reported
 * settings, fits it to the capabilities and sends it. A later cameraChanged makes
 * PhoneCameraRows::rebuild delete the rows and create new ones if the settings or capabilities
 * differ. The widgets are therefore disposable, and a pointer to a row is good only until the next
 * rebuild.
 */
#include "quillaro/phone/PhoneCameraRows.h"

#include <cmath>

#include <QComboBox>
#include <QHBoxLayout>
#include <QSlider>
#include <QVBoxLayout>

#include "quillaro/kit/KitFonts.h"
#include "quillaro/kit/KitLabel.h"
#include "quillaro/kit/OverlayRow.h"
#include "quillaro/kit/PaneHeader.h"
#include "quillaro/link/CameraTitles.h"
#include "quillaro/link/QuickSettings.h"
#include "quillaro/link/SettingsChoice.h"
#include "quillaro/link/SettingsStrip.h"
#include "quillaro/phone/PhoneStatusLine.h"
#include "QuietSend.h"

namespace quillaro {

namespace {

constexpr const char* betweenTakes = "Change the iPhone's settings between takes";
// Tooltip of a picker with fewer than two choices; during a recording the text above takes its
// place.
constexpr const char* fixedSetting = "Recorded on the iPhone at this setting";
constexpr const char* soundHelp = "This Mac's sound is used either way. The iPhone's sound helps line the two up exactly.";

template <class T>
struct Choice {
    std::string title;
    T value;
};

// A picker of the choices showing `current`; a choice is sent and the picker snaps back to the
// phone's value at once.
template <class T>
QWidget* picker(QWidget* parent, PhoneCameraControl& phone, const std::vector<Choice<T>>& choices, const T& current,
                bool recording, std::function<void(CameraSettings&, const T&)> apply) {
    auto* box = new QComboBox(parent);
    // Stays 0 when no choice equals current, so the first entry is shown then. For choices 24, 30
    // and 60 with a current value of 30 it becomes 1.
    int shown = 0;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        box->addItem(QString::fromStdString(choices[i].title));
        if (choices[i].value == current) shown = int(i);
    }
    box->setCurrentIndex(shown);
    box->setEnabled(!recording && choices.size() >= 2);
    box->setToolTip(recording ? betweenTakes : (choices.size() < 2 ? fixedSetting : QString()));
    // The box may outlive the phone object; the guarded pointer is null then, and the handler
    // sends nothing.
    const QPointer<PhoneCameraControl> control(&phone);
    // activated comes only from the user, so the setCurrentIndex calls here send nothing. It also
    // comes when the shown entry is picked again, which sends the same value once more.
    QObject::connect(box, &QComboBox::activated, box, [box, control, choices, shown, apply](int index) {
        box->setCurrentIndex(shown);
        if (!control || index < 0 || std::size_t(index) >= choices.size()) return;
        const T value = choices[std::size_t(index)].value;
        sendChangedSettings(*control, [&](CameraSettings& s) { apply(s, value); });
    });
    return box;
}

QWidget* switchControl(QWidget* parent, bool on, bool recording, std::function<void(bool)> toggled) {
    auto* toggle = new KitSwitch(parent);
    toggle->setCheckable(true);
    toggle->setChecked(on);
    toggle->setEnabled(!recording);
    // Qt has already flipped a checkable button when clicked arrives, so now is the wanted state
    // and on the reported one. setChecked does not emit clicked, so putting the switch back does
    // not run this handler again.
    QObject::connect(toggle, &QAbstractButton::clicked, toggle, [toggle, on, toggled](bool now) {
        toggle->setChecked(on);  // the phone's report moves it
        toggled(now);
    });
    return toggle;
}

}  // namespace

// Returns false, with nothing sent, when settings or capabilities are not known yet, no supported
// set is found or there is no connection. True means only that the message was handed to
// sendQuietly, not that the phone took it.
bool sendChangedSettings(PhoneCameraControl& phone, const std::function<void(CameraSettings&)>& change) {
    const RemoteCamera& camera = phone.camera();
    if (!camera.settings() || !camera.capabilities()) return false;
    // A copy, so the reported settings stay as they are until the phone reports new ones. Fields
    // that change leaves alone keep their reported values going into the fit below.
    CameraSettings wanted = *camera.settings();
    change(wanted);
    const std::optional<CameraSettings> supported = SettingsChoice::closestSupported(wanted, *camera.capabilities());
    if (!supported || !phone.connection()) return false;
    sendQuietly(phone.connection(), LinkMessage::setSettings(*supported));
    return true;
}

PhoneBrightnessRow::PhoneBrightnessRow(PhoneCameraControl& phone, double bias, ClosedRange<double> range,
                                       bool isRecording, QWidget* parent)
    : QWidget(parent), phone_(&phone), bias_(bias) {
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    slider_ = new QSlider(Qt::Horizontal, this);
    // QSlider holds whole numbers, so a bias is multiplied by stepsPerUnit and rounded to the
    // nearest step. With 10 steps to a unit, for example, 1.26 would sit at 13, while the label is
    // still made from 1.26.
    slider_->setRange(int(std::lround(range.lower * stepsPerUnit)), int(std::lround(range.upper * stepsPerUnit)));
    slider_->setValue(int(std::lround(bias * stepsPerUnit)));
    slider_->setEnabled(!isRecording);
    value_ = new KitLabel(QString(), KitFonts::monospacedDigits(KitFonts::captionSize), AppPalette::secondary,
                          KitLabel::Lines::one, this);
    value_->setFixedWidth(36);
    line->addWidget(slider_, 1);
    line->addWidget(value_);
    // While dragging_ is set, the label follows the slider instead of bias_. Setting it on the
    // press means that a release without a move still has a value to send.
    connect(slider_, &QSlider::sliderPressed, this, [this] { dragging_ = slider_->value() / double(stepsPerUnit); });
    connect(slider_, &QSlider::sliderMoved, this, [this](int value) {
        dragging_ = value / double(stepsPerUnit);
        showValue();
    });
    connect(slider_, &QSlider::sliderReleased, this, [this] {
        // Takes the dragged value and empties dragging_ in one step, because showValue must find
        // it empty to show bias_ again. setValue does not emit sliderMoved, so dragging_ stays
        // empty.
        const std::optional<double> released = std::exchange(dragging_, std::nullopt);
        slider_->setValue(int(std::lround(bias_ * stepsPerUnit)));
        showValue();
        if (!released || !phone_) return;
        sendChangedSettings(*phone_, [&](CameraSettings& s) { s.exposure = ExposureSetting::lockedNearest(*released); });
    });
    showValue();
}

QString PhoneBrightnessRow::valueText() const { return value_->text(); }

void PhoneBrightnessRow::showValue() {
    value_->setText(QString::fromStdString(SettingsStrip::bias(dragging_.value_or(bias_))));
}

PhoneCameraRows::PhoneCameraRows(PhoneCameraControl& phone, PhoneStatusLine* status, QWidget* parent)
    : QWidget(parent), phone_(&phone) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    if (status) column->addWidget(status);
    // The rows have a layout of their own, so rebuild can empty it without touching the status
    // line above.
    rows_ = new QVBoxLayout;
    rows_->setSpacing(8);
    column->addLayout(rows_);
    connect(&phone, &PhoneCameraControl::cameraChanged, this, &PhoneCameraRows::rebuild);
    rebuild();
}

// Needs a rebuild because the controls take their enabled state and tooltips from recording_ when
// they are made.
void PhoneCameraRows::setRecording(bool recording) {
    if (recording == recording_) return;
    recording_ = recording;
    rebuild();
}

// Searches nested widgets too, and returns null if no row has the title, as for "Brightness" while
// the exposure has no bias.
QWidget* PhoneCameraRows::row(const QString& title) const {
    for (auto* pane : findChildren<PaneRow*>())
        if (pane->label()->text() == title) return pane;
    return nullptr;
}

void PhoneCameraRows::rebuild() {
    if (!phone_) return;
    const RemoteCamera& camera = phone_->camera();
    // Only what the rows show: a status report changes nothing here, and an open picker stays.
    if (camera.settings() == shownSettings_ && camera.capabilities() == shownCapabilities_ &&
        recording_ == shownRecording_ && rows_->count() > 0)
        return;
    // These three are what the check above compares with. A row that showed anything else would
    // need it added there, or it would go stale.
    shownSettings_ = camera.settings();
    shownCapabilities_ = camera.capabilities();
    shownRecording_ = recording_;
    // takeAt hands the item over to the caller, and a layout item does not own its widget, so both
    // are deleted.
    while (QLayoutItem* item = rows_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Without both, the column stays empty, and the count in the check above lets the next call
    // through.
    if (!shownSettings_ || !shownCapabilities_) return;
    const CameraSettings& s = *shownSettings_;
    const CameraCapabilities& caps = *shownCapabilities_;
    const SettingsChoice::Offered offered(s, caps);
    PhoneCameraControl& phone = *phone_;
    const bool rec = recording_;
    const auto add = [this](const char* title, QWidget* control) {
        rows_->addWidget(new PaneRow(QString::fromUtf8(title), PaneRow::Layout::inline_, control, this));
    };
    // front() is only named inside decltype and not called, so an empty list is fine and gives no
    // choices.
    const auto choicesOf = [](const auto& values, auto titleOf) {
        using T = std::decay_t<decltype(values.front())>;
        std::vector<Choice<T>> out;
        for (const auto& v : values) out.push_back({titleOf(v), v});
        return out;
    };

    // The last lambda of this picker and those down to "Focus" writes a single field;
    // sendChangedSettings takes the others from the report at the time of the choice, not from s.
    add("Resolution", picker<CameraResolution>(this, phone, choicesOf(offered.resolutions, [](auto r) { return shortTitle(r); }),
                                               s.resolution, rec, [](CameraSettings& c, const CameraResolution& v) { c.resolution = v; }));
    add("Frame rate", picker<std::int64_t>(this, phone, choicesOf(offered.frameRates, [](auto f) { return std::to_string(f) + " fps"; }),
                                           s.frameRate, rec, [](CameraSettings& c, const std::int64_t& v) { c.frameRate = v; }));
    add("Format", picker<VideoFormat>(this, phone, choicesOf(offered.formats, [](auto f) { return title(f); }), s.format,
                                      rec, [](CameraSettings& c, const VideoFormat& v) { c.format = v; }));
    add("Colour", picker<ColourMode>(this, phone, choicesOf(offered.colours, [](auto f) { return title(f); }), s.colour,
                                     rec, [](CameraSettings& c, const ColourMode& v) { c.colour = v; }));
    add("Lens", picker<CameraLens>(this, phone, choicesOf(offered.lenses, [](auto f) { return title(f); }), s.lens, rec,
                                   [](CameraSettings& c, const CameraLens& v) { c.lens = v; }));
    add("Stabilisation", picker<Stabilisation>(this, phone, choicesOf(offered.stabilisation, [](auto f) { return title(f); }),
                                               s.stabilisation, rec, [](CameraSettings& c, const Stabilisation& v) { c.stabilisation = v; }));
    // A fixed list, not taken from offered, so the picker has three entries whatever the phone
    // supports; fitting the choice is left to sendChangedSettings.
    const std::vector<FocusSetting> focuses{FocusSetting::automatic, FocusSetting::face, FocusSetting::locked};
    add("Focus", picker<FocusSetting>(this, phone, choicesOf(focuses, [](auto f) { return title(f); }), s.focus, rec,
                                      [](CameraSettings& c, const FocusSetting& v) { c.focus = v; }));

    // The white balance: the phone's presets; one it is set to outside them shows "Auto".
    std::vector<Choice<std::size_t>> balances;
    // Each option carries a title and complete settings, so the picker's value is just an index
    // into this list.
    const auto options = QuickSettings::options(QuickSetting::whiteBalance, s, caps);
    std::size_t selected = 0;
    for (std::size_t i = 0; i < options.size(); ++i) {
        balances.push_back({options[i].title, i});
        // If only the third option is selected, this becomes 2; if none is, it stays 0.
        if (options[i].isSelected && selected == 0) selected = i;
    }
    // Replaces the whole settings with the option's, not one field. The lambda keeps its own copy
    // of options because it runs after rebuild has returned.
    auto* balance = picker<std::size_t>(this, phone, balances, selected, rec,
                                        [options](CameraSettings& c, const std::size_t& i) { c = options[i].settings; });
    // Only a recording disables it: its choices are the phone's own.
    balance->setEnabled(!rec);
    rows_->addWidget(new PaneRow(QStringLiteral("White balance"), PaneRow::Layout::stacked, balance, this));

    // Having a bias is what counts as locked here: it turns the switch on and adds the
    // "Brightness" row.
    const std::optional<double> bias = s.exposure.bias();
    const QPointer<PhoneCameraControl> control(&phone);
    add("Lock exposure", switchControl(this, bias.has_value(), rec, [control](bool on) {
        if (control)
            sendChangedSettings(*control, [on](CameraSettings& c) {
                // Locking starts from a bias of 0.0; the slider to change it appears once the
                // phone reports the lock.
                c.exposure = on ? ExposureSetting::locked(0.0) : ExposureSetting::automatic();
            });
    }));
    if (bias) add("Brightness", new PhoneBrightnessRow(phone, *bias, caps.exposureBias, rec, this));
    auto* sound = switchControl(this, s.recordsSound, rec, [control](bool on) {
        if (control) sendChangedSettings(*control, [on](CameraSettings& c) { c.recordsSound = on; });
    });
    sound->setToolTip(soundHelp);
    add("iPhone sound", sound);
}

}  // namespace quillaro
