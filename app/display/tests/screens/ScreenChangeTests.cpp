// The cue window, its controller panel and the editor window through changes of the screens:
// an X server of the case's own with openbox, its monitors made and changed with xrandr, as a
// monitor is unplugged, plugged in or given another resolution. Each case runs in a process and
// on a server of its own: run the program with the case's name. Pictures of the whole desktop
// before and after the change go to screenshots/screens/<case>-before.png and -after.png.

#include <QApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>

#include "CanvasRig.h"
#include "MonitorServer.h"
#include "quillaro/display/ControllerPanel.h"
#include "quillaro/display/ControllerPanelView.h"
#include "quillaro/display/CuelineDisplayController.h"
#include "quillaro/display/CuelineDisplayWindow.h"
#include "quillaro/display/QtDisplaySystem.h"
#include "quillaro/display/Screens.h"
#include "quillaro/kit/testing/WidgetTest.h"
#include "quillaro/platform/Clock.h"

using namespace quillaro;
using namespace quillaro::test;

namespace {

// Two screens side by side, the first over the server's output, as a desktop of two monitors.
const MonitorLayout twoScreens{"3840x1080", {"Screen-1 1920/480x1080/270+0+0 screen", "Screen-2 1920/480x1080/270+1920+0 none"}};
// Three side by side.
const MonitorLayout threeScreens{"5760x1080",
                                 {"Screen-1 1920/480x1080/270+0+0 screen", "Screen-2 1920/480x1080/270+1920+0 none",
                                  "Screen-3 1920/480x1080/270+3840+0 none"}};
// Two of them on a screen with room for a third.
const MonitorLayout twoOfThree{"5760x1080", {"Screen-1 1920/480x1080/270+0+0 screen", "Screen-2 1920/480x1080/270+1920+0 none"}};
// A laptop's built-in panel beside an external monitor.
const MonitorLayout laptopAndMonitor{"4480x1440",
                                     {"eDP-1 1920/344x1080/194+0+0 screen", "HDMI-1 2560/597x1440/336+1920+0 none"}};

// The laptop's panel alone, with room for a monitor beside it.
const MonitorLayout laptopAlone{"4480x1440", {"eDP-1 1920/344x1080/194+0+0 screen"}};

constexpr QSize panelSize(380, 700);

// A screen's lower right corner, where a panel opens.
QRect panelCorner(const QRect& screen) { return {screen.bottomRight() + QPoint(1, 1) - QPoint(380, 700), panelSize}; }

struct Case {
    const char* name;
    MonitorLayout layout;
    const char* cueScreen;  // where the cue window opens, taking the screen over when it can
    const char* editorScreen;
    std::vector<std::string> change;  // xrandr's arguments, one command each
    // Afterwards: the cue window's screen, none when it is gone; its frame on the X server when it
    // covers the screen; and the panel's.
    std::optional<QString> cueScreenAfter;
    QRect cueFrame;
    QRect panelFrame;
    // Qt reads a monitor changed in place under its name only once it went away and came back:
    // a change it never hears is followed by the window manager alone.
    bool qtHearsIt = true;
};

const std::vector<Case> cases{
    {"removingTheCueScreen", twoScreens, "Screen-2", "Screen-1", {"--delmonitor Screen-2"}, std::nullopt, {}, {}},
    {"addingAScreen", twoOfThree, "Screen-2", "Screen-1", {"--setmonitor Screen-3 1920/480x1080/270+3840+0 none"},
     "Screen-2", QRect(1920, 0, 1920, 1080), panelCorner(QRect(0, 0, 1920, 1080))},
    {"changingTheCueScreensResolution", twoScreens, "Screen-2", "Screen-1",
     {"--delmonitor Screen-2 --setmonitor Screen-2 1280/320x1024/256+1920+0 none"}, "Screen-2", QRect(1920, 0, 1280, 1024),
     panelCorner(QRect(0, 0, 1920, 1080)), false},
    {"removingTheFirstOfThree", threeScreens, "Screen-3", "Screen-1", {"--delmonitor Screen-1"}, "Screen-3",
     QRect(3840, 0, 1920, 1080), panelCorner(QRect(1920, 0, 1920, 1080))},
    {"removingTheMiddleOfThree", threeScreens, "Screen-3", "Screen-1", {"--delmonitor Screen-2"}, "Screen-3",
     QRect(3840, 0, 1920, 1080), panelCorner(QRect(0, 0, 1920, 1080))},
    // The window manager, seeing the X server's own monitor of the output again, spanning the
    // desktop, must not get to stretch the covering window over it.
    {"removingTheOtherScreen", twoScreens, "Screen-2", "Screen-1", {"--delmonitor Screen-1"}, "Screen-2",
     QRect(1920, 0, 1920, 1080), panelCorner(QRect(1920, 0, 1920, 1080))},
    {"changingTheOtherScreensResolution", twoScreens, "Screen-2", "Screen-1",
     {"--delmonitor Screen-1", "--setmonitor Screen-1 1280/320x1024/256+0+0 screen"}, "Screen-2",
     QRect(1920, 0, 1920, 1080), panelCorner(QRect(0, 0, 1280, 1024))},
    {"addingAThirdScreenBesideTheCueScreen", twoOfThree, "Screen-2", "Screen-1",
     {"--setmonitor Screen-3 1920/480x1080/270+3840+0 none"}, "Screen-2", QRect(1920, 0, 1920, 1080),
     panelCorner(QRect(0, 0, 1920, 1080))},
    {"removingTheLastOfThree", threeScreens, "Screen-2", "Screen-1", {"--delmonitor Screen-3"}, "Screen-2",
     QRect(1920, 0, 1920, 1080), panelCorner(QRect(0, 0, 1920, 1080))},
    {"removingTheCueScreenOfThree", threeScreens, "Screen-2", "Screen-1", {"--delmonitor Screen-2"}, std::nullopt, {},
     {}},
    {"removingTheLaptopsPanel", laptopAndMonitor, "HDMI-1", "eDP-1", {"--delmonitor eDP-1"}, "HDMI-1",
     QRect(1920, 0, 2560, 1440), panelCorner(QRect(1920, 0, 2560, 1440))},
    {"addingAMonitorToTheLaptop", laptopAlone, "eDP-1", "eDP-1", {"--setmonitor HDMI-1 2560/597x1440/336+1920+0 none"},
     "eDP-1", {}, panelCorner(QRect(1920, 0, 2560, 1440))},
    {"removingTheMonitorBesideTheLaptop", laptopAndMonitor, "HDMI-1", "eDP-1", {"--delmonitor HDMI-1"}, std::nullopt,
     {}, {}},
    // The built-in panel is never taken over: its titled window is stretched over the screen's
    // work area with its frame inside it.
    {"aTitledWindowOnTheLaptopKeepsItsFrameOnTheScreen", laptopAndMonitor, "eDP-1", "eDP-1", {"--delmonitor HDMI-1"},
     "eDP-1", {}, {}},
};

const Case* current = nullptr;

QScreen* screenNamed(const QString& name) {
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->name() == name) return screen;
    return nullptr;
}

