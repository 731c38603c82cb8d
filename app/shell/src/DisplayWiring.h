#pragma once

#include <memory>

namespace quillaro {

class CuelineApp;
class CuelineDisplayController;
class DisplaySystem;
class Timeline;

// The display controller over the application's screens, made after the take controller: a
// stopped and saved take takes the cue window down. Its controller panels show the application's
// session, take and settings, on the session's timeline, send their usage events through the
// application's analytics and show a saved take in the file manager.
std::unique_ptr<CuelineDisplayController> makeDisplayController(CuelineApp& app, DisplaySystem& system,
                                                                 std::shared_ptr<Timeline> timeline);

}  // namespace quillaro
