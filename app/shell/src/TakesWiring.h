#pragma once

#include <memory>

#include "quillaro/engine/Timeline.h"

namespace quillaro {

class CuelineApp;
class SidebarTakes;
class TakeController;

// The take controller over the application's stores: the selected script, the recordings
// refreshed after each take, the usage events and the phone camera.
std::unique_ptr<TakeController> makeTakeController(CuelineApp& app, std::shared_ptr<Timeline> timeline);

// The takes of the open script, for the library sidebar: the library store's recordings, the take
// controller's phone, shown in the file manager of the session bus.
SidebarTakes* makeTakesList(CuelineApp& app);

}  // namespace quillaro
