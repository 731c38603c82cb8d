// The program reading with its cue window on a second screen: an X server of the test's own split
// into the monitors "eDP-1" and "Prompter-2" (the display tests' TwoScreenServer) and a sound
// server of the test's own, which it stops and starts again. Read from Here on the second
// paragraph follows an espeak-ng reading of the rest played into the server's microphone; the
// controller panel's switches mirror and flip what the cue screen shows; the sound server stopped
// mid-reading leaves the program running, the next reading says why it cannot listen, and once
// the server is back a reading follows the voice again. Each case runs in a process and on
// servers of its own: run the program with the case's name.

#include "SoundTestSupport.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>

#include <fstream>
#include <memory>

#include "TwoScreenServer.h"
#include "quillaro/core/Script.h"
#include "quillaro/display/ControllerPanel.h"
#include "quillaro/display/ControllerPanelView.h"
#include "quillaro/display/CuelineDisplayController.h"
#include "quillaro/display/CuelineDisplayWindow.h"
#include "quillaro/display/CuelineSettings.h"
#include "quillaro/display/PanelButton.h"
#include "quillaro/display/PanelControls.h"
#include "quillaro/display/PanelOptions.h"
#include "quillaro/display/Screens.h"
#include "quillaro/editor/PageTextView.h"
#include "quillaro/editor/ScriptPage.h"
#include "quillaro/editor/ScriptTextView.h"
#include "quillaro/kit/OverlayRow.h"
#include "support/ProgramRig.h"

using namespace quillaro;
namespace fs = std::filesystem;
using Control = PanelRules::PanelControl;

namespace {

test::PrivateSoundServer* sound = nullptr;

bool until(const std::function<bool()>& done, int timeoutMs = 30000) { return test::waitUntil(done, timeoutMs); }

// A talk of four paragraphs, each paragraph's first UTF-16 offset and first token.
struct Talk {
    std::vector<std::vector<std::string>> paragraphs{
        {"Good evening, and thank you for joining us tonight.",
         "We spent the last year building a tool that listens while you speak.",
         "It keeps the words in front of you, right where your eyes expect them."},
        {"When you skip ahead, it finds you again.",
         "Most speakers never notice the screen at all, and that is the point."},
        {"They look at the camera, they tell their story, and the words follow."},
        {"Tonight I want to show you how it works, and why it matters.",
         "Thank you for listening, and enjoy the rest of the evening."},
    };
    std::string text;
    std::vector<int> offsets;
    std::vector<int> tokens;

    Talk() {
        for (const auto& paragraph : paragraphs) {
            offsets.push_back(int(QString::fromStdString(text).size()));
            tokens.push_back(int(Script(text).tokens().size()));
            for (const auto& sentence : paragraph) text += sentence + (&sentence == &paragraph.back() ? "\n\n" : " ");
        }
    }
    // The sentences from the paragraph on, read aloud.
    test::SentenceReading readFrom(std::size_t first, const std::string& name) const {
        std::vector<std::string> sentences;
        for (std::size_t p = first; p < paragraphs.size(); ++p)
            sentences.insert(sentences.end(), paragraphs[p].begin(), paragraphs[p].end());
        return test::readSentences(sentences, test::scratch(name + "-" + std::to_string(::getpid())));
    }
    // The first token of the last sentence.
    int lastSentence() const { return int(Script(text).tokens().size() - Script(paragraphs.back().back()).tokens().size()); }
};

bool running(const CuelineSession& session) { return std::holds_alternative<session_phase::Running>(session.phase()); }

// A program on the test's servers with the talk open and its page showing it.
struct Program {
    Talk talk;
    test::ProgramRig rig;

