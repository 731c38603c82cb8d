/*
 * Builds the panel's quick settings: a row of theme chips, four sliders, three switches, a note
 * and a closing hairline. CuelineSettings holds the values: a control writes the user's change
 * through a setter, and the functions given to follow bring the stored value back to it. Those
 * that set a slider or a switch block its signals, so an update from the settings is not written
 * back as a user's change. Colours take another way: setPalette passes the panel's palette on to
 * each row.
 */
#include "quillaro/display/PanelOptions.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "SettingBindings.h"
#include "quillaro/display/CuelinePalette.h"
#include "quillaro/display/DisplayTexts.h"
#include "quillaro/display/PanelButton.h"
#include "quillaro/kit/KitAppearance.h"
#include "quillaro/kit/KitFonts.h"
#include "quillaro/kit/KitLabel.h"
#include "quillaro/kit/KitPaint.h"
#include "quillaro/kit/OverlayRow.h"

namespace quillaro {

namespace {

constexpr int chipHeight = 40;

QFont rowFont() { return KitFonts::system(12.5); }

// The slider's own drawing in the panel: its groove in the panel's hairline, its handle and the
// filled part in the strong colour of the system appearance.
void tint(ReadoutSlider& slider, const PanelPalette& palette) {
    // Starts from the system appearance's palette and replaces two roles. The palette's hairline
    // and strong fill are translucent, so they are laid over the card's background first. The
    // scheme is read at this moment, so the slider keeps it until the next setPalette.
    QPalette p = AppPalette::qtPalette(KitAppearance::shared().scheme());
    p.setColor(QPalette::Window, KitPaint::over(palette.hairline, palette.background));
    p.setColor(QPalette::Button, KitPaint::over(palette.strongFill, palette.background));
    slider.setPalette(p);
}

// On the card's own colours: on is a track in the text colour with a knob of the card's, off a
// faint track with a grey knob, told apart on a dark card as on a light one.
KitSwitch::Colours switchColours(const PanelPalette& palette) {
    QColor card = palette.background;
    // The card's background lets a little through; the knob must be opaque, or the track would
    // show in it.
    card.setAlpha(255);
    return {palette.text, card, palette.strongFill, palette.secondaryText};
}

}  // namespace

// The ring starts at its final value, so the chosen chip has it at once when the panel opens,
// without an animation.
ThemeChip::ThemeChip(CuelineTheme theme, bool selected, const PanelPalette& palette, std::function<void()> choose,
                     QWidget* parent)
    : KitButton(std::move(choose), parent), theme_(theme), selected_(selected), hairline_(palette.hairline),
      ring_(this, selected ? 1 : 0) {
    setText(QString::fromStdString(title(theme)));
    setAccessibleName(text());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ThemeChip::setSelected(bool selected) {
    // The panel calls this on each chip when the theme changes; only those whose state differs may
    // start an animation.
    if (selected == selected_) return;
    selected_ = selected;
    ring_.animate(selected ? 1 : 0, Motion::standard());
}

void ThemeChip::setPalette(const PanelPalette& palette) {
    // The only colour taken from the panel. The rest of the face comes from the chip's own theme
    // and looks the same on any card.
    hairline_ = palette.hairline;
    update();
}

// Room for the ring above and below the face, whether or not it is drawn, so choosing a chip moves
// nothing.
QSize ThemeChip::sizeHint() const { return {80, chipHeight + 2 * ringReach}; }
QSize ThemeChip::minimumSizeHint() const { return {40, chipHeight + 2 * ringReach}; }

void ThemeChip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF face = QRectF(rect()).adjusted(ringReach, ringReach, -ringReach, -ringReach);
    // The theme's own page: its name in the current-word colour on its background.
    const CuelinePalette colours(theme_);
    KitPaint::roundedFill(p, face, 9, colours.background);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(hairline_, 1));
    p.drawRoundedRect(face.adjusted(0.5, 0.5, -0.5, -0.5), 8.5, 8.5);
    if (ring_.value() > 0) {
        // The pen is 2 wide, so a path 1 inside the widget puts the ring's outer edge on the
        // widget's own. Its opacity follows the animation, and at 0 nothing is drawn.
        p.setPen(QPen(KitPaint::faded(AppPalette::accent.resolved(), ring_.value()), 2));
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 11, 11);
    }
    p.setFont(KitFonts::system(11.5, QFont::DemiBold));
    p.setPen(colours.current);
    p.drawText(face, Qt::AlignCenter | Qt::TextSingleLine, text());
}

// The parts are made without a parent and pass to this widget as the layout takes them in. The
// readout uses digits of equal width, which keeps it from jittering while the slider moves.
OptionSlider::OptionSlider(const QString& title, SliderRange range, const PanelPalette& palette, QWidget* parent)
    : QWidget(parent),
      title_(new KitLabel(title, rowFont(), steady(palette.text), KitLabel::Lines::cut)),
      readout_(new KitLabel({}, KitFonts::monospacedDigits(12.5), steady(palette.secondaryText))),
      slider_(new ReadoutSlider(range.minimum, range.maximum, range.step)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* top = new QHBoxLayout;
    top->addWidget(title_, 1);
    top->addWidget(readout_, 0, Qt::AlignRight | Qt::AlignVCenter);
    column->addLayout(top);
    column->addWidget(slider_);
    // The visible title is a separate label, so the slider has to be given the name itself.
    slider_->setAccessibleName(title);
    setPalette(palette);
}

// Also called at the end of the constructor, since the slider's colours are set only here.
void OptionSlider::setPalette(const PanelPalette& palette) {
    title_->setColour(steady(palette.text));
    readout_->setColour(steady(palette.secondaryText));
    tint(*slider_, palette);
}

