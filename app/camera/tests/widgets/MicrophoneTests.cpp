// The microphone views on the test sound server: the picker over the real session and the real
// user-defaults file, the status row in each authorisation, the sound pane's block with its live
// meter and settle time, and the Speech tab's section.

#include <QProcess>
#include <QPushButton>
#include <QComboBox>
#include <QTest>

#include <qcoro/qcorotask.h>

#include <cmath>
#include <memory>

#include "PaneHost.h"
#include "SoundPaneRig.h"
#include "quillaro/camera/AudioInputPicker.h"
#include "quillaro/camera/LevelMeterBar.h"
#include "quillaro/camera/MicrophonePaneSection.h"
#include "quillaro/camera/MicrophoneSection.h"
#include "quillaro/camera/MicrophoneStatusRow.h"
#include "quillaro/engine/LevelMeter.h"
#include "quillaro/kit/KitLabel.h"
#include "quillaro/kit/RefreshButton.h"
#include "quillaro/kit/SymbolView.h"
#include "quillaro/kit/testing/Screenshots.h"
#include "quillaro/kit/testing/WidgetTest.h"

using namespace quillaro;
using namespace quillaro::test;

namespace {

// Plays the user on the microphone widgets: clicks and menu choices go in through the controls,
// and the outcome is read from the session, the stored settings and the pixels. The answer to a
// request for access is set in the SessionRig, and the sound for the meter comes from a sink made
// for the test, so nobody has to speak or answer a prompt. Order matters: the tap is given its
// source before a pane is shown, since showing one with access starts its meter. Names of sinks
// and sources carry the process id, which keeps parallel runs apart.
QStringList menuTexts(const AudioInputPicker& picker) {
    QStringList texts;
    for (int i = 0; i < picker.menu()->count(); ++i) texts << picker.menu()->itemText(i);
    return texts;
}

// The result is used as a row of the menu, so entries() and the menu have to keep the same order.
// std::nullopt finds the entry for the system default, and -1 means that no entry has this uid.
int entryOf(const AudioInputPicker& picker, const std::optional<std::string>& uid) {
    for (std::size_t i = 0; i < picker.entries().size(); ++i) {
        if (picker.entries()[i].uid == uid) return int(i);
    }
    return -1;
}

void choose(AudioInputPicker& picker, const std::optional<std::string>& uid) {
    const int index = entryOf(picker, uid);
    // In a helper, QVERIFY returns from the helper alone: a missing uid marks the test as failed,
    // but the calling test runs on.
    QVERIFY(index >= 0);
    picker.menu()->setCurrentIndex(index);
    // QComboBox sends activated for a user's choice and not for setCurrentIndex, so the signal is
    // emitted by hand to stand for the click.
    emit picker.menu()->activated(index);
}

bool stores(SettingsRig& rig, const std::string& key) {
    // Asks for the key itself, because going back to the system default has to remove it, which
    // reading a value with a fallback could not show.
    return rig.stored().contains(key);
}

// Counts the openings of the sound settings.
struct Opener {
    int opened = 0;
    // With canOpen false the row is told that there are no sound settings to open, and then has to
    // show its hint without a button.
    SoundSettings settings(bool canOpen = true) {
        return {[canOpen] { return canOpen; }, [this] { ++opened; }};
    }
};

// The level of a sine of this amplitude: its mean square in decibels, over 60 dB.
double levelOfSine(double amplitude) {
    // For 0.25 the mean square is 0.03125, about -15.05 dB, which gives 1 - 0.251 = 0.749. The
    // amplitude has to be above zero, as the logarithm of zero is minus infinity, and nothing here
    // clamps the result to 0..1.
    return 10 * std::log10(amplitude * amplitude / 2) / 60 + 1;
}

}  // namespace

class MicrophoneTests : public QObject {
    Q_OBJECT
    std::unique_ptr<PrivateSoundServer> server_;

private slots:
    // The picker's tests plug in inputs: on a server of their own, out of the other tests' way.
    void initTestCase() {
        // Checked first, so that a run outside the script stops with a hint on how to start it.
        // When initTestCase fails, Qt Test runs none of the test functions.
        QVERIFY2(soundServerRuns(), "run the tests through scripts/test-env");
        server_ = std::make_unique<PrivateSoundServer>();
        QVERIFY(server_->runs());
    }
    void cleanupTestCase() { server_.reset(); }

