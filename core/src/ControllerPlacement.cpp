/*
 * Picks the controller's screen: the working screen if it is listed and is not the cueline screen,
 * else the first listed screen that is not the cueline's, and the cueline screen itself only when
 * there is no other.
 */
#include "quillaro/core/ControllerPlacement.h"

#include <algorithm>

namespace quillaro {

ControllerPlacement::ControllerPlacement(std::uint32_t cueline, std::optional<std::uint32_t> working,
                                         const std::vector<std::uint32_t>& screens) {
    if (working && *working != cueline && std::find(screens.begin(), screens.end(), *working) != screens.end()) {
        screen = *working;
    } else if (auto other = std::find_if(screens.begin(), screens.end(), [&](std::uint32_t s) { return s != cueline; });
               other != screens.end()) {
        screen = *other;
    } else {
        screen = cueline;
    }
    sharesCuelineScreen = screen == cueline;
}

}  // namespace quillaro
