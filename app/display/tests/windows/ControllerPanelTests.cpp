#include <QGuiApplication>
#include <QMouseEvent>
#include <QProcess>
#include <QScreen>
#include <QTest>

#include "PanelRig.h"
#include "quillaro/display/ControllerPanel.h"
#include "quillaro/display/CuelineDisplayWindow.h"
#include "quillaro/display/DisplayScreen.h"
#include "quillaro/display/PanelButton.h"
#include "quillaro/display/PanelControls.h"
#include "quillaro/kit/WindowChrome.h"
#include "quillaro/kit/testing/WidgetTest.h"

using namespace quillaro;
using namespace quillaro::test;
using Control = PanelRules::PanelControl;

namespace {

constexpr std::uint32_t displayId = 7;

// The kit's wait, with a deadline long enough for a machine busy with other tests: the pointer's
// moves reach the program only when the X server and the program get their turn.
bool waitFor(const std::function<bool()>& done) { return waitUntil(done, 30000); }

// What xprop says of one property of a window, or of the root window without one.
QString xprop(const QString& property, std::optional<WId> window = std::nullopt) {
    QProcess run;
    QStringList arguments;
    if (window) arguments << QStringLiteral("-id") << QString::number(*window);
    else arguments << QStringLiteral("-root");
    run.start(QStringLiteral("xprop"), arguments << property);
    if (!run.waitForFinished(10000)) return {};
    return QString::fromUtf8(run.readAllStandardOutput()).trimmed();
}

// The window's frame on the screen as xwininfo reads it from the server.
QRect serverFrame(WId window) {
    QProcess run;
    run.start(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window)});
    if (!run.waitForFinished(10000)) return {};
    const QString out = QString::fromUtf8(run.readAllStandardOutput());
    const auto field = [&](const QString& name) {
        const qsizetype at = out.indexOf(name);
        return at < 0 ? -1 : out.mid(at + name.size()).section(QLatin1Char('\n'), 0, 0).trimmed().toInt();
    };
    return {field(QStringLiteral("Absolute upper-left X:")), field(QStringLiteral("Absolute upper-left Y:")),
            field(QStringLiteral("Width:")), field(QStringLiteral("Height:"))};
}

// The window the window manager has given the keyboard.
std::optional<WId> activeWindow() {
    const QString line = xprop(QStringLiteral("_NET_ACTIVE_WINDOW"));
    bool ok = false;
    const WId id = line.section(QLatin1Char('#'), 1).trimmed().toULong(&ok, 16);
    return ok ? std::optional<WId>(id) : std::nullopt;
}

// The test X server's one screen, with the display id the test gives it.
DisplayScreen theScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return {displayId, screen->geometry(), screen->availableGeometry()};
}

// An ordinary window of the application that counts the presses it receives.
struct Window : QWidget {
    int presses = 0;
    Window(const QRect& frame) {
        new WindowChrome(this);
        setGeometry(frame);
    }
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

// A controller panel on the panel rig's card, every screen carrying the test's display id.
struct Floating {
    PanelRig rig;
    ControllerPanel* panel;

    Floating() {
        panel = new ControllerPanel(std::move(rig.view), [](const QScreen*) { return std::optional(displayId); });
    }
    ~Floating() { delete panel; }
    bool shown() {
        panel->orderFront();
        return QTest::qWaitForWindowExposed(panel) && waitFor([&] { return !serverFrame(panel->winId()).isEmpty(); });
    }
    QPoint cardPoint(QPoint inCard) const { return panel->content()->card()->mapToGlobal(inCard); }
};

// A real click at `at` once the program sees the pointer over `target`: only then does the X
// server give the press to the window the test means.
// The pointer is moved again while it waits, to where the point is by then: a control's place
// can still change while its window settles, and a move made meanwhile leaves Qt without the
// pointer's entry.
bool clickOn(QWidget* target, const std::function<QPoint()>& at) {
    return waitFor([&] {
               if (target->underMouse()) return true;
               Pointer::moveTo(at());
               return false;
           }) && Pointer::press() && Pointer::release();
}
bool clickOn(QWidget* target, QPoint at) {
    return clickOn(target, [at] { return at; });
}
// A click on the middle of a control.
bool clickOn(QWidget* target) {
    return clickOn(target, [target] { return target->mapToGlobal(target->rect().center()); });
}

// Both windows' frames as the server holds them, and as Qt has heard of them (the test's click
// points come from Qt's own mapping), so that a click lands where the test means.
bool settled(QWidget& window, const QRect& frame) {
    return waitFor([&] {
        return serverFrame(window.winId()).topLeft() == frame.topLeft() && window.geometry().topLeft() == frame.topLeft();
    });
}

}  // namespace