    void thePickerListsTheServersInputsAndStoresAChoiceBeforeMovingTheSession() {
        SettingsRig rig;
        SessionRig session;
        // Declared after the session and the settings it works on, and so destroyed before them.
        AudioInputPicker picker(*session, rig.settings, false);
        // Before the inputs are read: nothing to pick, and a line that says so.
        QVERIFY(!picker.menu()->isEnabled());
        // isHidden tells whether the widget itself was hidden, so it works although the picker is
        // never shown; isVisible would be false for each of its parts.
        QVERIFY(!picker.emptyLine()->isHidden());
        QVERIFY(picker.refreshButton()->isEnabled());

        // There is no wait before the checks that follow, so the inputs have to be read within the
        // click.
        QTest::mouseClick(picker.refreshButton(), Qt::LeftButton);
        QVERIFY(picker.menu()->isEnabled());
        QVERIFY(picker.emptyLine()->isHidden());
        QStringList expected{QStringLiteral("System default")};
        for (const AudioInput& input : session->inputs()) {
            expected << QString::fromStdString(input.name) + (input.isDefault ? QStringLiteral(" (default)") : QString());
        }
        QCOMPARE(menuTexts(picker), expected);
        // The expected list is built from the session's own inputs and would match even if there
        // were none, so this names one that has to be there.
        QVERIFY(menuTexts(picker).contains(QStringLiteral("Microphone (default)")));
        QCOMPARE(picker.menu()->currentIndex(), 0);

        // The outer optional tells whether the signal came at all, the inner one what the setting
        // held at that moment, where std::nullopt means the system default.
        std::optional<std::optional<std::string>> storedWhenMoved;
        // The lambda runs while the session is announcing the change, so it sees whether the
        // setting was already written by then. A check after choose() could not tell the order.
        QObject::connect(&*session, &CuelineSession::preferredInputChanged, &picker,
                         [&] { storedWhenMoved = rig.settings.inputDeviceUID(); });
        choose(picker, "quillaro_mic");
        QCOMPARE(rig.stored().value("inputDeviceUID", std::string()), std::string("quillaro_mic"));
        QCOMPARE(session->preferredInput(), std::optional<std::string>("quillaro_mic"));
        QVERIFY(storedWhenMoved == std::optional<std::string>("quillaro_mic"));  // stored first

        choose(picker, std::nullopt);
        QVERIFY(!stores(rig, "inputDeviceUID"));
        QCOMPARE(session->preferredInput(), std::nullopt);
    }

    void aPluggedInMicrophoneAppearsOnRefreshAndOnceGoneTheRefreshForgetsIt() {
        SettingsRig rig;
        SessionRig session;
        AudioInputPicker picker(*session, rig.settings, false);
        const std::string name = "quillaro_desk_" + std::to_string(QCoreApplication::applicationPid());
        // pactl prints the index of the module it loaded, which is needed below to unload it, the
        // test's way of pulling the plug.
        std::string module = run("pactl load-module module-null-source source_name=" + name + " description=Picker");
        // Cuts the line end, so "42\n" becomes "42". If the output is blank, find_last_not_of
        // gives npos, npos + 1 wraps to 0 and the whole string is erased, which the next check
        // catches.
        module.erase(module.find_last_not_of(" \n") + 1);
        QVERIFY(!module.empty());
        QTest::mouseClick(picker.refreshButton(), Qt::LeftButton);
        QVERIFY(menuTexts(picker).contains(QStringLiteral("Picker")));
        choose(picker, name);
        QCOMPARE(rig.stored().value("inputDeviceUID", std::string()), name);

        run("pactl unload-module " + module);
        // The session hears of it and falls back on its own; the choice stays until a refresh.
        QVERIFY(waitUntil([&] { return !menuTexts(picker).contains(QStringLiteral("Picker")); }, 10000));
        QCOMPARE(rig.settings.inputDeviceUID(), std::optional<std::string>(name));
        QCOMPARE(picker.menu()->currentIndex(), -1);  // matches no entry
        // The refresh finds that the stored uid is no longer among the inputs and clears it from
        // the setting and the session, which puts the menu back on its first entry.
        QTest::mouseClick(picker.refreshButton(), Qt::LeftButton);
        QCOMPARE(rig.settings.inputDeviceUID(), std::nullopt);
        QVERIFY(!stores(rig, "inputDeviceUID"));
        QCOMPARE(session->preferredInput(), std::nullopt);
        QCOMPARE(picker.menu()->currentIndex(), 0);
    }