OptionSwitch::OptionSwitch(const QString& title, const PanelPalette& palette, QWidget* parent)
    : QWidget(parent), title_(new KitLabel(title, rowFont(), steady(palette.text), KitLabel::Lines::cut)),
      switch_(new KitSwitch) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(title_, 1);
    row->addWidget(switch_, 0, Qt::AlignRight | Qt::AlignVCenter);
    switch_->setAccessibleName(title);
    switch_->setColours(switchColours(palette));
}

// The constructor sets the same two colours; a change here belongs there too.
void OptionSwitch::setPalette(const PanelPalette& palette) {
    title_->setColour(steady(palette.text));
    switch_->setColours(switchColours(palette));
}

PanelOptions::PanelOptions(CuelineSettings& settings, const PanelPalette& palette, QWidget* parent)
    : QWidget(parent), settings_(settings), palette_(palette) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    // The chips' rings reach into the spacing, which keeps their faces 6 apart.
    auto* chips = new QHBoxLayout;
    chips->setSpacing(6 - 2 * ThemeChip::ringReach);
    for (const auto theme : allCases<CuelineTheme>()) {
        // The theme is captured by value, as the click comes long after the loop. The chip does
        // not select itself: its ring moves once the setting has changed and the function below
        // compares all chips with it.
        auto* chip = new ThemeChip(theme, settings.theme() == theme, palette, [this, theme] {
            withMotion(Motion::fade(), [&] { settings_.setTheme(theme); });
        });
        chips->addWidget(chip, 1);
        chips_.push_back(chip);
    }
    column->addLayout(chips);
    follow(this, settings, &CuelineSettings::themeChanged, [this] {
        for (auto* chip : chips_) chip->setSelected(chip->theme() == settings_.theme());
    });

    // One row's description. It lives only as long as the list in the loop below, so whatever a
    // lambda needs later must be copied out of it.
    struct Slider {
        QString title;
        const SliderSetting& setting;
        std::function<QString(double)> readout;
    };
    for (const auto& s : {Slider{DisplayTexts::textSize(), Settings::fontSize,
                                 [](double v) { return SettingsReadouts::points(v, SettingsReadouts::fontSize); }},
                          Slider{DisplayTexts::lineSpacing(), Settings::lineSpacing, &SettingsReadouts::spacing},
                          Slider{DisplayTexts::sideMargins(), Settings::margin,
                                 [](double v) { return SettingsReadouts::points(v, SettingsReadouts::margin); }},
                          Slider{DisplayTexts::eyeLine(), Settings::eyeLine, &SettingsReadouts::eyeLineTruncated}}) {
        auto* row = new OptionSlider(s.title, s.setting.range, palette);
        column->addWidget(row);
        sliders_.push_back(row);
        // A copy, because the lambdas below outlive the list that s refers into.
        const auto setting = s.setting;
        follow(row, settings, setting.changed, [row, &settings, setting, readout = s.readout] {
            const double value = (settings.*setting.get)();
            // Without this, moving the slider would emit doubleValueChanged and write the value as
            // shown, perhaps not quite the stored one, back into the settings.
            const QSignalBlocker quiet(row->slider());
            row->slider()->setDoubleValue(SettingsReadouts::shown(value, setting.range));
            // Both readouts get the stored value and not the slider's position, so the text tells
            // what the setting really is.
            row->readout()->setText(readout(value));
            row->slider()->setReadout(readout(value));
        });
        // The settings are captured by reference here and in the switches below, so they must
        // outlive the panel. The getter and setter are member pointers carried by the setting,
        // which lets one loop serve all four rows.
        connect(row->slider(), &ReadoutSlider::doubleValueChanged, this,
                [&settings, setting](double v) { (settings.*setting.set)(v); });
    }

    auto* group = new QVBoxLayout;
    group->setSpacing(10);
    for (const auto& [title, setting] : {std::pair{DisplayTexts::eyeLineMark(), Settings::showEyeLine},
                                         std::pair{DisplayTexts::mirrorHorizontally(), Settings::mirrored},
                                         std::pair{DisplayTexts::flipVertically(), Settings::flipped}}) {
        auto* row = new OptionSwitch(title, palette);
        group->addWidget(row);
        switches_.push_back(row);
        follow(row, settings, setting.changed, [row, &settings, setting] {
            // As with the sliders: setChecked would emit toggled and set the setting again.
            const QSignalBlocker quiet(row->toggle());
            row->toggle()->setChecked((settings.*setting.get)());
        });
        connect(row->toggle(), &QAbstractButton::toggled, this, [&settings, setting](bool on) { (settings.*setting.set)(on); });
    }
    column->addLayout(group);

    note_ = new KitLabel(DisplayTexts::beamSplitterNote(), KitFonts::system(11.5), steady(palette.secondaryText),
                         KitLabel::Lines::wrap);
    column->addWidget(note_);
    // An empty widget that only holds a place 1 high in the column; paintEvent draws the line
    // there.
    rule_ = new QWidget;
    rule_->setFixedHeight(1);
    column->addWidget(rule_);
}

// Reaches all rows, and ends with a repaint because the hairline is drawn by the panel itself.
void PanelOptions::setPalette(const PanelPalette& palette) {
    palette_ = palette;
    for (auto* chip : chips_) chip->setPalette(palette);
    for (auto* slider : sliders_) slider->setPalette(palette);
    for (auto* row : switches_) row->setPalette(palette);
    note_->setColour(steady(palette.secondaryText));
    update();
}

void PanelOptions::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The rule is a direct child, so its geometry is already in the coordinates this painter uses.
    p.fillRect(rule_->geometry(), palette_.hairline);
}

}  // namespace quillaro
