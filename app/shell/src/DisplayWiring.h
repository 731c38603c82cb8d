#pragma once

#include <memory>

namespace quillaro {

class CuelineApp;
class CuelineDisplayController;
class DisplaySystem;

// The display controller over the application's screens, made after the take controller: a
// stopped and saved take takes the cue window down. No controller panel until its view lands.
std::unique_ptr<CuelineDisplayController> makeDisplayController(CuelineApp& app, DisplaySystem& system);

}  // namespace quillaro