    void theStatusRowInEachAuthorisation() {
        Opener opener;
        SessionRig asking(MicrophoneAccess::notDetermined), granted(MicrophoneAccess::authorized),
            refused(MicrophoneAccess::denied), blocked(MicrophoneAccess::restricted);
        // The text passed here is the one for granted access. This row gets it as well, although
        // it does not show it until access is granted at the end of the test.
        auto* ask = new MicrophoneStatusRow(*asking, QStringLiteral("Quillaro can hear you"), opener.settings());
        auto* hear = new MicrophoneStatusRow(*granted, QStringLiteral("Quillaro can hear you"), opener.settings());
        auto* deny = new MicrophoneStatusRow(*refused, std::nullopt, opener.settings());
        auto* block = new MicrophoneStatusRow(*blocked, std::nullopt, opener.settings());
        auto* bare = new MicrophoneStatusRow(*refused, std::nullopt, opener.settings(false));
        PaneHost host({ask, hear, deny, block, bare});
        const auto shots = captureLightAndDark(host, "camera", "status-rows");

        QCOMPARE(hear->text()->text(), QStringLiteral("Quillaro can hear you"));
        QVERIFY(hear->button()->isHidden());
        QCOMPARE(ask->button()->text(), QStringLiteral("Allow Microphone Access"));
        QCOMPARE(deny->button()->text(), QStringLiteral("Open Sound Settings"));
        QVERIFY(!deny->hint()->isHidden());
        QCOMPARE(block->button()->text(), QStringLiteral("Open Sound Settings"));
        // Denied and restricted offer the same button; the hint is what sets them apart.
        QVERIFY(block->hint()->isHidden());
        QVERIFY(bare->button()->isHidden());
        QVERIFY(!bare->hint()->isHidden());
        QCOMPARE(deny->symbol()->toolTip(), QStringLiteral("Microphone access is turned off for Quillaro"));
        for (const QImage* shot : {&shots.light, &shots.dark}) {
            const QRect mark(deny->symbol()->mapTo(&host, QPoint()), deny->symbol()->size());
            // Counts pixels near the colour within the symbol's box, since a single sampled point
            // could miss the drawn mark.
            QVERIFY(pixelsLike(*shot, mark, AppPalette::orange.colour(), 30) > 10);
            const QRect check(hear->symbol()->mapTo(&host, QPoint()), hear->symbol()->size());
            QVERIFY(pixelsLike(*shot, check, AppPalette::green.colour(), 30) > 10);
        }

        QTest::mouseClick(deny->button(), Qt::LeftButton);
        QTest::mouseClick(block->button(), Qt::LeftButton);
        QCOMPARE(opener.opened, 2);
        // The session gets this answer when the click makes it ask, so it has to be in place
        // before the click.
        asking.access = MicrophoneAccess::authorized;  // what the prompt would answer
        QTest::mouseClick(ask->button(), Qt::LeftButton);
        QCOMPARE(asking->microphone(), MicrophoneAccess::authorized);
        QVERIFY(ask->button()->isHidden());
        QCOMPARE(ask->text()->text(), QStringLiteral("Quillaro can hear you"));
        // Still 2: the button that asks for access must not open the sound settings as well.
        QCOMPARE(opener.opened, 2);
    }