    bool start() {
        fs::create_directories(rig.scripts());
        std::ofstream(rig.scripts() / "Talk.txt") << talk.text;
        if (!rig.start()) return false;
        rig.window->setGeometry(100, 100, 1200, 760);
        return until([&] { return page().scriptText() == talk.text; }, 10000) &&
               rig.window->screen()->name() == QStringLiteral("eDP-1");
    }
    PageTextView& page() const { return *rig.editor().page()->text()->page(); }
    CuelineSession& session() const { return rig.app->session(); }
    CuelineDisplayController& display() const { return rig.app->controller(); }
    ControllerPanelView* panel() const {
        auto* panel = dynamic_cast<ControllerPanel*>(display().panel());
        return panel ? panel->content() : nullptr;
    }
    // Read from Here (Alt+Return) in the paragraph.
    void readFrom(std::size_t paragraph) {
        page().setFocus();
        page().setSelectedRange({talk.offsets[paragraph] + 3, 0});
        QTest::keyClick(&page(), Qt::Key_Return, Qt::AltModifier);
    }
    bool presenting() const {
        return running(session()) && display().isPresenting() && panel() && panel()->isVisible();
    }
    // The presenter's pointer on the panel: onto its card, dimmed while reading, which then comes
    // to its full size, and a click on the control once the program sees the pointer over it. The
    // pointer follows the control while it still moves (the options sliding open, the card growing).
    bool click(QWidget* control) const {
        ControllerPanelView* view = panel();
        const auto onto = [](QWidget* widget, QPoint at) {
            test::Pointer::moveTo(widget->mapToGlobal(at));
            return [widget, at] {
                if (widget->underMouse()) return true;
                test::Pointer::moveTo(widget->mapToGlobal(at));
                return false;
            };
        };
        if (!until(onto(view, view->cardFrame().bottomRight() - QPoint(16, 16))) ||
            !until([&] { return view->dimming() == 0.0; })) {
            qWarning("the pointer never came onto the panel's card");
            return false;
        }
        if (!until(onto(control, control->rect().center()))) {
            qWarning("the pointer never came onto the control");
            return false;
        }
        return test::Pointer::press() && test::Pointer::release();
    }
    // Stop from the controller panel, which stays, ready for the next reading or take.
    bool stop() {
        return click(panel()->controls()->button(Control::stop)) &&
               until([&] { return !running(session()) && panel() && panel()->isVisible(); });
    }
};

// Plays the reading into the server's speaker, which its microphone hears.
struct Player {
    QProcess process;
    explicit Player(const test::SentenceReading& reading) {
        process.start(QStringLiteral("paplay"), {QStringLiteral("-d"), QStringLiteral("quillaro_speaker"),
                                                 QString::fromStdString(reading.wav.string())});
    }
    ~Player() {
        process.kill();
        process.waitForFinished();
    }
    bool finished(const test::SentenceReading& reading) {
        return until([&] { return process.state() == QProcess::NotRunning; }, int(reading.duration * 1000) + 20000);
    }
};

// The share of two pictures' pixels that differ by more than the edge of a letter may.
double unlike(const QImage& a, const QImage& b);

// The cue screen as it is on the X server once `settled` holds for the picture (the switch's
// redraw and its fades at rest), saved under screenshots/program/cue-<name>.png.
QImage cueScreen(const char* name, const std::function<bool(const QImage&)>& settled) {
    QScreen* prompter = nullptr;
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->name() == QStringLiteral("Prompter-2")) prompter = screen;
    if (!prompter) return {};
    QImage shot;
    until([&] {
        shot = prompter->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
        return settled(shot);
    });
    const QString folder = QStringLiteral(QUILLARO_BINARY_DIR "/screenshots/program");
    fs::create_directories(folder.toStdString());
    shot.save(folder + QStringLiteral("/cue-") + QLatin1String(name) + QStringLiteral(".png"));
    return shot;
}

std::filesystem::path desktopShot(const char* name) {
    return fs::path(QUILLARO_BINARY_DIR "/screenshots/program") / (std::string(name) + ".png");
}

