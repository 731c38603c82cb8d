#pragma once

#include <QWidget>

#include <vector>

#include "quillaro/display/CuelineTheme.h"
#include "quillaro/kit/KitButton.h"
#include "quillaro/kit/MotionValue.h"

namespace quillaro {

class CuelineSettings;

// One chip of the appearance pane's theme chooser: a bold "Aa" in the theme's text colour on its
// page colour, over the theme's name, ringed in the strong colour while chosen.
class ThemeSampleChip : public KitButton {
    Q_OBJECT
public:
    ThemeSampleChip(CuelineTheme theme, bool selected, std::function<void()> choose, QWidget* parent = nullptr);
    CuelineTheme theme() const { return theme_; }
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static constexpr int sampleHeight = 40;

protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override {}  // the settings decide

private:
    CuelineTheme theme_;
    bool selected_;
    MotionValue ring_;
};

// The theme chooser: a chip per theme, Classic, Paper and Amber; a press sets the theme with the
// standard spring, and the chip of the theme in force is marked as chosen.
class ThemeChips : public QWidget {
    Q_OBJECT
public:
    explicit ThemeChips(CuelineSettings& settings, QWidget* parent = nullptr);
    const std::vector<ThemeSampleChip*>& chips() const { return chips_; }

private:
    std::vector<ThemeSampleChip*> chips_;
};

}  // namespace quillaro
