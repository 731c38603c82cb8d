// Real windows on two screens: one X screen of the test's own split into the monitors "eDP-1"
// and "Prompter-2" (TwoScreenServer.h). Each case runs in a process and on a server of its own,
// as it changes the layout: run the program with the case's name.

#include <QApplication>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <qcoro/qcorotask.h>

#include <fstream>
#include <iterator>
#include <set>

#include <xcb/randr.h>

#include "CanvasRig.h"
#include "FakeSpeech.h"
#include "TwoScreenServer.h"
#include "quillaro/display/ControllerPanel.h"
#include "quillaro/display/ControllerPanelView.h"
#include "quillaro/display/CuelineDisplayController.h"
#include "quillaro/display/CuelineDisplayWindow.h"
#include "quillaro/display/CuelinePresenter.h"
#include "quillaro/display/DisplayScreen.h"
#include "quillaro/display/QtDisplaySystem.h"
#include "quillaro/display/Screens.h"
#include "quillaro/kit/WindowChrome.h"
#include "quillaro/kit/testing/WidgetTest.h"
#include "quillaro/platform/Clock.h"

using namespace quillaro;
using namespace quillaro::test;

namespace {

// The application's controller panels, on the rig's session, take and settings; the last one
// made is kept.
CuelineDisplayController::PanelFactory panelFactory(ControllerPanel*& last, CanvasRig& rig) {
    // The factory holds references, so both the pointer and the rig must still exist whenever the
    // controller calls it.
    return [&last, &rig] {
        ControllerPanelView::Services services{rig.timeline, SystemClock::shared(), {}};
        auto made = std::make_unique<ControllerPanel>(std::make_unique<ControllerPanelView>(
            rig.session, rig.take, rig.settings, PanelActions{&rig.session, &rig.take, &rig.settings, {}}, services));
        // Ownership goes to the caller; this bare pointer is valid only while the caller keeps the
        // panel. Cases that present again set it to null first.
        last = made.get();
        return made;
    };
}

// The window's property as xprop prints it.
QString xprop(const QWidget& w, const char* property) {
    return runCommand("xprop", {"-id", QString::number(w.winId()), property});
}

// The managed windows, bottom to top.
QStringList stacking() {
    const QString out = runCommand("xprop", {"-root", "_NET_CLIENT_LIST_STACKING"});
    // The output reads like "...: window id # 0x1a00007, 0x1c00003". What follows the # is split
    // at the commas and stripped of blanks and the newline, leaving hexadecimal ids.
    return out.section('#', 1).split(',', Qt::SkipEmptyParts).replaceInStrings(" ", "").replaceInStrings("\n", "");
}
// A higher position is nearer the top. A window the window manager does not list gives -1, which
// compares as lower than any listed one, so callers must check for it.
int stackPosition(const QWidget& w) {
    const auto list = stacking();
    for (int i = 0; i < list.size(); ++i)
        if (list[i].toULongLong(nullptr, 16) == w.winId()) return i;
    return -1;
}

std::optional<DisplayTarget> named(const std::vector<DisplayTarget>& targets, const std::string& name) {
    for (const auto& t : targets)
        if (t.name == name) return t;
    return std::nullopt;
}

// Sets an EDID on the server's one output, under eDP-1, as a monitor's driver does.
bool setOutputEdid(const std::string& fixture) {
    std::ifstream in(std::string(QUILLARO_SOURCE_DIR) + "/app/display/tests/fixtures/" + fixture, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Uses Qt's own X connection, so a QApplication on the xcb platform must exist by now.
    auto* c = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    auto* resources = xcb_randr_get_screen_resources_current_reply(c, xcb_randr_get_screen_resources_current(c, root), nullptr);
    // The 0 lets the server create the atom if no one has used the name yet.
    auto* atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, 4, "EDID"), nullptr);
    // The property is set only when the server has exactly one output, as the first in the list is
    // then the one under eDP-1.
    const bool ok = resources && atom && xcb_randr_get_screen_resources_current_outputs_length(resources) == 1;
    if (ok) {
        const xcb_randr_output_t output = xcb_randr_get_screen_resources_current_outputs(resources)[0];
        // Format 8 means elements of one byte, so the element count is the file's size.
        xcb_randr_change_output_property(c, output, atom->atom, XCB_ATOM_INTEGER, 8, XCB_PROP_MODE_REPLACE,
                                         uint32_t(bytes.size()), bytes.data());
        // The change request brings no reply. Waiting for the answer to a later request ensures
        // the server has dealt with the change, since it handles a connection's requests in order;
        // without it the caller might read the old property.
        free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    }
    // Replies from xcb belong to the caller. One that failed is null, which free ignores.
    free(resources);
    free(atom);
    return ok;
}

}  // namespace