// A picture is steady once it is the same as one taken a moment before.
std::function<bool(const QImage&)> steady() {
    auto earlier = std::make_shared<QImage>();
    auto since = std::make_shared<QElapsedTimer>();
    return [earlier, since](const QImage& shot) {
        if (since->isValid() && since->elapsed() < 200) return false;
        const bool same = !earlier->isNull() && unlike(shot, *earlier) == 0;
        *earlier = shot;
        since->start();
        return same;
    };
}

double unlike(const QImage& a, const QImage& b) {
    if (a.size() != b.size() || a.isNull()) return 1;
    qint64 differing = 0;
    for (int row = 0; row < a.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(a.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(b.constScanLine(row));
        for (int column = 0; column < a.width(); ++column)
            if (std::max({std::abs(qRed(p[column]) - qRed(q[column])), std::abs(qGreen(p[column]) - qGreen(q[column])),
                          std::abs(qBlue(p[column]) - qBlue(q[column]))}) > 40)
                ++differing;
    }
    return double(differing) / (qint64(a.width()) * a.height());
}

}  // namespace

class ProgramCueScreenTests : public QObject {
    Q_OBJECT

private slots:
    void readFromTheSecondParagraphFollowsTheVoiceOnTheCueScreenAndThePanelMirrorsAndFlipsIt() {
        Program program;
        const auto reading = program.talk.readFrom(1, "program-cue");
        QVERIFY(program.start());
        program.readFrom(1);
        QVERIFY(until([&] { return program.presenting(); }, 60000));
        QCOMPARE(program.display().activeDisplay()->name, std::string("Prompter-2"));
        QCOMPARE(program.session().cursor(), program.talk.tokens[1]);

        std::vector<int> steps;
        QObject::connect(&program.session(), &CuelineSession::cursorChanged, program.rig.window.get(),
                         [&] { steps.push_back(program.session().cursor()); });
        {
            Player player(reading);
            QVERIFY(player.finished(reading));
        }
        // The last words' way through the recogniser: the last sentence reached, then silence.
        const bool reachedTheEnd = until([&] {
            return program.session().cursor() >= program.talk.lastSentence() && !program.session().isSpeaking();
        });
        const int last = program.session().cursor();
        // With the voice, word by word, from the second paragraph to the last sentence (its first
        // word heard is enough), never back in the first.
        QVERIFY2(steps.size() > 10, qPrintable(QStringLiteral("%1 steps").arg(steps.size())));
        QVERIFY2(*std::min_element(steps.begin(), steps.end()) >= program.talk.tokens[1],
                 qPrintable(QStringLiteral("back at token %1").arg(*std::min_element(steps.begin(), steps.end()))));
        QVERIFY2(reachedTheEnd, qPrintable(QStringLiteral("cursor %1, the last sentence at %2")
                                                                     .arg(last)
                                                                     .arg(program.talk.lastSentence())));
        // With the voice gone it stays where it is.
        QTest::qWait(1500);
        QCOMPARE(program.session().cursor(), last);

        // The panel's options: each switch changes the cue screen's picture, which is the plain
        // one turned over the way the switches say.
        const QImage plain = cueScreen("plain", steady());
        QVERIFY(!plain.isNull());
        QVERIFY(program.click(program.panel()->controls()->button(Control::options)));
        QVERIFY(until([&] { return program.panel()->options()->isVisible(); }));
        KitSwitch* mirror = program.panel()->options()->switches()[1]->toggle();
        KitSwitch* flip = program.panel()->options()->switches()[2]->toggle();
        CuelineSettings& settings = program.rig.app->settings();
        struct Turn {
            KitSwitch* clicked;
            const char* name;
            bool mirrored, flipped;
        };
        for (const Turn& turn : {Turn{mirror, "mirrored", true, false}, Turn{flip, "mirrored-flipped", true, true},
                                 Turn{mirror, "flipped", false, true}, Turn{flip, "plain-again", false, false}}) {
            QVERIFY(program.click(turn.clicked));
            QVERIFY(until([&] { return settings.mirrored() == turn.mirrored && settings.flipped() == turn.flipped; }));
            QCOMPARE(settings.mirrored(), turn.mirrored);
            QCOMPARE(settings.flipped(), turn.flipped);
            const QImage turned = plain.mirrored(turn.mirrored, turn.flipped);
            const QImage shown = cueScreen(turn.name, [&](const QImage& shot) { return unlike(shot, turned) < 0.001; });
            const double off = unlike(shown, turned);
            QVERIFY2(off < 0.001, qPrintable(QStringLiteral("%1: %2 of it differs").arg(turn.name).arg(off)));
            // And the text is not one that reads the same turned over.
            if (turn.mirrored || turn.flipped) QVERIFY2(unlike(shown, plain) > 0.02, turn.name);
        }
        QVERIFY(program.stop());
    }

