#pragma once

#include <QWidget>

#include <vector>

#include "quillaro/display/CuelineTheme.h"
#include "quillaro/display/PanelPalette.h"
#include "quillaro/display/SettingsReadouts.h"
#include "quillaro/kit/KitButton.h"
#include "quillaro/kit/MotionValue.h"

namespace quillaro {

class CuelineSettings;
class KitLabel;
class KitSwitch;
class ReadoutSlider;

// One chip of the theme row: the theme's name on its own background and current-word colours,
// ringed in the strong colour while it is the theme in force.
class ThemeChip : public KitButton {
    Q_OBJECT
public:
    ThemeChip(CuelineTheme theme, bool selected, const PanelPalette& palette, std::function<void()> choose,
              QWidget* parent = nullptr);
    CuelineTheme theme() const { return theme_; }
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    void setPalette(const PanelPalette& palette);
    double ring() const { return ring_.value(); }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The ring reaches this far beyond the chip's face.
    static constexpr int ringReach = 4;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CuelineTheme theme_;
    bool selected_;
    QColor hairline_;
    MotionValue ring_;
};

// A titled slider with its readout, in the panel's colours.
class OptionSlider : public QWidget {
    Q_OBJECT
public:
    OptionSlider(const QString& title, SliderRange range, const PanelPalette& palette, QWidget* parent = nullptr);
    ReadoutSlider* slider() const { return slider_; }
    KitLabel* readout() const { return readout_; }
    void setPalette(const PanelPalette& palette);

private:
    KitLabel* title_;
    KitLabel* readout_;
    ReadoutSlider* slider_;
};

// A titled switch in the panel's colours.
class OptionSwitch : public QWidget {
    Q_OBJECT
public:
    OptionSwitch(const QString& title, const PanelPalette& palette, QWidget* parent = nullptr);
    KitSwitch* toggle() const { return switch_; }
    void setPalette(const PanelPalette& palette);

private:
    KitLabel* title_;
    KitSwitch* switch_;
};

// The panel's options: the theme chips, text size, line spacing, side margins and eye line, the
// eye-line mark, mirror and flip switches, the beam-splitter note and a closing rule. Every
// control writes the display settings at once and follows them when they change elsewhere.
class PanelOptions : public QWidget {
    Q_OBJECT
public:
    PanelOptions(CuelineSettings& settings, const PanelPalette& palette, QWidget* parent = nullptr);
    void setPalette(const PanelPalette& palette);

    const std::vector<ThemeChip*>& chips() const { return chips_; }
    const std::vector<OptionSlider*>& sliders() const { return sliders_; }
    const std::vector<OptionSwitch*>& switches() const { return switches_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CuelineSettings& settings_;
    PanelPalette palette_;
    std::vector<ThemeChip*> chips_;
    std::vector<OptionSlider*> sliders_;
    std::vector<OptionSwitch*> switches_;
    KitLabel* note_;
    QWidget* rule_;
};

}  // namespace quillaro