class ControllerPanelTests : public QObject {
    Q_OBJECT
private slots:
    void init() { ControllerPanel::rememberedOrigins().clear(); }

    void thePanelFloatsOnEveryDesktopInTheCornerWithoutTakingTheKeyboard() {
        const DisplayScreen screen = theScreen();
        Window editor(QRect(100, 100, 600, 400));
        editor.show();
        editor.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        QVERIFY(waitFor([&] { return activeWindow() == editor.winId(); }));

        Floating f;
        f.panel->place(screen, nullptr);
        QVERIFY(f.shown());
        const WId id = f.panel->winId();
        QVERIFY(waitFor([&] { return xprop(QStringLiteral("_NET_WM_STATE"), id).contains("_NET_WM_STATE_ABOVE"); }));
        QVERIFY2(xprop(QStringLiteral("_NET_WM_DESKTOP"), id).endsWith(QStringLiteral("= 4294967295")),
                 qPrintable(xprop(QStringLiteral("_NET_WM_DESKTOP"), id)));
        QVERIFY2(xprop(QStringLiteral("_NET_WM_WINDOW_TYPE"), id).contains("_NET_WM_WINDOW_TYPE_UTILITY"),
                 qPrintable(xprop(QStringLiteral("_NET_WM_WINDOW_TYPE"), id)));
        QVERIFY2(xprop(QStringLiteral("WM_HINTS"), id).contains("accepts input or input focus: False"),
                 qPrintable(xprop(QStringLiteral("WM_HINTS"), id)));

        // Flush in the bottom-right corner of the work area, which the window manager reports.
        const QRect area = screen.visibleFrame;
        QVERIFY2(xprop(QStringLiteral("_NET_WORKAREA")).contains(QStringLiteral("%1, %2, %3, %4")
                                                                     .arg(area.x())
                                                                     .arg(area.y())
                                                                     .arg(area.width())
                                                                     .arg(area.height())),
                 qPrintable(xprop(QStringLiteral("_NET_WORKAREA"))));
        const QRect expected(area.right() + 1 - 380, area.bottom() + 1 - 700, 380, 700);
        QVERIFY(settled(*f.panel, expected));
        QCOMPARE(serverFrame(id), expected);

        // A click on a button works and leaves the keyboard with the editor.
        QVERIFY(!f.panel->content()->showOptions());
        QVERIFY(clickOn(f.panel->content()->controls()->button(Control::options)));
        QVERIFY(waitFor([&] { return f.panel->content()->showOptions(); }));
        QTest::qWait(200);
        QCOMPARE(activeWindow(), std::optional(editor.winId()));
        QVERIFY(editor.isActiveWindow());
    }

    void aClickAroundTheCardReachesTheWindowBelow() {
        const DisplayScreen screen = theScreen();
        Floating f;
        f.panel->place(screen, nullptr);
        QVERIFY(f.shown());
        const QRect area = screen.visibleFrame;
        QVERIFY(settled(*f.panel, QRect(area.right() + 1 - 380, area.bottom() + 1 - 700, 380, 700)));
        const QRect panelFrame = f.panel->frameGeometry();
        Window below(panelFrame.adjusted(-40, -40, 0, 0));
        below.show();
        QVERIFY(QTest::qWaitForWindowExposed(&below));
        QVERIFY(settled(below, below.geometry()));
        f.panel->orderFront();
        QVERIFY(waitFor([&] {
            const QString stacking = xprop(QStringLiteral("_NET_CLIENT_LIST_STACKING"));
            return stacking.indexOf(QStringLiteral("0x%1").arg(f.panel->winId(), 0, 16)) >
                   stacking.indexOf(QStringLiteral("0x%1").arg(below.winId(), 0, 16));
        }));

        // Above the card, inside the panel's frame: the window below takes the click.
        const QRect card = f.panel->content()->cardFrame();
        const QPoint aboveCard = f.panel->mapToGlobal(QPoint(card.center().x(), card.top() / 2));
        QVERIFY(f.panel->frameGeometry().contains(aboveCard));
        QVERIFY(clickOn(&below, aboveCard));
        QVERIFY(waitFor([&] { return below.presses == 1; }));

        // On the card the panel takes it.
        QVERIFY(clickOn(f.panel->content()->controls()->button(Control::options)));
        QVERIFY(waitFor([&] { return f.panel->content()->showOptions(); }));
        QTest::qWait(200);
        QCOMPARE(below.presses, 1);
    }