    void grantingAccessFromTheRowStartsThePanesMeter() {
        SettingsRig rig;
        SessionRig session(MicrophoneAccess::notDetermined);
        // The monitor of a sink carries whatever is played into it, so the tap listens to a silent
        // room of its own and not to a microphone.
        PrivateSink room("quillaro_grant_" + std::to_string(QCoreApplication::applicationPid()));
        session.tap.use(room.monitor());
        MicrophonePaneSection pane(*session, rig.settings, nullptr, Opener().settings());
        pane.show();
        QVERIFY(pane.meter());
        QVERIFY(!pane.meter()->isMetering());
        session.access = MicrophoneAccess::authorized;
        // The pane is already showing, so no show event can start the meter: the pane has to
        // notice the change of access that the row's click brings about.
        QTest::mouseClick(pane.status()->button(), Qt::LeftButton);
        QVERIFY(pane.meter()->isMetering());
        QVERIFY(session.tap.isRunning());
        // Hiding has to release the tap as well as stop the meter, or the input would stay open
        // behind a pane that is out of sight.
        pane.hide();
        QVERIFY(!pane.meter()->isMetering());
        QVERIFY(!session.tap.isRunning());
    }

    void aToneMovesTheBarToItsLevelAndSilenceEmptiesIt() {
        SettingsRig rig;
        SessionRig session;
        PrivateSink room("quillaro_tone_" + std::to_string(QCoreApplication::applicationPid()));
        session.tap.use(room.monitor());
        auto* pane = new MicrophonePaneSection(*session, rig.settings);
        PaneHost host({pane});
        host.show();
        QVERIFY(pane->meter() && pane->meter()->isMetering());

        const auto tone = rig.folder / "tone.wav";
        // A quarter of full amplitude for three seconds. The tone has to outlast both the wait for
        // the level and the screenshots.
        run("sox -R -n -r 48000 -c 1 -b 16 '" + tone.string() + "' synth 3 sine 440 vol 0.25");
        const double expected = levelOfSine(0.25);  // about 0.75
        QProcess player;
        // Played by a separate process, so this one stays free to handle the events that move the
        // bar.
        player.start(QStringLiteral("paplay"), {QStringLiteral("-d"), QString::fromStdString(room.name()),
                                                QString::fromStdString(tone.string())});
        LevelMeterBar* bar = pane->bar();
        QVERIFY(waitUntil([&] { return std::abs(bar->level() - expected) < 0.02; }, 10000));
        const auto shots = captureLightAndDark(host, "camera", "pane-section");
        // Read again after the screenshots: if the level still fits, the tone was sounding while
        // they were taken, and the edge worked out from it belongs to the picture.
        const double level = bar->level();
        QVERIFY(std::abs(level - expected) < 0.02);
        const int edge = int(LevelMeterBar::fillWidth(level, bar->width()));
        const QColor track = over(AppPalette::hairline.resolved(AppAppearanceScheme::light),
                                  AppPalette::sidebar.resolved(AppAppearanceScheme::light));
        const QColor inside = colourAt(shots.light, bar->mapTo(&host, QPoint(edge - 4, 4)));
        const QColor beyond = colourAt(shots.light, bar->mapTo(&host, QPoint(edge + 4, 4)));
        // At about 0.75 the gradient may be leaving green for yellow. Both have a strong green
        // channel, so that is asked for in place of one exact colour. A light track can have one
        // too, hence the second condition.
        QVERIFY2(inside.green() > 150 && !sameColour(inside, track, 30), qPrintable(inside.name()));
        QVERIFY2(sameColour(beyond, track, 3), qPrintable(beyond.name()));
        QCOMPARE(pane->caption()->text(), QStringLiteral("Speak to check the level. Takes record from this mic too."));

        QVERIFY(player.waitForFinished(10000));
        // Exactly 0 and not merely close to it: silence has to land on the bottom of the scale.
        QVERIFY(waitUntil([&] { return bar->level() == 0; }, 10000));
        const QImage quiet = host.grab().toImage();
        QVERIFY(sameColour(colourAt(quiet, bar->mapTo(&host, QPoint(4, 4))), track, 3));
    }

