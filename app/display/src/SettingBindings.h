/*
 * Bundles a setting's getter, setter and change signal as member pointers, so that one slider
 * builder and one switch builder can serve many settings. follow() closes the loop by showing the
 * present value at once and running the same callable again on each change signal.
 */
#pragma once

#include <QObject>
#include <QString>

#include <functional>

#include "quillaro/display/CuelineSettings.h"
#include "quillaro/display/SettingsReadouts.h"

namespace quillaro {

// A display setting that a slider moves, with its range.
struct SliderSetting {
    // Called as (settings.*get)(). The struct holds no settings object, so the same constant works
    // with whichever one is passed in.
    double (CuelineSettings::*get)() const;
    void (CuelineSettings::*set)(double);
    void (CuelineSettings::*changed)();
    SliderRange range;
};

// A display setting that a switch turns.
struct SwitchSetting {
    bool (CuelineSettings::*get)() const;
    void (CuelineSettings::*set)(bool);
    void (CuelineSettings::*changed)();
};

namespace Settings {
// `inline` lets several source files include this header and share one object.
inline const SliderSetting fontSize{&CuelineSettings::fontSize, &CuelineSettings::setFontSize,
                                    &CuelineSettings::fontSizeChanged, SettingsReadouts::fontSize};
inline const SliderSetting lineSpacing{&CuelineSettings::lineSpacing, &CuelineSettings::setLineSpacing,
                                       &CuelineSettings::lineSpacingChanged, SettingsReadouts::lineSpacing};
inline const SliderSetting margin{&CuelineSettings::margin, &CuelineSettings::setMargin,
                                  &CuelineSettings::marginChanged, SettingsReadouts::margin};
inline const SliderSetting eyeLine{&CuelineSettings::eyeLine, &CuelineSettings::setEyeLine,
                                   &CuelineSettings::eyeLineChanged, SettingsReadouts::eyeLine};
inline const SwitchSetting showEyeLine{&CuelineSettings::showEyeLine, &CuelineSettings::setShowEyeLine,
                                       &CuelineSettings::showEyeLineChanged};
inline const SwitchSetting mirrored{&CuelineSettings::mirrored, &CuelineSettings::setMirrored,
                                    &CuelineSettings::mirroredChanged};
inline const SwitchSetting flipped{&CuelineSettings::flipped, &CuelineSettings::setFlipped,
                                   &CuelineSettings::flippedChanged};
}  // namespace Settings

// Calls `show` with the setting's value now and after each change, for as long as `owner` lives.
inline void follow(QObject* owner, CuelineSettings& settings, void (CuelineSettings::*changed)(),
                   const std::function<void()>& show) {
    show();
    // `owner` is the connection's context, so Qt drops the connection when it is destroyed, and
    // `show` may hold a plain pointer to it. The connection ends with `settings` too. The callable
    // is copied, but whatever it captures by reference has to outlive the connection.
    QObject::connect(&settings, changed, owner, show);
}

}  // namespace quillaro
