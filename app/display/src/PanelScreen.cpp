/*
 * Chooses a screen by handing the connected displays' ids, the main screen and the cue display's
 * id to ControllerPlacement, then looks its choice up; the result is empty if that screen isn't
 * found.
 */
#include "quillaro/display/PanelScreen.h"

#include "quillaro/core/ControllerPlacement.h"
#include "quillaro/display/DisplaySystem.h"

namespace quillaro {

std::optional<PanelScreen> PanelScreen::beside(const DisplaySystem& system, std::uint32_t cuelineDisplay) {
    std::vector<std::uint32_t> ids;
    for (const DisplayTarget& target : system.connected()) ids.push_back(target.id);
    const ControllerPlacement placement(cuelineDisplay, system.mainScreen(), ids);
    const auto screen = system.screen(placement.screen);
    if (!screen) return std::nullopt;
    return PanelScreen{*screen, placement.sharesCuelineScreen};
}

}  // namespace quillaro