// Drives real windows through the controller and presenter and compares what the X server, the
// window manager and Qt report. These three follow each other with a delay, so positions, stacking
// and screen changes are polled with waitUntil rather than read once. Cases change the monitors
// and the remembered panel positions, so they cannot count on the layout another one leaves
// behind.
class TwoScreenTests : public QObject {
    Q_OBJECT

    TwoScreenServer& server;
    // Built with the test object, which main creates after the QApplication.
    QtDisplaySystem system;

    // Qt hears of the server's monitors through events, so their number is polled for up to ten
    // seconds.
    bool twoScreens() {
        return waitUntil([] { return QGuiApplication::screens().size() == 2; }, 10000);
    }
    // An unknown name gives a default DisplayTarget rather than a failed check here.
    DisplayTarget target(const char* name) {
        const auto t = named(Screens::connected(), name);
        return t.value_or(DisplayTarget{});
    }

public:
    explicit TwoScreenTests(TwoScreenServer& s) : server(s) {}

private slots:
    // QTest runs this before the chosen case, and skips the case if a check here fails.
    void initTestCase() {
        QVERIFY2(twoScreens(), "the X server's two monitors are not Qt's two screens");
        QVERIFY2(server.windowManagerReady(), "the window manager manages no window");
    }

    void screensHaveDistinctStableIdsAndTheirEdid() {
        // Set before the screens are described, so that eDP-1, which lies over the output, carries
        // the EDID. Prompter-2 lies over no output, so its vendor below stays 0.
        QVERIFY(setOutputEdid("builtin-panel.edid"));
        const auto targets = Screens::connected();
        QCOMPARE(targets.size(), std::size_t(2));
        const auto laptop = named(targets, "eDP-1"), prompter = named(targets, "Prompter-2");
        QVERIFY(laptop && prompter);
        QVERIFY(laptop->id != prompter->id);
        QVERIFY(laptop->isBuiltin);
        QVERIFY(!prompter->isBuiltin);
        QCOMPARE(laptop->vendorID, 0x460Eu);  // the EDID's "QPN", and its product code
        QCOMPARE(laptop->modelID, 0x0A1Fu);
        QCOMPARE(prompter->vendorID, 0u);
        QCOMPARE(QSizeF(prompter->width, prompter->height), QSizeF(2560, 1440));
        QVERIFY(DisplaySelector::isLikelyCueline(*prompter));
        QCOMPARE(DisplaySelector::preferred(targets, std::nullopt), prompter);
        // Each screen's identifier has to lead back to the same QScreen, which fails if two
        // screens share one.
        for (QScreen* screen : QGuiApplication::screens())
            QCOMPARE(Screens::screenWithDisplayID(*Screens::displayID(screen)), screen);
        // Another launch on the same screens finds the same identifiers.
        const QString other = runCommand(QCoreApplication::applicationFilePath(), {"--print-ids"});
        // The child is this same program run with --print-ids: main prints the identifiers in the
        // order of Screens::connected(), parted by a space. The EDID set above lives on the
        // server, so the child sees it too.
        QCOMPARE(other.trimmed(), QString("%1 %2").arg(targets[0].id).arg(targets[1].id));
    }

    void coveringWindowFillsPrompterAboveEverything() {
        CanvasRig rig("Good evening, and welcome.");
        CuelineDisplayController controller(system);
        controller.present(target("Prompter-2"), true, [&] { return rig.canvas(); });
        CuelineDisplayWindow* window = controller.window();
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
        // The window manager places the window after it is shown. Prompter-2 starts where the
        // laptop's 1920 columns end and is 2560 by 1440.
        QVERIFY(waitUntil([&] { return onServer(*window) == QRect(1920, 0, 2560, 1440); }));
        QCOMPARE(window->screen()->name(), QString("Prompter-2"));
        const QString state = xprop(*window, "_NET_WM_STATE");
        QVERIFY2(state.contains("_NET_WM_STATE_FULLSCREEN") && state.contains("_NET_WM_STATE_ABOVE"), qPrintable(state));
        // 4294967295 is 0xFFFFFFFF, the value by which the window manager's conventions mark a
        // window as present on all desktops.
        QVERIFY2(xprop(*window, "_NET_WM_DESKTOP").contains("4294967295"), qPrintable(xprop(*window, "_NET_WM_DESKTOP")));
        QVERIFY(window->content()->hasFocus());
    }