    void twoQuickChangesKeepTheBarDimmedUntilTheSettleTimeAfterTheSecond() {
        SettingsRig rig;
        SessionRig session;
        PrivateSink room("quillaro_settle_" + std::to_string(QCoreApplication::applicationPid()));
        session.tap.use(room.monitor());
        auto timeline = std::make_shared<ManualTimeline>();
        auto* pane = new MicrophonePaneSection(*session, rig.settings, timeline);
        PaneHost host({pane});
        host.show();
        QVERIFY(!pane->switching());
        // Changed directly in the settings, with no picker involved: the pane has to follow the
        // setting whoever writes it.
        rig.settings.setInputDeviceUID("usb-mic");
        QVERIFY(pane->switching());
        QVERIFY(pane->bar()->dimmed());
        QCOMPARE(pane->caption()->text(), QStringLiteral("Switching input restarts listening, keeping your place."));
        timeline->advanceSeconds(1.0);
        rig.settings.setInputDeviceUID(std::nullopt);
        // Now 2.3 s after the first change but 1.3 s after the second. At 1.4 s after the second
        // the wait is over, so a wait still counted from the first change would already have ended
        // here.
        timeline->advanceSeconds(1.3);
        QVERIFY(pane->switching());
        timeline->advanceSeconds(0.1);
        QVERIFY(!pane->switching());
        QVERIFY(!pane->bar()->dimmed());
        QCOMPARE(pane->caption()->text(), QStringLiteral("Speak to check the level. Takes record from this mic too."));

        // The screenshot while switching, over a level set by hand: the room is silent.
        rig.settings.setInputDeviceUID("usb-mic");
        pane->bar()->setLevel(0.55);
        const LevelMeterBar* bar = pane->bar();
        QVERIFY(waitUntil([&] { return !bar->fade().isRunning(); }, 2000));
        captureLightAndDark(host, "camera", "pane-section-switching");

        // Going away cancels the wait: nothing changes after it.
        host.hide();
        timeline->advanceSeconds(2);
        // Still switching, because the booked end of the wait was dropped and not run early.
        QVERIFY(pane->switching());
        QCOMPARE(timeline->pending(), 0u);
    }

    void theSpeechTabsSectionReadsAgainWhenShownAndNotesARunningFollowing() {
        SettingsRig rig;
        SessionRig session(MicrophoneAccess::authorized);
        rig.settings.setInputDeviceUID("unplugged-mic");
        Opener opener;
        auto* section = new MicrophoneSection(*session, rig.settings, opener.settings());
        PaneHost host({section}, 460, AppPalette::window);
        QVERIFY(section->note()->isHidden());
        // Changed after the section was built and before it is shown, so the checks below pass
        // only if access is read again on showing.
        session.access = MicrophoneAccess::denied;
        host.show();
        QCOMPARE(session->microphone(), MicrophoneAccess::denied);
        QCOMPARE(section->status()->button()->text(), QStringLiteral("Open Sound Settings"));
        QCOMPARE(rig.settings.inputDeviceUID(), std::nullopt);  // not among the inputs read on showing
        QVERIFY(!section->picker()->menu()->isHidden());
        captureLightAndDark(host, "camera", "microphone-section");

        session.access = MicrophoneAccess::authorized;
        // The section is already showing, so the session is told to read the new access itself
        // before it is started.
        session->refreshMicrophoneAccess();
        // Runs the event loop until the start has finished, so the phase can be checked straight
        // away.
        QCoro::waitFor(session->start());
        QVERIFY(std::holds_alternative<session_phase::Running>(session->phase()));
        QVERIFY(!section->note()->isHidden());
        QCOMPARE(section->note()->text(), QStringLiteral("Switching input restarts listening without losing your place."));
        const auto shots = captureLightAndDark(host, "camera", "microphone-section-running");
        session->stop();
        // The note may go a little after stop() returns, so its hiding is waited for.
        QVERIFY(waitUntil([&] { return section->note()->isHidden(); }, 5000));
        QVERIFY(!shots.light.isNull());
    }
};

QUILLARO_WIDGET_TEST_MAIN(MicrophoneTests)
#include "MicrophoneTests.moc"
