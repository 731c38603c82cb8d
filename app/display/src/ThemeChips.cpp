/*
 * Shows one sample chip per theme, painted in that theme's own background and text colours, with a
 * ring around the chosen one. A click only sets the theme on the settings; the ring moves when
 * themeChanged comes back through follow(), so a change made elsewhere moves it just the same.
 */
#include "quillaro/display/ThemeChips.h"

#include <QHBoxLayout>
#include <QPainter>

#include "SettingBindings.h"
#include "quillaro/display/CuelinePalette.h"
#include "quillaro/display/DisplayTexts.h"
#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/KitFonts.h"
#include "quillaro/kit/KitPaint.h"

namespace quillaro {

namespace {

constexpr int ringReach = 3;
constexpr int nameGap = 4;
constexpr int nameHeight = 14;
constexpr double faceRadius = 8;

}  // namespace

// The ring starts at its final value, 0 or 1, so a new chip shows its state without an animation.
ThemeSampleChip::ThemeSampleChip(CuelineTheme theme, bool selected, std::function<void()> choose, QWidget* parent)
    : KitButton(std::move(choose), parent), theme_(theme), selected_(selected), ring_(this, selected ? 1 : 0) {
    setText(DisplayTexts::themeName(theme));
    setAccessibleName(DisplayTexts::themeLabel(theme));
    setCheckable(true);
    setChecked(selected);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

void ThemeSampleChip::setSelected(bool selected) {
    // Comes before the early return, so the button's checked state is set even when `selected_`
    // already agrees.
    setChecked(selected);
    if (selected == selected_) return;
    selected_ = selected;
    ring_.animate(selected ? 1 : 0, Motion::standard());
}

// The ring's reach above and below, the gap and the name add 3 + 3 + 4 + 14 = 24 to the sample's
// height.
QSize ThemeSampleChip::sizeHint() const { return {80, sampleHeight + 2 * ringReach + nameGap + nameHeight}; }
QSize ThemeSampleChip::minimumSizeHint() const { return {48, sizeHint().height()}; }

void ThemeSampleChip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const CuelinePalette colours(theme_);
    // The face is inset by the ring's reach, as the ring is drawn outside it and would otherwise
    // be clipped.
    const QRectF face(ringReach, ringReach, width() - 2 * ringReach, sampleHeight);
    KitPaint::roundedFill(p, face, faceRadius, colours.background);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(AppPalette::hairline.resolved(), 1));
    p.drawRoundedRect(face.adjusted(0.5, 0.5, -0.5, -0.5), faceRadius - 0.5, faceRadius - 0.5);
    if (ring_.value() > 0) {
        p.setPen(QPen(KitPaint::faded(AppPalette::accent.resolved(), ring_.value()), 2));
        // The path runs 2 outside the face and the pen is 2 wide, so the ring covers the space
        // from 1 to 3 outside, just up to the widget's edge.
        p.drawRoundedRect(face.adjusted(-ringReach + 1, -ringReach + 1, ringReach - 1, ringReach - 1), faceRadius + 2,
                          faceRadius + 2);
    }
    p.setFont(KitFonts::system(17, QFont::Bold));
    p.setPen(colours.upcoming);
    p.drawText(face, Qt::AlignCenter | Qt::TextSingleLine, DisplayTexts::themeSample());
    p.setFont(KitFonts::system(11, selected_ ? QFont::DemiBold : QFont::Normal));
    p.setPen((selected_ ? AppPalette::ink : AppPalette::secondary).resolved());
    p.drawText(QRectF(0, face.bottom() + ringReach + nameGap, width(), nameHeight), Qt::AlignCenter | Qt::TextSingleLine,
               text());
}

ThemeChips::ThemeChips(CuelineSettings& settings, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    // Each chip has 3 of ring space at its sides, so a spacing of 2 puts the faces 2 + 3 + 3 = 8
    // apart.
    row->setSpacing(8 - 2 * ringReach);
    for (const auto theme : allCases<CuelineTheme>()) {
        // The callback holds `settings` by reference, so the settings have to outlive the chips.
        auto* chip = new ThemeSampleChip(theme, settings.theme() == theme, [&settings, theme] {
            withMotion(Motion::standard(), [&] { settings.setTheme(theme); });
        });
        row->addWidget(chip, 1);
        chips_.push_back(chip);
    }
    // The first run, inside follow(), finds each chip already marked by its constructor, so
    // nothing animates at the start.
    follow(this, settings, &CuelineSettings::themeChanged, [this, &settings] {
        for (auto* chip : chips_) chip->setSelected(chip->theme() == settings.theme());
    });
}

}  // namespace quillaro
