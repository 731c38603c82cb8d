#pragma once

// An X server of a test's own, with openbox: one X screen of the layout's size split by RandR 1.5
// into the layout's monitors, which Qt reports as screens of one desktop. Started before the
// application, as it sets DISPLAY; -noreset keeps the layout when the last client leaves.

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QWidget>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "quillaro/kit/testing/WidgetTest.h"

namespace quillaro::test {

// The X screen's size ("4480x1440") and the monitors made on it, as xrandr --setmonitor
// arguments ("NAME W/MMxH/MM+X+Y OUTPUT"); the server's one output is named "screen".
struct MonitorLayout {
    std::string size;
    std::vector<std::string> monitors;
};

// What a command prints on its standard output.
inline QString runCommand(const QString& program, const QStringList& arguments) {
    QProcess p;
    p.start(program, arguments);
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The window as the X server has it: its absolute position and size.
inline QRect onServer(const QWidget& w) {
    const QString out = runCommand("xwininfo", {"-id", QString::number(w.winId())});
    auto field = [&](const QString& name) {
        const int at = int(out.indexOf(name));
        return at < 0 ? -1 : out.mid(at + name.size()).section('\n', 0, 0).trimmed().toInt();
    };
    return {field("Absolute upper-left X:"), field("Absolute upper-left Y:"), field("Width:"), field("Height:")};
}

// The whole desktop as the X server shows it, saved as the PNG file; the X screen outside every
// monitor is grey.
inline void shootDesktop(const std::filesystem::path& file) {
    QRect desktop;
    for (QScreen* screen : QGuiApplication::screens()) desktop |= screen->geometry();
    QImage picture(desktop.size(), QImage::Format_RGB32);
    picture.fill(Qt::darkGray);
    {
        QPainter p(&picture);
        for (QScreen* screen : QGuiApplication::screens())
            p.drawPixmap(screen->geometry().topLeft() - desktop.topLeft(), screen->grabWindow(0));
    }
    std::filesystem::create_directories(file.parent_path());
    picture.save(QString::fromStdString(file.string()));
}

class MonitorServer {
public:
    explicit MonitorServer(MonitorLayout layout) : layout_(std::move(layout)) {}
    MonitorServer(const MonitorServer&) = delete;
    MonitorServer& operator=(const MonitorServer&) = delete;
    ~MonitorServer() {
        stop(openbox_);
        stop(xvfb_);
    }

    // The server, its monitors and the window manager; false when one of them did not come up.
    bool start() {
        int fds[2];
        if (::pipe(fds) != 0) return false;
        xvfb_ = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", layout_.size + "x24", "-nolisten",
                       "tcp", "-noreset"});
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
        for (const std::string& monitor : layout_.monitors)
            if (!xrandr("--setmonitor " + monitor)) return false;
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

    MonitorLayout layout_;
    pid_t xvfb_ = -1;
    pid_t openbox_ = -1;
};

}  // namespace quillaro::test
