// A take recorded through the program's window: Ctrl+R, the countdown, an espeak-ng reading of a
// two-chapter script heard by the real recogniser on a private microphone of the test sound
// server, the camera on GStreamer's test picture, Ctrl+R again; then the movie on disk and in the
// takes list.

// The sound helpers first: their shell and wait helpers are the ones the camera's use.
#include "SoundTestSupport.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>

#include <fstream>
#include <unistd.h>

#include "quillaro/platform/Json.h"
#include "quillaro/display/CuelineSettings.h"
#include "quillaro/display/ReadingStage.h"
#include "quillaro/engine/AudioInputCatalog.h"
#include "quillaro/library/ScriptIdentity.h"
#include "quillaro/takes/TakeController.h"
#include "support/ProgramRig.h"

using namespace quillaro;
namespace fs = std::filesystem;

namespace {

const std::vector<std::vector<std::string>> chapters{
    {"Good evening, and thank you for joining us tonight.",
     "We spent the last year building a tool that listens while you speak.",
     "It keeps the words in front of you, right where your eyes expect them.",
     "There is no scroll speed to set, because there is nothing to guess."},
    {"When you skip ahead, it finds you again.",
     "Thank you for listening, and enjoy the rest of the evening."},
};
const std::vector<std::string> titles{"Welcome", "Goodbye"};

bool until(const std::function<bool()>& done, int timeoutMs) { return quillaro::test::waitUntil(done, timeoutMs); }

}  // namespace

class ProgramTakeTests : public QObject {
    Q_OBJECT

private slots:
    void aTakeRecordedFromTheWindowFollowsTheVoiceAndLandsInTheTakesList() {
        if (!test::soundServerRuns()) QSKIP("no test sound server: run through scripts/test-env");
        const auto [text, sentences] = test::chapteredScript(titles, chapters);
        const auto reading =
            test::readSentences(sentences, test::scratch("program-take-" + std::to_string(::getpid())));
        test::PrivateSink sink("quillaro_program_" + std::to_string(::getpid()));
        QVERIFY(sink.isLoaded());

        test::ProgramRig rig;
        fs::create_directories(rig.scripts());
        std::ofstream(rig.scripts() / "Talk.txt") << text;
        // The private microphone is a monitor, which the catalogue leaves out: offered here.
        rig.adjust = [monitor = sink.monitor()](CuelineApp::Services& services) {
            services.session.availableInputs = [monitor] {
                auto inputs = AudioInputCatalog::available();
                if (AudioInputCatalog::deviceID(monitor)) inputs.push_back(AudioInput{monitor, "Private microphone", false});
                return inputs;
            };
        };
        rig.cameras->add(test::testCamera("cam", {test::rawFormat(320, 180, {30})}, true));
        QVERIFY(rig.start());
        QVERIFY(until([&] { return rig.store().selection() == std::optional<std::string>("Talk.txt"); }, 5000));
        // The microphone chosen in the sound pane: the private one.
        rig.app->session().useInput(sink.monitor());
        rig.app->settings().setRecordingsFolder(rig.path() / "Takes");
        rig.app->settings().setRecordingMode(RecordingMode::cameraAndSound);
        rig.app->settings().setShowCamera(true);

        TakeController& takes = rig.app->takes();
        QTest::keyClick(rig.window.get(), Qt::Key_R, Qt::ControlModifier);
        QVERIFY(until([&] { return std::holds_alternative<take_phase::CountingDown>(takes.phase()) ||
                                   std::holds_alternative<take_phase::Running>(takes.phase()); },
                      60000));
        rig.shoot("take-countdown");
        QVERIFY(until([&] { return std::holds_alternative<take_phase::Running>(takes.phase()); }, 60000));

        std::vector<int> steps;
        QObject::connect(&rig.app->session(), &CuelineSession::cursorChanged, rig.window.get(),
                         [&] { steps.push_back(rig.app->session().cursor()); });
        QProcess player;
        player.start(QStringLiteral("paplay"),
                     {QStringLiteral("-d"), QString::fromStdString(sink.name()), QString::fromStdString(reading.wav.string())});
        QVERIFY(player.waitForStarted());
        until([&] { return player.state() == QProcess::NotRunning; }, static_cast<int>(reading.duration * 1000) + 20000);
        // The last words' way through the recogniser, slower on a loaded machine.
        const int tokens = static_cast<int>(rig.app->session().script().tokens().size());
        until([&] { return rig.app->session().cursor() >= tokens - 10 && !rig.app->session().isSpeaking(); }, 30000);
        rig.shoot("take-live");
        // Reading in the window: the stage's hint makes way for the recording badge.
        QVERIFY(rig.editor().readingInWindow() && rig.editor().stage());
        QVERIFY(rig.editor().stage()->hint()->isHidden());
        const int last = rig.app->session().cursor();
        // It went with the voice, word by word, and ends in the last sentence (10 of its 11 words
        // heard is enough).
        QVERIFY2(steps.size() > 10, qPrintable(QStringLiteral("%1 steps").arg(steps.size())));
        QVERIFY2(last >= tokens - 10, qPrintable(QStringLiteral("cursor %1 of %2 tokens").arg(last).arg(tokens)));
        // With the voice gone it stays where it is.
        QTest::qWait(1500);
        QCOMPARE(rig.app->session().cursor(), last);

        QTest::keyClick(rig.window.get(), Qt::Key_R, Qt::ControlModifier);
        QVERIFY(until([&] { return std::holds_alternative<take_phase::Idle>(takes.phase()) && takes.lastSaved(); }, 30000));
        const fs::path movie = *takes.lastSaved();

        const Json probed = Json::parse(test::run("ffprobe -v error -print_format json -show_streams -show_chapters '" +
                                                  movie.string() + "'"));
        std::vector<std::string> codecs;
        for (const auto& stream : probed["streams"]) codecs.push_back(stream.value("codec_name", ""));
        QVERIFY(std::find(codecs.begin(), codecs.end(), "h264") != codecs.end());
        QVERIFY(std::find(codecs.begin(), codecs.end(), "aac") != codecs.end());
        QCOMPARE(probed["chapters"].size(), titles.size());
        for (std::size_t c = 0; c < titles.size(); ++c) {
            QCOMPARE(probed["chapters"][c]["tags"]["title"].get<std::string>(), titles[c]);
        }
        const auto identity = ScriptIdentity::existing(rig.scripts() / "Talk.txt");
        QVERIFY(identity.has_value());
        QCOMPARE(test::run("getfattr --only-values -n user.com.brennovar.cueline.script '" + movie.string() + "'"),
                 *identity);
        const Json marks = Json::parse(
            test::run("getfattr --only-values -n user.com.brennovar.cueline.chapterMarks '" + movie.string() + "'"));
        QCOMPARE(marks.size(), titles.size());

        // The takes list of the open script shows it.
        QVERIFY(until([&] {
            const auto found = rig.store().recordings().find("Talk.txt");
            return found != rig.store().recordings().end() && !found->second.empty() &&
                   found->second.front().url == fs::path(movie);
        }, 10000));
        rig.shoot("take-listed");
    }

