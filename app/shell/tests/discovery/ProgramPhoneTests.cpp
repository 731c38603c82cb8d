// The program with a paired fake phone, in the network namespace that the link transport's
// in-network-namespace makes, on the test X server: the phone is found by browsing and connected,
// chosen as the camera its four coloured quarters fill the camera window, upright and then
// turned; a take filmed on it leaves a preview recording, and then the finished take under the
// same name. Nothing here reaches a real network.

#include <QApplication>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "ComputerSide.h"
#include "DiskTools.h"
#include "PreviewPictures.h"
#include "SecretTool.h"
#include "quillaro/camera/CameraWindow.h"
#include "quillaro/display/CuelineSettings.h"
#include "quillaro/library/FileTags.h"
#include "quillaro/link-transport/LinkStore.h"
#include "quillaro/phone/PhoneCameraRows.h"
#include "quillaro/phone/PhonePreview.h"
#include "quillaro/phone/PhoneStatusLine.h"
#include "quillaro/phone/PreviewGeometry.h"
#include "quillaro/phone/PreviewLayerView.h"
#include "quillaro/takes/RecordButton.h"
#include "quillaro/takes/TakeController.h"
#include "quillaro/takes/TakeTexts.h"
#include "support/ProgramRig.h"

using namespace quillaro;
namespace fs = std::filesystem;

namespace {

bool until(const std::function<bool()>& done, int timeoutMs) { return quillaro::test::waitUntil(done, timeoutMs); }

bool soundServerRuns() { return test::run("pactl info >/dev/null 2>&1").status == 0; }

// Each stream's codec, then the picture's width and height: "h264 aac 640 360".
std::string streamsOf(const fs::path& movie) {
    const auto probe = [&](const std::string& options) {
        return test::run("ffprobe -v error " + options + " -of default=noprint_wrappers=1:nokey=1 " +
                         test::shellQuoted(movie.string())).output;
    };
    std::string text = probe("-show_entries stream=codec_name") +
                       probe("-select_streams v:0 -show_entries stream=width,height");
    std::replace(text.begin(), text.end(), '\n', ' ');
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

int videoFrames(const fs::path& movie) {
    const auto out = test::run("ffprobe -v error -select_streams v:0 -count_packets -show_entries "
                               "stream=nb_read_packets -of csv=p=0 " + test::shellQuoted(movie.string())).output;
    return out.empty() ? -1 : std::stoi(out);
}

// The movies of the recordings folder itself, the hidden phone-take folder left out.
std::vector<fs::path> moviesIn(const fs::path& folder) {
    std::vector<fs::path> found;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder, ignored))
        if (entry.path().extension() == ".mov") found.push_back(entry.path());
    return found;
}

// The view's picture shows the quarters turned by `rotation` (0 or 90): the middle of each
// quarter of the fitted picture in its colour.
bool showsQuarters(PreviewLayerView& view, int rotation) {
    const QImage shot = view.grab().toImage();
    const QRectF picture = aspectFit(shownPictureSize(640, 360, rotation), QRectF(view.rect()));
    const auto at = [&](double x, double y) {
        return shot.pixelColor(
            QPoint(int(picture.left() + x * picture.width()), int(picture.top() + y * picture.height())));
    };
    // A quarter turn clockwise takes the top left quarter to the top right.
    const bool turned = rotation == 90;
    const QColor topLeft = turned ? Qt::blue : Qt::red, topRight = turned ? Qt::red : Qt::green;
    const QColor bottomLeft = turned ? Qt::yellow : Qt::blue, bottomRight = turned ? Qt::green : Qt::yellow;
    return test::near(at(0.25, 0.25), topLeft) && test::near(at(0.75, 0.25), topRight) &&
           test::near(at(0.25, 0.75), bottomLeft) && test::near(at(0.75, 0.75), bottomRight);
}

// The phase as a failed check names it.
std::string phaseText(const TakePhase& phase) {
    if (const auto* failed = std::get_if<take_phase::Failed>(&phase)) return "failed: " + failed->message;
    return "phase " + std::to_string(phase.index());
}

// The movie of the folder marked as the take's preview recording.
std::optional<fs::path> previewOf(const fs::path& folder, const Uuid& take) {
    for (const fs::path& movie : moviesIn(folder))
        if (readFileTag(movie, fileTagName(fileTagKey::phoneTake)) == take.text()) return movie;
    return std::nullopt;
}

void shoot(QWidget& window, const char* name) {
    const QString folder = QStringLiteral(QUILLARO_BINARY_DIR "/screenshots/program");
    fs::create_directories(folder.toStdString());
    window.grab().save(folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
}

}  // namespace

