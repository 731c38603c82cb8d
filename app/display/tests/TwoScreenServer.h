#pragma once

// An X server of a test's own, with openbox: one 4480 by 1440 X screen split by RandR 1.5 into
// two monitors, which Qt reports as two screens of one desktop: "eDP-1" (1920 by 1080 at the
// left, over the server's one output, so its name makes it built in) and "Prompter-2" (2560 by
// 1440 beside it, its name a cue-display keyword). Started before the application, as it sets
// DISPLAY; -noreset keeps the layout when the last client leaves.

#include <QProcess>
#include <QWidget>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "quillaro/kit/testing/WidgetTest.h"

namespace quillaro::test {

class TwoScreenServer {
public:
    TwoScreenServer() = default;
    TwoScreenServer(const TwoScreenServer&) = delete;
    TwoScreenServer& operator=(const TwoScreenServer&) = delete;
    ~TwoScreenServer() {
        stop(openbox_);
        stop(xvfb_);
    }

    // The server, both monitors and the window manager; false when one of them did not come up.
    bool start() {
        int fds[2];
        if (::pipe(fds) != 0) return false;
        xvfb_ = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "4480x1440x24", "-nolisten", "tcp",
                       "-noreset"});
        ::close(fds[1]);
        std::string number;
        char c;
        while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(fds[0]);
        if (number.empty()) return false;
        display = ":" + number;
        ::setenv("DISPLAY", display.c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        ::unsetenv("WAYLAND_DISPLAY");
        if (!xrandr("--setmonitor '*eDP-1' 1920/344x1080/194+0+0 screen") || !plugPrompter()) return false;
        openbox_ = spawn({"openbox", "--sm-disable"});
        // Windows mapped before the window manager runs are not managed: wait for it.
        for (int i = 0; i < 200; ++i) {
            if (shell("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window")) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    // Openbox claims the screen some time before it manages the windows mapped on it, and now
    // and then, started on a loaded machine, never does: once the application is made, a window of
    // its own is shown until openbox lists it as managed, with openbox started again if it will not.
    bool windowManagerReady() {
        for (int attempt = 0; attempt < 3; ++attempt) {
            QWidget probe;
            probe.setWindowTitle("probe");
            probe.show();
            const QString id = QString::number(probe.winId(), 16);
            const bool managed = waitUntil(
                [&] {
                    QProcess xprop;
                    xprop.start("xprop", {"-root", "_NET_CLIENT_LIST"});
                    xprop.waitForFinished();
                    return QString::fromUtf8(xprop.readAllStandardOutput()).contains(id);
                },
                10000);
            if (managed) return true;
            stop(openbox_);
            openbox_ = spawn({"openbox", "--sm-disable"});
        }
        return false;
    }

    static bool unplugPrompter() { return xrandr("--delmonitor Prompter-2"); }
    static bool plugPrompter() { return xrandr("--setmonitor Prompter-2 2560/597x1440/336+1920+0 none"); }

    static bool xrandr(const std::string& arguments) { return shell("xrandr " + arguments + " >/dev/null 2>&1"); }
    static bool shell(const std::string& command) { return std::system(command.c_str()) == 0; }

    std::string display;

private:
    static void stop(pid_t& pid) {
        if (pid <= 0) return;
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
        pid = -1;
    }

    // The write end of the display pipe stays open in the child: Xvfb writes its number there.
    static pid_t spawn(const std::vector<std::string>& argv) {
        const pid_t pid = ::fork();
        if (pid != 0) return pid;
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }

    pid_t xvfb_ = -1;
    pid_t openbox_ = -1;
};

}  // namespace quillaro::test