    // The camera gone while a take records (its pictures end, as when it is pulled out): an open
    // camera is not closed, so the take goes on with its sound, and Stop saves a movie that plays.
    // (The camera’s 30 s outlast the take's start on a busy machine.)
    void aCameraGoneMidTakeLeavesATakeThatStopsAndSaves() {
        test::ProgramRig rig;
        fs::create_directories(rig.scripts());
        std::ofstream(rig.scripts() / "Talk.txt") << "# One\nA few words to read.\n";
        rig.cameras->add(test::testCamera("cam", {test::rawFormat(320, 180, {30})}, true,
                                          test::testSource({{"num-buffers", "900"}})));
        QVERIFY(rig.start());
        QVERIFY(until([&] { return rig.store().selection() == std::optional<std::string>("Talk.txt"); }, 5000));
        rig.app->settings().setRecordingsFolder(rig.path() / "Takes");
        rig.app->settings().setRecordingMode(RecordingMode::cameraAndSound);
        rig.app->settings().setShowCamera(true);
        QElapsedTimer sinceCameraOn;
        sinceCameraOn.start();
        TakeController& takes = rig.app->takes();
        QTest::keyClick(rig.window.get(), Qt::Key_R, Qt::ControlModifier);
        QVERIFY(until([&] { return std::holds_alternative<take_phase::Running>(takes.phase()); }, 29000));
        // Past the camera’s 30 s of pictures.
        QTest::qWait(static_cast<int>(std::max<qint64>(0, 32000 - sinceCameraOn.elapsed())));
        QVERIFY(std::holds_alternative<take_phase::Running>(takes.phase()));
        rig.shoot("camera-gone");
        QTest::keyClick(rig.window.get(), Qt::Key_R, Qt::ControlModifier);
        QVERIFY(until([&] { return std::holds_alternative<take_phase::Idle>(takes.phase()) && takes.lastSaved(); }, 30000));
        const fs::path movie = *takes.lastSaved();
        const Json probed = Json::parse(
            test::run("ffprobe -v error -print_format json -show_format -show_streams '" + movie.string() + "'"));
        QVERIFY2(probed.contains("format"), probed.dump().c_str());
        QVERIFY(std::stod(probed["format"]["duration"].get<std::string>()) > 4.0);
    }
};

QUILLARO_WIDGET_TEST_MAIN(ProgramTakeTests)
#include "ProgramTakeTests.moc"