class ProgramPhoneTests : public QObject {
    Q_OBJECT

private slots:
    void thePhoneChosenAsCameraFillsTheCameraWindowAndItsTakeBecomesAPreviewThenTheFinishedTake() {
        if (const char* reason = std::getenv("QUILLARO_DISCOVERY_SKIP")) QSKIP(reason);
        if (!std::getenv("QUILLARO_IN_NAMESPACE")) QSKIP("not inside its own network namespace");
        if (!soundServerRuns()) QSKIP("no test sound server: run through scripts/test-env");

        // What the phone films for each take: 320×240, unlike its 640×360 preview.
        test::ProgramRig rig;
        const fs::path filmed = rig.path() / "filmed.mov";
        test::run("ffmpeg -v error -y -f lavfi -i testsrc2=size=320x240:rate=30 -f lavfi "
                  "-i sine=frequency=440:sample_rate=48000 -t 4 -c:v libx264 -preset ultrafast -pix_fmt yuv420p "
                  "-c:a aac " + test::shellQuoted(filmed.string()));
        test::FakePhoneProcess phone({"--advertise", "--listen", "0.0.0.0", "--name", "Test iPhone", "--preview",
                                      "--quarters", "--take-movie", filmed.string()});
        const PairedPeer peer = test::pair(phone);
        // The program's keyring items under a prefix of this test's own, the phone paired there.
        const std::string prefix = "com.tovanely.QuillaroTest.program" + std::to_string(::getpid());
        QVERIFY(test::SecretTool::store(prefix + ".link.id", test::computer.text()));
        LinkStore(prefix).save(PairedPeers({peer}));
        struct Forget {
            std::string prefix;
            ~Forget() {
                for (const char* item : {".link.id", ".link.peers"}) test::SecretTool::clear(prefix + item);
            }
        } forget{prefix};

        fs::create_directories(rig.scripts());
        std::ofstream(rig.scripts() / "Talk.txt") << "# One\nA few words to read.\n";
        rig.adjust = [prefix](CuelineApp::Services& services) { services.phone.keyringPrefix = prefix; };
        QVERIFY(rig.start());
        QVERIFY(until([&] { return rig.store().selection() == std::optional<std::string>("Talk.txt"); }, 5000));
        const fs::path recordings = rig.path() / "Takes";
        rig.app->settings().setRecordingsFolder(recordings);
        rig.app->settings().setRecordingMode(RecordingMode::cameraAndSound);
        rig.app->settings().setPhoneCameraID(peer.id);
        rig.app->settings().setCameraDetached(true);
        rig.app->settings().setShowCamera(true);

        QVERIFY2(until([&] { return rig.app->phone().connection() && rig.app->phonePreview().isShowing(); }, 60000),
                 "the phone is found, connected and its preview shows");
        CameraWindow* window = nullptr;
        QVERIFY(until([&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* w = qobject_cast<CameraWindow*>(top); w && w->isVisible()) window = w;
            return window != nullptr;
        }, 5000));
        QVERIFY(QTest::qWaitForWindowExposed(window));
        auto* view = window->findChild<PhonePreviewView*>();
        QVERIFY2(view && view->isVisible(), "the camera window's stage is the phone's");
        QVERIFY(until([&] { return showsQuarters(*view, 0); }, 10000));
        // Its setting rows below, the status line above them saying what the phone says.
        auto* rows = window->findChild<PhoneCameraRows*>();
        QVERIFY2(rows && rows->isVisible(), "the phone's own rows");
        auto* status = rows->findChild<PhoneStatusLine*>();
        QVERIFY(status);
        QVERIFY(until([&] { return status->content().status.starts_with("Connected"); }, 10000));
        shoot(*window, "phone-camera-window-0");

        phone.write("rotate 90");
        QVERIFY(phone.waitForLine("rotated"));
        QVERIFY(until([&] { return view->rotation() == 90 && showsQuarters(*view, 90); }, 10000));
        shoot(*window, "phone-camera-window-90");

        TakeController& takes = rig.app->takes();
        QVERIFY(until([&] { return !rig.app->phoneCamera().notReadyReason(); }, 20000));
        // Recorded from the camera window's own button.
        auto* record = window->findChild<RecordButton*>();
        QVERIFY(record);
        QTest::mouseClick(record, Qt::LeftButton);
        QVERIFY2(until([&] { return std::holds_alternative<take_phase::Running>(takes.phase()); }, 60000),
                 phaseText(takes.phase()).c_str());
        QVERIFY(takes.phoneTake());
        const Uuid take = *takes.phoneTake();
        // Two seconds and more than 20 pictures of preview into the take: a loaded machine's phone
        // sends fewer than its 30 a second. Every shown picture was recorded first.
        int pictures = 0;
        const QMetaObject::Connection counting =
            QObject::connect(&rig.app->phonePreview(), &PhonePreview::pictureChanged, [&] { ++pictures; });
        QTest::qWait(2000);
        QVERIFY2(until([&] { return pictures > 24; }, 60000), std::to_string(pictures).c_str());
        QObject::disconnect(counting);
        // The phone's file held back, as on a slow network: the preview recording comes first.
        phone.write("hold-files");
        QVERIFY(phone.waitForLine("holding"));
        QTest::mouseClick(record, Qt::LeftButton);
        std::optional<fs::path> preview;
        QVERIFY2(until([&] { return (preview = previewOf(recordings, take)).has_value(); }, 30000),
                 "a preview recording is filed");
        QCOMPARE(streamsOf(*preview), std::string("h264 aac 640 360"));
        QVERIFY2(videoFrames(*preview) > 20, std::to_string(videoFrames(*preview)).c_str());
        QCOMPARE(test::getfattr(*preview, "user." + fileTagName(fileTagKey::phoneTake)),
                 std::optional<std::string>(take.text()));
        QVERIFY(preview->filename().string().starts_with("Talk "));

        // The finished take takes over its name: the phone's own film with the computer's sound.
        phone.write("send-files");
        QVERIFY2(until([&] { return streamsOf(*preview) == "h264 aac 320 240"; }, 60000),
                 streamsOf(*preview).c_str());
        QCOMPARE(moviesIn(recordings), std::vector<fs::path>{*preview});
        QVERIFY(!previewOf(recordings, take));
        QVERIFY(until([&] { return std::holds_alternative<take_phase::Idle>(takes.phase()); }, 10000));
    }
};

QUILLARO_WIDGET_TEST_MAIN(ProgramPhoneTests)
#include "ProgramPhoneTests.moc"