    // "Take Over the Display" changed while the cue window is up: the window takes the new form at
    // once, on the same screen, and the reading goes on.
    void takingOverTheDisplayOrNotAppliesToTheCueWindowThatIsUp() {
        Program program;
        QVERIFY(program.start());
        program.readFrom(1);
        QVERIFY(until([&] { return program.presenting(); }, 60000));
        CuelineSettings& settings = program.rig.app->settings();
        QVERIFY(settings.exclusiveDisplay());
        QCOMPARE(program.display().window()->mode(), CueWindowMode::covering);
        QScreen* prompter = nullptr;
        for (QScreen* screen : QGuiApplication::screens())
            if (screen->name() == QStringLiteral("Prompter-2")) prompter = screen;
        QVERIFY(prompter);
        QVERIFY(until([&] { return program.display().window()->frameGeometry() == prompter->geometry(); }, 10000));

        settings.setExclusiveDisplay(false);
        QVERIFY(until([&] {
            CuelineDisplayWindow* window = program.display().window();
            return window && window->mode() == CueWindowMode::windowed && window->isVisible() &&
                   window->screen() == prompter && window->frameGeometry().top() < window->geometry().top() &&
                   prompter->availableGeometry().contains(window->frameGeometry());
        }, 10000));
        QVERIFY(running(program.session()));
        QVERIFY(program.panel() && program.panel()->isVisible());

        settings.setExclusiveDisplay(true);
        QVERIFY(until([&] {
            CuelineDisplayWindow* window = program.display().window();
            return window && window->mode() == CueWindowMode::covering && window->frameGeometry() == prompter->geometry();
        }, 10000));
        QVERIFY(running(program.session()));
        program.session().stop();
    }

    // The laptop's panel, with the main window and the controller panel, unplugged while the cue
    // window covers the other screen: the cue window keeps that screen's frame, the panel comes
    // to its corner above it, and the reading goes on.
    void unpluggingTheLaptopLeavesTheCueWindowOnItsScreenWithThePanelAboveIt() {
        Program program;
        QVERIFY(program.start());
        program.readFrom(1);
        QVERIFY(until([&] { return program.presenting(); }, 60000));
        CuelineDisplayWindow* window = program.display().window();
        auto* panel = dynamic_cast<ControllerPanel*>(program.display().panel());
        QVERIFY(panel);
        const QRect prompter(1920, 0, 2560, 1440);
        QVERIFY(until([&] { return test::onServer(*window) == prompter; }, 10000));
        QVERIFY(until([&] { return test::onServer(*panel) == QRect(1920 - 380, 1080 - 700, 380, 700); }, 10000));
        test::shootDesktop(desktopShot("laptop-unplugged-before"));

        QVERIFY(test::TwoScreenServer::unplugLaptop());
        QVERIFY(until([&] { return Screens::connected().size() == 1; }, 10000));
        QVERIFY(until([&] { return test::onServer(*panel) == QRect(prompter.right() + 1 - 380, 1440 - 700, 380, 700); },
                      10000));
        QCOMPARE(program.display().window(), window);
        QCOMPARE(program.display().panel(), static_cast<ControllerPanelWindow*>(panel));
        QCOMPARE(panel->above(), static_cast<QWidget*>(window));
        QVERIFY2(until([&] { return test::onServer(*window) == prompter; }, 10000),
                 qPrintable(QStringLiteral("the cue window at %1,%2 %3x%4")
                                .arg(test::onServer(*window).x()).arg(test::onServer(*window).y())
                                .arg(test::onServer(*window).width()).arg(test::onServer(*window).height())));
        QCOMPARE(window->screen()->name(), QStringLiteral("Prompter-2"));
        QCOMPARE(panel->screen()->name(), QStringLiteral("Prompter-2"));
        QVERIFY(program.presenting());
        QTest::qWait(500);  // the panel drawn in its new place
        test::shootDesktop(desktopShot("laptop-unplugged-after"));
        program.session().stop();
    }