DisplayTarget target(const char* name) {
    for (const auto& t : Screens::connected())
        if (t.name == name) return t;
    return {};
}

using Monitors = std::map<QString, QRect>;

// The monitors as the X server has them, and as Qt's screens, which follow at Qt's own pace.
Monitors serverMonitors() {
    Monitors monitors;
    static const QRegularExpression line(R"(^\s*\d+: [+*]*(\S+) (\d+)/\d+x(\d+)/\d+\+(\d+)\+(\d+))");
    for (const QString& text : runCommand("xrandr", {"--listmonitors"}).split('\n'))
        if (const auto m = line.match(text); m.hasMatch())
            monitors.emplace(m.captured(1), QRect(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(2).toInt(),
                                                  m.captured(3).toInt()));
    return monitors;
}

Monitors qtScreens() {
    Monitors screens;
    for (QScreen* screen : QGuiApplication::screens()) screens.emplace(screen->name(), screen->geometry());
    return screens;
}

std::filesystem::path shot(const char* when) {
    return std::filesystem::path(QUILLARO_BINARY_DIR "/screenshots/screens") / (std::string(current->name) + "-" + when + ".png");
}

}  // namespace

class ScreenChangeTests : public QObject {
    Q_OBJECT

    MonitorServer& server;

public:
    explicit ScreenChangeTests(MonitorServer& s) : server(s) {}

private slots:
    void initTestCase() {
        const auto monitors = current->layout.monitors.size();
        QVERIFY2(waitUntil([&] { return QGuiApplication::screens().size() == qsizetype(monitors); }, 10000),
                 "the X server's monitors are not Qt's screens");
        QVERIFY2(server.windowManagerReady(), "the window manager manages no window");
    }