    void windowedWindowIsCentredOnTheLaptopWithItsTitleBar() {
        CanvasRig rig("Good evening.");
        CuelineDisplayController controller(system);
        controller.present(target("eDP-1"), true, [&] { return rig.canvas(); });
        CuelineDisplayWindow* window = controller.window();
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
        QCOMPARE(window->mode(), CueWindowMode::windowed);
        // Centred on 1920 by 1080: (1920 - 1280) / 2 = 320 and (1080 - 800) / 2 = 140.
        QVERIFY(waitUntil([&] { return onServer(*window) == QRect(320, 140, 1280, 800); }));
        QVERIFY(xprop(*window, "_NET_WM_NAME").contains("\"Cueline\""));
        // The frame's top lies above the content only once the window manager has added the title
        // bar and Qt has learnt its size.
        QVERIFY(waitUntil([&] { return window->frameGeometry().top() < window->geometry().top(); }));
        QVERIFY(window->frameGeometry().top() >= 0);
        // The close button ends the presentation.
        window->close();
        // Checked without waiting, so the presentation has to end within close() itself.
        QVERIFY(!controller.isPresenting());
    }

    void separateDisplayFromTheLaptopCoversPrompterWithThePanelOnTheLaptop() {
        CanvasRig rig("Good evening.");
        QWidget editor;
        editor.setWindowTitle("editor");
        editor.setGeometry(100, 100, 800, 600);
        editor.show();
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        // The screen this window is on decides which display counts as separate: from the laptop
        // it is Prompter-2, and from Prompter-2 there is none, as the end of the case shows.
        system.setMainWindow(&editor);
        CuelineDisplayController controller(system);
        ControllerPanel* panel = nullptr;
        controller.setMakePanel(panelFactory(panel, rig));
        rig.settings.setExclusiveDisplay(true);
        CuelinePresenter(rig.session, rig.take, controller, rig.settings, rig.clock).presentOnSeparateDisplay();
        QVERIFY(controller.isPresenting());
        QCOMPARE(controller.activeDisplay()->name, std::string("Prompter-2"));
        QCOMPARE(controller.window()->mode(), CueWindowMode::covering);
        QVERIFY(panel);
        QVERIFY(waitUntil([&] { return onServer(*controller.window()) == QRect(1920, 0, 2560, 1440); }));
        // The panel sits flush in the laptop's lower right corner, at 1540,380.
        QVERIFY(waitUntil([&] { return onServer(*panel) == QRect(1920 - 380, 1080 - 700, 380, 700); }));
        // The panel is on another screen than the cue window, so it is not tied to it, yet it
        // still stays above ordinary windows.
        QVERIFY(!panel->above());
        QVERIFY(xprop(*panel, "_NET_WM_STATE").contains("_NET_WM_STATE_ABOVE"));
        // From the cue window's own screen, the cue display stays in the editor.
        controller.dismiss();
        // 2200 is past the laptop's right edge at 1920. The editor reports its new screen only
        // after the move has gone through, hence the wait before presenting.
        editor.move(2200, 100);
        QVERIFY(waitUntil([&] { return editor.screen()->name() == "Prompter-2"; }));
        CuelinePresenter(rig.session, rig.take, controller, rig.settings, rig.clock).presentOnSeparateDisplay();
        QVERIFY(!controller.isPresenting());
    }