    void aboveACoveringCueWindowThePanelIsItsTransient() {
        const DisplayScreen screen = theScreen();
        CuelineDisplayWindow cue(CueWindowMode::covering, std::make_unique<QWidget>());
        cue.setGeometry(screen.frame);
        cue.show();
        QVERIFY(QTest::qWaitForWindowExposed(&cue));

        Floating f;
        f.panel->place(screen, &cue);
        QVERIFY(f.shown());
        const WId id = f.panel->winId();
        QCOMPARE(f.panel->above(), static_cast<QWidget*>(&cue));
        QVERIFY2(xprop(QStringLiteral("WM_TRANSIENT_FOR"), id).endsWith(QStringLiteral("0x%1").arg(cue.winId(), 0, 16)),
                 qPrintable(xprop(QStringLiteral("WM_TRANSIENT_FOR"), id)));
        cue.raise();
        cue.activateWindow();
        QVERIFY(waitFor([&] {
            const QString stacking = xprop(QStringLiteral("_NET_CLIENT_LIST_STACKING"));
            return stacking.indexOf(QStringLiteral("0x%1").arg(id, 0, 16)) >
                   stacking.indexOf(QStringLiteral("0x%1").arg(cue.winId(), 0, 16));
        }));

        // Placed again without the cue window, it no longer belongs to it (Qt names the
        // application's group leader instead) and still floats.
        f.panel->place(screen, nullptr);
        QVERIFY(f.panel->isVisible());
        QVERIFY(f.panel->above() == nullptr);
        const QString cueId = QStringLiteral("0x%1").arg(cue.winId(), 0, 16);
        QVERIFY2(waitFor([&] { return !xprop(QStringLiteral("WM_TRANSIENT_FOR"), id).endsWith(cueId); }),
                 qPrintable(xprop(QStringLiteral("WM_TRANSIENT_FOR"), id)));
        QVERIFY(waitFor([&] { return xprop(QStringLiteral("_NET_WM_STATE"), id).contains("_NET_WM_STATE_ABOVE"); }));

        // And over it again while shown.
        f.panel->place(screen, &cue);
        QVERIFY(waitFor([&] { return xprop(QStringLiteral("WM_TRANSIENT_FOR"), id).endsWith(cueId); }));
        QVERIFY(f.panel->isVisible());
    }

    void theHeaderMovesThePanelAndTheNextPanelOpensWhereItWasLeft() {
        const DisplayScreen screen = theScreen();
        QPoint left;
        {
            Floating f;
            f.panel->place(screen, nullptr);
            QVERIFY(f.shown());
            const QPoint before = f.panel->pos();
            QVERIFY(settled(*f.panel, QRect(before, f.panel->size())));
            const QPoint grab = f.cardPoint({166, 10});
            QVERIFY(Pointer::moveTo(grab));
            QVERIFY(waitFor([&] { return f.panel->content()->dragArea()->underMouse(); }));
            QVERIFY(Pointer::press());
            QVERIFY(waitFor([&] { return f.panel->content()->dragArea()->isDragging(); }));
            for (int step = 1; step <= 8; ++step) {
                QVERIFY(Pointer::moveTo(grab - QPoint(step * 40, step * 20)));
                QTest::qWait(30);
            }
            QVERIFY(Pointer::release());
            QVERIFY(Pointer::moveTo(grab - QPoint(321, 161)));
            QVERIFY(waitFor([&] { return ControllerPanel::rememberedOrigins().count(displayId) == 1; }));
            left = f.panel->pos();
            QVERIFY2(std::abs(left.x() - (before.x() - 320)) <= 2 && std::abs(left.y() - (before.y() - 160)) <= 2,
                     qPrintable(QStringLiteral("left at %1,%2").arg(left.x()).arg(left.y())));
            QCOMPARE(ControllerPanel::rememberedOrigins().at(displayId), left);
        }
        Floating next;
        next.panel->place(screen, nullptr);
        QCOMPARE(next.panel->pos(), left);
        QVERIFY(next.shown());
        QVERIFY(settled(*next.panel, QRect(left, next.panel->size())));

        // Another display has an origin of its own: none yet, so the corner.
        DisplayScreen other = screen;
        other.id = displayId + 1;
        next.panel->place(other, nullptr);
        QCOMPARE(next.panel->pos(), PanelPlacement::defaultOrigin(screen.visibleFrame));
    }
};

QUILLARO_WIDGET_TEST_MAIN(ControllerPanelTests)
#include "ControllerPanelTests.moc"
