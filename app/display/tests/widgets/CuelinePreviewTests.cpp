/*
 * Checks the small preview of the cueline against a canvas of the full screen size, then checks
 * pictures of the preview and of the cue window in both modes. The pictures are sampled at chosen
 * points and compared with colours worked out from the palettes, so no stored image is needed
 * here. In each test the rig is declared first, so that it outlives the widgets working on its
 * session, settings and take.
 */
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "CanvasRig.h"
#include "quillaro/display/CuelineDisplayWindow.h"
#include "quillaro/display/CuelinePreview.h"
#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/testing/Screenshots.h"
#include "quillaro/kit/testing/WidgetTest.h"

using namespace quillaro;
using namespace quillaro::test;

namespace {

// Long enough to wrap into more than three lines at a width of 1280, which the comparison of lines
// relies on.
const char* const speech =
    "# The year ahead\n"
    "Good evening, and thank you all for coming tonight. We have waited a long time for this "
    "moment, and I am glad we are finally here together to look at what we built.\n\n"
    "Last spring we set out to build something that people would actually use every day, and "
    "tonight I want to show you how far we have come since then.\n";

// The preview on the window colour, as the appearance pane shows it.
struct PreviewPane {
    QWidget pane;
    // Owned by the pane as its Qt parent, so it is never deleted here.
    CuelinePreview* preview;
    explicit PreviewPane(CanvasRig& rig) {
        // 340 leaves a margin of 12 on each side of the 316 wide preview.
        pane.resize(340, 200);
        pane.setAutoFillBackground(true);
        preview = new CuelinePreview(rig.session, rig.settings, rig.take, rig.clock, {1280, 720}, 316, &pane);
        preview->move(12, 12);
    }
};

}  // namespace

class CuelinePreviewTests : public QObject {
    Q_OBJECT
private slots:
    void aScaledScreenWithTheFullScreensLines() {
        CanvasRig rig(speech);
        PreviewPane p(rig);
        // 316 × 720 / 1280 = 177.75. A widget has whole sizes, so its height is rounded up to 178.
        QCOMPARE(p.preview->previewSize(), QSizeF(316, 177.75));
        QCOMPARE(p.preview->size(), QSize(316, 178));
        p.pane.show();
        QVERIFY(QTest::qWaitForWindowExposed(&p.pane));
        // Exposure alone does not promise that the lines are laid out, so the test waits for them.
        QVERIFY(waitUntil([&] { return !p.preview->canvas().cache().cached().empty(); }));

        auto full = rig.canvas(false);
        full->resize(1280, 720);
        full->show();
        QVERIFY(waitUntil([&] { return !full->cache().cached().empty(); }));
        QCOMPARE(p.preview->canvas().cache().cached(), full->cache().cached());
        QVERIFY(p.preview->canvas().cache().cached().size() > 3);
        // Neither canvas here is navigable, so neither may have published its lines to the shared
        // session.
        QVERIFY(rig.session.displayLines().empty());
        QCOMPARE(p.preview->accessibleName(), QString("Preview of the cueline"));
    }

    void clicksAndTheWheelGoToWhatIsBehind() {
        CanvasRig rig(speech);
        QWidget pane;
        pane.resize(340, 200);
        auto* behind = new QPushButton("behind", &pane);
        behind->setGeometry(0, 0, 340, 200);
        // Created after the button and so stacked above it. The point (100, 100) lies inside both,
        // and only a preview that lets the mouse through leaves the button to be found.
        auto* preview = new CuelinePreview(rig.session, rig.settings, rig.take, rig.clock, {1280, 720}, 316, &pane);
        preview->move(12, 12);
        pane.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pane));
        QCOMPARE(pane.childAt(100, 100), behind);
        QSignalSpy clicked(behind, &QPushButton::clicked);
        // The click is sent to the window and not to the button, so that Qt has to find the
        // receiver itself, as it does for a real one.
        QTest::mouseClick(pane.windowHandle(), Qt::LeftButton, {}, QPoint(100, 100));
        QCOMPARE(clicked.count(), 1);
    }

    void screenshotsLightAndDark() {
        CanvasRig rig(speech);
        rig.settings.setTheme(CuelineTheme::paper);
        PreviewPane p(rig);
        p.pane.show();
        QVERIFY(QTest::qWaitForWindowExposed(&p.pane));
        QVERIFY(waitUntil([&] { return !p.preview->canvas().cache().cached().empty(); }));
        const auto shots = captureLightAndDark(p.pane, "display", "preview");
        // One cueline palette serves both pictures: the canvas keeps its theme's colours, while
        // the hairline and the pane follow the light or dark scheme.
        const auto palette = rig.settings.palette();
        for (const auto& [image, scheme] : {std::pair{shots.light, AppAppearanceScheme::light},
                                             std::pair{shots.dark, AppAppearanceScheme::dark}}) {
            const bool dark = scheme == AppAppearanceScheme::dark;
            // The hairline at the top edge over the canvas, the pane's colour outside the corner.
            const QColor edge = over(AppPalette::hairline.resolved(scheme), palette.background);
            // 158 is half of 316, so this samples the middle of the top edge, well away from the
            // corners.
            QVERIFY2(sameColour(colourAt(image, {12 + 158, 12}), edge, 4), dark ? "dark" : "light");
            QVERIFY(sameColour(colourAt(image, {12 + 158, 12 + 4}), palette.background, 4));
            QVERIFY(sameColour(colourAt(image, {12, 12}), AppPalette::window.resolved(scheme), 4));
            // The text is drawn, at the scale of the preview.
            QVERIFY(pixelsLike(image, QRect(12, 12, 316, 178), palette.upcoming, 90) > 150);
            // The preview ends at y 12 + 178 = 190, so this point at 192 is on the pane below it.
            QVERIFY(sameColour(colourAt(image, {12 + 158, 12 + 180}), AppPalette::window.resolved(scheme), 4));
        }
    }

    void screenshotsOfBothCueWindowForms() {
        CanvasRig rig(speech);
        const auto palette = rig.settings.palette();
        for (const auto& [mode, size, name] : {std::tuple{CueWindowMode::windowed, QSize(1280, 800), "cue-window-windowed"},
                                               std::tuple{CueWindowMode::covering, QSize(1920, 1080), "cue-window-covering"}}) {
            CuelineDisplayWindow window(mode, rig.canvas());
            window.resize(size);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            const QImage image = capture(window, AppAppearanceScheme::dark, "display", name);
            // The picture is in device pixels. Dividing by its ratio gives the logical size that
            // was asked for.
            QCOMPARE(image.size() / image.devicePixelRatio(), size);
            QVERIFY(sameColour(colourAt(image, {size.width() - 3, size.height() - 3}), palette.background));
            QVERIFY(pixelsLike(image, QRect(QPoint(), size), palette.upcoming, 60) > 2000);
        }
    }
};

QUILLARO_WIDGET_TEST_MAIN(CuelinePreviewTests)
#include "CuelinePreviewTests.moc"