    void thePanelOnTheCoveredScreenStacksAboveTheCueWindow() {
        // The laptop's monitor unplugged too: only Prompter-2 (over the output) and the screen's
        // automatic monitor, replaced by one that is Prompter-2's alone.
        QVERIFY(TwoScreenServer::xrandr("--delmonitor eDP-1"));
        QVERIFY(TwoScreenServer::xrandr("--delmonitor Prompter-2"));
        // Ending in "screen" rather than "none" ties this monitor to the server's output, so the
        // automatic monitor gives way to it.
        QVERIFY(TwoScreenServer::xrandr("--setmonitor Prompter-2 2560/597x1440/336+1920+0 screen"));
        // The count alone would not do: between the commands above, the automatic monitor can be
        // the only screen too.
        QVERIFY(waitUntil([] { return QGuiApplication::screens().size() == 1 && QGuiApplication::primaryScreen()->name() == "Prompter-2"; }, 10000));
        CanvasRig rig("Good evening.");
        CuelineDisplayController controller(system);
        ControllerPanel* panel = nullptr;
        controller.setMakePanel(panelFactory(panel, rig));
        controller.present(target("Prompter-2"), true, [&] { return rig.canvas(); });
        QVERIFY(panel && panel->above());
        QVERIFY(QTest::qWaitForWindowActive(controller.window()));
        // The second condition matters because an unlisted cue window has position -1, and a
        // listed panel would count as above it.
        QVERIFY(waitUntil([&] { return stackPosition(*panel) > stackPosition(*controller.window()) && stackPosition(*controller.window()) >= 0; }));
        // xprop prints the id in hexadecimal, hence base 16. Being transient for the cue window is
        // what makes the window manager keep the panel above it.
        QVERIFY(xprop(*panel, "WM_TRANSIENT_FOR").contains(QString::number(controller.window()->winId(), 16)));
    }

    void unplugTakesBothWindowsDownWhileTheSessionRunsOn() {
        // Declared before the rig, so it is destroyed after the session whose engine factory comes
        // from it.
        FakeSpeech speech;
        CanvasRig rig("Good evening, and welcome to the news.", [&](CuelineSession::Services& s) {
            s.makeEngine = speech.factory();
        });
        // Runs the event loop until the start coroutine has finished, so the phase can be checked
        // right away.
        QCoro::waitFor(rig.session.start());
        QVERIFY(std::holds_alternative<session_phase::Running>(rig.session.phase()));
        CuelineDisplayController controller(system);
        ControllerPanel* panel = nullptr;
        controller.setMakePanel(panelFactory(panel, rig));
        controller.present(target("Prompter-2"), true, [&] { return rig.canvas(); });
        // A QPointer turns null when its window is deleted, which lets the case below tell a
        // deleted window from a merely hidden one.
        QPointer<CuelineDisplayWindow> window = controller.window();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QVERIFY(panel && panel->isVisible());
        QVERIFY(TwoScreenServer::unplugPrompter());
        QVERIFY(waitUntil([&] { return !controller.isPresenting(); }, 10000));
        QVERIFY(!controller.window() && !controller.panel());
        QVERIFY(waitUntil([&] { return !window; }));  // dropped
        // Losing the display ends the presentation only; the session must not stop with it.
        QVERIFY(std::holds_alternative<session_phase::Running>(rig.session.phase()));
        QCOMPARE(controller.displays().size(), std::size_t(1));
        QVERIFY(TwoScreenServer::plugPrompter());
        QVERIFY(waitUntil([&] { return controller.displays().size() == 2; }, 10000));
        // The session is still running, as checked above, so the case ends it itself.
        rig.session.stop();
    }

