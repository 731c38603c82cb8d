#pragma once

#include <memory>

#include "quillaro/engine/Timeline.h"

namespace quillaro {

class CuelineApp;
class TakeController;

// The take controller over the application's stores: the selected script, the recordings
// refreshed after each take, and the usage events. No phone camera until the phone link lands.
std::unique_ptr<TakeController> makeTakeController(CuelineApp& app, std::shared_ptr<Timeline> timeline);

}  // namespace quillaro