    void theSoundServerStoppedMidReadingLeavesTheProgramRunningAndTheNextReadingSaysWhy() {
        Program program;
        const auto reading = program.talk.readFrom(0, "program-server");
        QVERIFY(program.start());
        program.readFrom(0);
        QVERIFY(until([&] { return program.presenting(); }, 60000));
        {
            Player player(reading);
            QVERIFY(until([&] { return program.session().cursor() >= program.talk.tokens[1]; }, 40000));
            sound->stop();
            QVERIFY(player.finished(reading));  // cut off with the server
        }
        QTest::qWait(2000);  // what the recogniser had heard
        const int heard = program.session().cursor();
        QVERIFY(heard < program.talk.tokens[2]);
        // The program goes on: the reading stands where the voice was cut off, the cue screen and
        // the panel stay, and the panel answers.
        QTest::qWait(1500);
        QCOMPARE(program.session().cursor(), heard);
        QVERIFY(program.presenting());
        program.rig.shoot("sound-server-stopped-reading");
        QVERIFY(program.stop());

        // A new reading cannot listen, and the page's status line says why.
        const QString why = QStringLiteral("No sound server is running, so the microphone cannot be opened");
        program.readFrom(1);
        QVERIFY(until([&] { return program.rig.editor().page()->status()->text().contains(why); }, 30000));
        QCOMPARE(program.session().phase(), CuelineSessionPhase(session_phase::Failed{why.toStdString()}));
        QTest::qWait(1500);  // the take bar at rest
        program.rig.shoot("sound-server-stopped");

        // The server back, the next reading follows the voice again and the message goes.
        sound->start();
        QVERIFY(sound->runs());
        program.readFrom(1);
        QVERIFY(until([&] { return program.presenting(); }, 30000));
        QVERIFY(!program.rig.editor().page()->status()->text().contains(why));
        {
            Player player(program.talk.readFrom(1, "program-server-again"));
            QVERIFY(until([&] { return program.session().cursor() >= program.talk.tokens[2]; }, 40000));
        }
        QVERIFY(program.stop());
    }
};

int main(int argc, char** argv) {
    quillaro::test::TwoScreenServer screens;
    if (!screens.start()) {
        std::fprintf(stderr, "could not start the test's X server with two monitors\n");
        return 1;
    }
    // Before anything connects to a sound server: the program's connections are to this one.
    quillaro::test::PrivateSoundServer server;
    if (!server.runs()) {
        std::fprintf(stderr, "could not start the test's sound server\n");
        return 1;
    }
    sound = &server;
    QApplication app(argc, argv);
    quillaro::test::prepareWidgetTestApplication();
    if (!screens.windowManagerReady()) {
        std::fprintf(stderr, "the test's window manager never managed a window\n");
        return 1;
    }
    ProgramCueScreenTests test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "ProgramCueScreenTests.moc"