    void aPanelDraggedOnOneScreenReopensThereAndTheOtherKeepsItsCorner() {
        // The positions are kept per display identifier outside any one panel. Cleared, the first
        // panel opens in its default corner.
        ControllerPanel::rememberedOrigins().clear();
        CanvasRig rig("Good evening.");
        CuelineDisplayController controller(system);
        ControllerPanel* panel = nullptr;
        controller.setMakePanel(panelFactory(panel, rig));
        controller.present(target("Prompter-2"), true, [&] { return rig.canvas(); });
        QVERIFY(panel);
        const QRect corner(1920 - 380, 1080 - 700, 380, 700);
        QVERIFY(waitUntil([&] { return onServer(*panel) == corner; }));

        // Dragged by its header on the laptop.
        auto* drag = panel->content()->dragArea();
        // Global coordinates are right only because the panel has already reached its corner.
        const QPoint grab = drag->mapToGlobal(drag->rect().center());
        QVERIFY(Pointer::moveTo(grab));
        // Waits until Qt has seen the pointer arrive, so that the press lands on the drag area.
        QVERIFY(waitUntil([&] { return drag->underMouse(); }));
        QVERIFY(Pointer::press());
        QVERIFY(waitUntil([&] { return drag->isDragging(); }));
        // Six steps of 50 and 30 add up to 300 to the left and 180 up, with pauses so that the
        // drag is seen as separate moves.
        for (int step = 1; step <= 6; ++step) {
            QVERIFY(Pointer::moveTo(grab - QPoint(step * 50, step * 30)));
            QTest::qWait(30);
        }
        QVERIFY(Pointer::release());
        // One more motion after the release; its extra pixel is within the tolerance of 2 below.
        QVERIFY(Pointer::moveTo(grab - QPoint(301, 181)));
        const std::uint32_t laptop = target("eDP-1").id;
        QVERIFY(waitUntil([&] { return ControllerPanel::rememberedOrigins().count(laptop) == 1; }));
        const QPoint left = ControllerPanel::rememberedOrigins().at(laptop);
        // From the corner at 1540,380 the drag should leave the panel at about 1240,200.
        QVERIFY2(std::abs(left.x() - (corner.x() - 300)) <= 2 && std::abs(left.y() - (corner.y() - 180)) <= 2,
                 qPrintable(QString("left at %1,%2").arg(left.x()).arg(left.y())));
        // The prompter has no entry, so a panel opening there still takes its corner.
        QCOMPARE(ControllerPanel::rememberedOrigins().size(), std::size_t(1));

        // The next presentation's panel opens where this one was left.
        controller.dismiss();
        // Reset so that the check after presenting proves the factory made a new panel.
        panel = nullptr;
        controller.present(target("Prompter-2"), true, [&] { return rig.canvas(); });
        QVERIFY(panel);
        QVERIFY(waitUntil([&] { return onServer(*panel) == QRect(left, QSize(380, 700)); }));

        // With the cue window on the laptop the panel goes to the prompter, into its own corner.
        controller.dismiss();
        panel = nullptr;
        controller.present(target("eDP-1"), true, [&] { return rig.canvas(); });
        QVERIFY(panel);
        // The prompter's lower right corner: 1920 + 2560 - 380 = 4100 and 1440 - 700 = 740. The
        // position left on the laptop plays no part.
        QVERIFY(waitUntil([&] { return onServer(*panel) == QRect(1920 + 2560 - 380, 1440 - 700, 380, 700); }));
        QVERIFY(!panel->above());
    }

    void escapeFromTheKeyboardDismisses() {
        CanvasRig rig("Good evening.");
        CuelineDisplayController controller(system);
        controller.present(target("Prompter-2"), true, [&] { return rig.canvas(); });
        // The keys go to whichever window has the focus, so the cue window must be active first.
        QVERIFY(QTest::qWaitForWindowActive(controller.window()));
        // Another key comes first, to show that Escape in particular dismisses and not just any
        // key press.
        QVERIFY(Pointer::run({"key", "Down"}));
        // Nothing is expected to change, so there is no condition to poll for, only a moment in
        // which a wrong dismissal could happen.
        QTest::qWait(100);
        QVERIFY(controller.isPresenting());
        QVERIFY(Pointer::run({"key", "Escape"}));
        QVERIFY(waitUntil([&] { return !controller.isPresenting(); }));
    }
};

int main(int argc, char** argv) {
    const bool printIds = argc > 1 && std::string(argv[1]) == "--print-ids";
    // The ids another launch finds: on the server of the process that asks.
    TwoScreenServer server;
    // The server has to run before the QApplication is built, as that connects to the display.
    // With --print-ids none is started, and the child uses the display in the environment it got
    // from its parent.
    if (!printIds && !server.start()) {
        std::fprintf(stderr, "could not start the test's X server with two monitors\n");
        return 1;
    }
    // Qt picks its platform while the QApplication is constructed, so this must come before it.
    if (printIds) qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    if (printIds) {
        std::string out;
        for (const auto& t : Screens::connected()) out += (out.empty() ? "" : " ") + std::to_string(t.id);
        std::printf("%s\n", out.c_str());
        return 0;
    }
    prepareWidgetTestApplication();
    TwoScreenTests test(server);
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "TwoScreenTests.moc"
