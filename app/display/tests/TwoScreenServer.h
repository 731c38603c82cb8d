#pragma once

// The two-screen desktop most window tests run on (MonitorServer.h): a 4480 by 1440 X screen
// split into "eDP-1" (1920 by 1080 at the left, over the server's one output, so its name makes
// it built in) and "Prompter-2" (2560 by 1440 beside it, its name a cue-display keyword).

#include "MonitorServer.h"

namespace quillaro::test {

class TwoScreenServer : public MonitorServer {
public:
    TwoScreenServer()
        : MonitorServer({"4480x1440", {"'*eDP-1' 1920/344x1080/194+0+0 screen", "Prompter-2 2560/597x1440/336+1920+0 none"}}) {}

    static bool unplugPrompter() { return xrandr("--delmonitor Prompter-2"); }
    static bool plugPrompter() { return xrandr("--setmonitor Prompter-2 2560/597x1440/336+1920+0 none"); }
    // The server's own monitor of its output, spanning the whole X screen, shows through.
    static bool unplugLaptop() { return xrandr("--delmonitor eDP-1"); }
};

}  // namespace quillaro::test