    void change() {
        const Case& c = *current;
        CanvasRig rig("Good evening, and welcome.");
        QtDisplaySystem system;
        QWidget editor;
        editor.setWindowTitle("editor");
        const QRect editorFrame(screenNamed(c.editorScreen)->geometry().topLeft() + QPoint(100, 100), QSize(800, 600));
        editor.setGeometry(editorFrame);
        editor.show();
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        system.setMainWindow(&editor);
        CuelineDisplayController controller(system);
        ControllerPanel* panel = nullptr;
        controller.setMakePanel([&panel, &rig] {
            ControllerPanelView::Services services{rig.timeline, SystemClock::shared(), {}};
            auto made = std::make_unique<ControllerPanel>(std::make_unique<ControllerPanelView>(
                rig.session, rig.take, rig.settings, PanelActions{&rig.session, &rig.take, &rig.settings, {}}, services));
            panel = made.get();
            return made;
        });
        controller.present(target(c.cueScreen), true, [&] { return rig.canvas(); });
        QPointer<CuelineDisplayWindow> window = controller.window();
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const QRect cueScreen = screenNamed(c.cueScreen)->geometry();
        if (window->mode() == CueWindowMode::covering)
            QVERIFY(waitUntil([&] { return onServer(*window) == cueScreen; }));
        QVERIFY(waitUntil([&] { return panel && panel->isVisible(); }));
        QTest::qWait(300);  // the windows drawn for the picture
        shootDesktop(shot("before"));

        for (const std::string& command : c.change) {
            QVERIFY(MonitorServer::xrandr(command));
            if (c.qtHearsIt)
                QVERIFY2(waitUntil([] { return qtScreens() == serverMonitors(); }, 10000), "Qt never heard of the change");
        }

        if (!c.cueScreenAfter) {
            QVERIFY(waitUntil([&] { return !controller.isPresenting(); }, 10000));
            QVERIFY(waitUntil([&] { return !window; }));
            QVERIFY(!controller.panel());
        } else if (window->mode() == CueWindowMode::covering) {
            QVERIFY2(waitUntil([&] { return onServer(*window) == c.cueFrame; }, 10000),
                     qPrintable(QString("the cue window at %1,%2 %3x%4")
                                    .arg(onServer(*window).x()).arg(onServer(*window).y())
                                    .arg(onServer(*window).width()).arg(onServer(*window).height())));
            // Its display is still the screen of that name (the window manager's screen for it may
            // be one that spans it).
            QVERIFY(controller.activeDisplay());
            QCOMPARE(Screens::screenWithDisplayID(controller.activeDisplay()->id)->name(), *c.cueScreenAfter);
            QVERIFY(waitUntil([&] { return Screens::displayID(window->screen()) == controller.activeDisplay()->id; }));
        } else {
            // Titled: over the screen's work area, the window manager's frame included.
            QScreen* screen = screenNamed(*c.cueScreenAfter);
            QVERIFY(screen);
            QVERIFY2(waitUntil([&] {
                         const QRect frame = window->frameGeometry();
                         return window->screen() == screen && screen->availableGeometry().contains(frame) &&
                                frame.width() >= screen->availableGeometry().width() - 2 &&
                                frame.height() >= screen->availableGeometry().height() - 2 &&
                                frame.top() < window->geometry().top();
                     }, 10000),
                     qPrintable(QString("the titled window's frame at %1,%2 %3x%4")
                                    .arg(window->frameGeometry().x()).arg(window->frameGeometry().y())
                                    .arg(window->frameGeometry().width()).arg(window->frameGeometry().height())));
        }
        if (c.panelFrame.isValid()) {
            QVERIFY2(waitUntil([&] { return onServer(*panel) == c.panelFrame; }, 10000),
                     qPrintable(QString("the panel at %1,%2").arg(onServer(*panel).x()).arg(onServer(*panel).y())));
            QVERIFY(panel->isVisible());
            // On the cue window's own screen the panel is kept above it.
            if (window->mode() == CueWindowMode::covering)
                QCOMPARE(panel->above() == window.data(), c.cueFrame.contains(c.panelFrame));
        }
        // The editor stays where it was on a screen that is still there.
        if (screenNamed(c.editorScreen)) QCOMPARE(onServer(editor).size(), editorFrame.size());
        QTest::qWait(300);
        shootDesktop(shot("after"));
    }
};

int main(int argc, char** argv) {
    for (const Case& c : cases)
        if (argc > 1 && std::string(argv[1]) == c.name) current = &c;
    if (!current) {
        std::fprintf(stderr, "name a case\n");
        return 2;
    }
    MonitorServer server(current->layout);
    if (!server.start()) {
        std::fprintf(stderr, "could not start the test's X server with its monitors\n");
        return 1;
    }
    QApplication app(argc, argv);
    prepareWidgetTestApplication();
    ScreenChangeTests test(server);
    QTEST_SET_MAIN_SOURCE_PATH
    const char* only[] = {argv[0]};
    return QTest::qExec(&test, 1, const_cast<char**>(only));
}

#include "ScreenChangeTests.moc"
