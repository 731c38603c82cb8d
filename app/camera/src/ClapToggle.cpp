/*
 * A switch row bound both ways to the clap setting: flipping it writes the setting, and the
 * setting's change signal sets the switch, so changes made elsewhere show here too. Both
 * directions check a guarded pointer, since the settings may go first.
 */
#include "quillaro/camera/ClapToggle.h"

#include "quillaro/camera/CameraTexts.h"
#include "quillaro/display/CuelineSettings.h"
#include "quillaro/kit/KitFonts.h"

namespace quillaro {

ClapToggle::ClapToggle(CuelineSettings& settings, QWidget* parent)
    : SwitchRow(CameraTexts::clapToggle, settings.clapToStartAndStop(),
                [target = QPointer<CuelineSettings>(&settings)](bool on) {
                    if (target) target->setClapToStartAndStop(on);
                },
                QString(CameraTexts::clapHelp), parent),
      settings_(&settings) {
    label()->setTextFont(KitFonts::system(KitFonts::calloutSize));
    connect(&settings, &CuelineSettings::clapToStartAndStopChanged, this, [this] {
        if (settings_) setOn(settings_->clapToStartAndStop());
    });
}

}  // namespace quillaro
