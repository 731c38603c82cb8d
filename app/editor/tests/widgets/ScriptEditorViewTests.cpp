// The editor view over the real stores: its side panes in their order at their fitted widths,
// hosted by kind; read-from-here with a chapter focused starts at the paragraph, and right after
// typing in the text just typed; the keyboard stays off the page while reading runs in the window;
// the reactions wait for the view to come on screen; a camera turned on and off at once is
// stopped with no pane; and the screenshots of the editor with panes, the empty page, the status
// line while the speech model downloads and the toolbar.

#include <QGraphicsOpacityEffect>
#include <QLabel>

#include <condition_variable>
#include <mutex>
#include <QSplitter>
#include <QTest>
#include <QVBoxLayout>

#include "PageHost.h"
#include "support/EditorWindow.h"
#include "quillaro/camera/CameraPane.h"
#include "quillaro/core/ReadingTime.h"
#include "quillaro/display/ReadingStage.h"
#include "quillaro/editor/EditorChapterRail.h"
#include "quillaro/editor/EditorToolbar.h"
#include "quillaro/editor/PageTextView.h"
#include "quillaro/editor/ScriptPage.h"
#include "quillaro/editor/SidePaneRow.h"
#include "quillaro/editor/SoundPane.h"
#include "quillaro/editor/VersionDiffPane.h"
#include "quillaro/editor/VersionHistoryPane.h"
#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/FileReveal.h"
#include "quillaro/kit/KitLabel.h"
#include "quillaro/kit/PaneHeader.h"
#include "quillaro/kit/ProgressLine.h"
#include "quillaro/kit/ToolbarIconButton.h"
#include "quillaro/kit/testing/Screenshots.h"
#include "quillaro/kit/testing/WidgetTest.h"
#include "quillaro/library/ScriptIdentity.h"
#include "quillaro/librarybrowser/LibrarySidebar.h"

using namespace quillaro;
using namespace quillaro::test;

namespace {

EditorViewOptions withScript(const std::string& text) {
    EditorViewOptions options;
    options.scripts = {{"Talk.txt", text}};
    return options;
}

const std::string chapters =
    "A word before the chapters.\n\n# One\nThe first chapter has one paragraph.\n\n# Two\n"
    "The second chapter opens here.\n\nIts second paragraph is where reading starts.\n";

}  // namespace

class ScriptEditorViewTests : public QObject {
    Q_OBJECT
private slots:
    void theSidePanesShowInTheirOrderAndOnlyHostedPanesTakeRoom() {
        EditorWindow w({}, {2600, 820});
        EditorViewRig& rig = w.rig;
        QVERIFY(w.row().shown().empty());
        rig.settings.setShowSound(true);
        rig.settings.setShowHistory(true);
        QVERIFY(rig.store->saveVersion("Draft"));
        rig.store->setSelectedVersion(rig.store->history().front());
        QCOMPARE(w.row().shown(), (std::vector<SidePane>{SidePane::version, SidePane::sound, SidePane::history}));
        QVERIFY(qobject_cast<VersionDiffPane*>(w.row().content(SidePane::version)));
        QVERIFY(qobject_cast<SoundPane*>(w.row().content(SidePane::sound)));
        QVERIFY(qobject_cast<VersionHistoryPane*>(w.row().content(SidePane::history)));
        // Right of the page, in their order.
        const int pageRight = w.rig.view->page()->mapTo(&w.window, QPoint(w.rig.view->page()->width(), 0)).x();
        QVERIFY(w.row().frame(SidePane::version)->mapTo(&w.window, QPoint()).x() >= pageRight);

        // The camera's pane is another module's: open but not hosted, it takes no room.
        rig.settings.setShowCamera(true);
        QCOMPARE(w.row().shown().size(), 3u);
        // A module hosts its pane by kind; a stored width beyond the range shows held to it.
        rig.settings.setAiWidth(800);
        rig.settings.setShowAI(true);
        w.row().host(SidePane::ai, [] { return new QWidget; });
        QCOMPARE(w.row().shown().front(), SidePane::ai);
        QApplication::processEvents();
        QCOMPARE(w.row().content(SidePane::ai)->width(), 600);
        QCOMPARE(rig.settings.aiWidth(), 800.0);

        // Dragging a pane's strip writes its width setting; the sound pane's close turns it off.
        w.row().frame(SidePane::history)->drag(-40);
        QCOMPARE(rig.settings.historyWidth(), 340.0);
        auto* sound = qobject_cast<SoundPane*>(w.row().content(SidePane::sound));
        QTest::mouseClick(sound->closeButton(), Qt::LeftButton);
        QVERIFY(!rig.settings.showSound());
        QVERIFY(!w.row().content(SidePane::sound));
        // The comparison pane closes itself by clearing the selection.
        qobject_cast<VersionDiffPane*>(w.row().content(SidePane::version))->close();
        QCOMPARE(w.row().shown(), (std::vector<SidePane>{SidePane::ai, SidePane::history}));
    }

    void readFromHereWithAChapterFocusedStartsAtTheParagraph() {
        EditorWindow w(withScript(chapters));
        EditorViewRig& rig = w.rig;
        rig.session->focus(1);
        QVERIFY(rig.session->chapter());
        const int paragraph = offsetOf(chapters, "Its second paragraph");
        w.page().setFocus();
        w.page().setSelectedRange({paragraph + 6, 0});
        QTest::keyClick(&w.page(), Qt::Key_Return, Qt::AltModifier);
        QVERIFY(waitUntil([&] { return w.running(); }, 10000));
        QVERIFY(!rig.session->chapter());
        QCOMPARE(rig.session->cursor(), *Script(chapters).tokenAtUTF16(paragraph));
    }

    void readFromHereRightAfterTypingStartsInTheTextJustTyped() {
        const std::string before = "Opening words.\n\nThe second paragraph starts here.\n";
        EditorWindow w(withScript(before));
        EditorViewRig& rig = w.rig;
        QVERIFY(waitUntil([&] { return rig.session->script().text() == before; }, 3000));
        w.page().setFocus();
        w.page().setSelectedRange({0, 0});
        QTest::keyClicks(&w.page(), "Many new words typed first ");
        const std::string typed = rig.store->text();
        QCOMPARE(typed, "Many new words typed first " + before);
        QCOMPARE(rig.session->script().text(), before);  // its load still waits
        // Reading starts at the paragraph of the caret.
        const int paragraph = offsetOf(typed, "The second paragraph");
        w.page().setSelectedRange({paragraph + 12, 0});
        QTest::keyClick(&w.page(), Qt::Key_Return, Qt::AltModifier);
        QVERIFY(waitUntil([&] { return w.running(); }, 10000));
        QCOMPARE(rig.session->script().text(), typed);
        QCOMPARE(rig.session->cursor(), *Script(typed).tokenAtUTF16(paragraph));
        rig.view->stopReading();
    }

    // The status line counts only the text it shows: a long script's count is none until its
    // parse is back (never the script shown before), a copy with the very same text has its
    // count at once, and while typing waits to reach the session the last count of the script
    // stays.
    void theStatusLineCountsOnlyTheScriptItShows() {
        const std::string few = "Three short words.\n";
        std::string many;
        while (many.size() < 2 * CuelineSession::loadedAtOnceLimit) many += "Every line of the long script says the same thing.\n";
        EditorViewOptions options;
        options.scripts = {{"Short.txt", few}, {"Copy.txt", few}, {"Long.txt", many}};
        options.open = "Short.txt";
        EditorWindow w(std::move(options));
        EditorViewRig& rig = w.rig;
        PageStatus* status = rig.view->page()->status();
        const auto countOf = [](const std::string& text) {
            return QString::fromStdString(ReadingTime::summary(int(Script(text).words().size())));
        };
        const QString shortCount = countOf(few), longCount = countOf(many);
        QVERIFY(waitUntil([&] { return status->text().startsWith(shortCount); }, 10000));

        rig.store->setSelection("Copy.txt");
        QVERIFY(status->text().startsWith(shortCount));

        // Every look at the line until the long count shows finds no other.
        const auto showsOnly = [&](const QString& count, const QString& other) {
            bool clean = true;
            const bool shown = waitUntil([&] {
                clean = clean && !status->text().contains(other);
                return status->text().startsWith(count);
            }, 30000);
            return shown && clean;
        };
        rig.store->setSelection("Long.txt");
        QVERIFY(!status->text().contains(shortCount));
        QVERIFY(showsOnly(longCount, shortCount));
        rig.store->setSelection("Short.txt");
        QVERIFY(!status->text().contains(longCount));
        QVERIFY(showsOnly(shortCount, longCount));

        // Typing keeps the script's own count until the new one is parsed.
        w.page().setFocus();
        w.page().setSelectedRange({0, 0});
        QTest::keyClicks(&w.page(), "Two more ");
        QVERIFY(rig.session->isTextPending());
        QVERIFY(status->text().startsWith(shortCount));
        QVERIFY(waitUntil([&] { return status->text().startsWith(countOf("Two more " + few)); }, 10000));
    }

    void reactionsRunOnlyOnChangesAfterTheViewCameOnScreen() {
        std::atomic<int> scans = 0;
        EditorViewOptions options;
        options.scanRecordings = [&](const std::filesystem::path&) {
            ++scans;
            return LibraryStore::RecordingScan{};
        };
        EditorViewRig rig(std::move(options));
        rig.store->edit("Typed before it showed.\n");
        rig.settings.setRecordingsFolder(rig.folder / "Other");
        QTest::qWait(200);
        QCOMPARE(scans.load(), 0);
        QCOMPARE(rig.session->script().text(), std::string());

        // On screen: the folder and the text as they are then, once each.
        rig.view->resize(1000, 600);
        rig.view->show();
        QVERIFY(waitUntil([&] { return scans == 1; }, 5000));
        QCOMPARE(rig.session->script().text(), "Typed before it showed.\n");

        // Then each change once.
        rig.settings.setRecordingsFolder(rig.folder / "Third");
        QVERIFY(waitUntil([&] { return scans == 2; }, 5000));
        rig.store->edit("Typed after it showed.\n");
        QVERIFY(waitUntil([&] { return rig.session->script().text() == "Typed after it showed.\n"; }, 3000));
        QTest::qWait(200);
        QCOMPARE(scans.load(), 2);
        QCOMPARE(rig.view->columns(), EditorRules::Columns::automatic);
    }

    void theCameraTurnedOnThenOffAtOnceIsStoppedWithNoPane() {
        EditorWindow w;
        EditorViewRig& rig = w.rig;
        // The camera's pane as the application hosts it: it opens the camera as it shows.
        w.row().host(SidePane::camera, [&rig] {
            return new CameraPane(*rig.session, *rig.camera, rig.settings, *rig.recorder, *rig.take,
                                  CameraHost::editor, {{}, {}, [&rig] { rig.settings.setShowCamera(false); }}, {},
                                  CameraPane::Services{RecordingControls::Services{FileReveal(), rig.timeline}});
        });
        ToolbarIconButton* camera = rig.view->toolbar()->camera();
        QTest::mouseClick(camera, Qt::LeftButton);
        QVERIFY(rig.camera->isRunning());
        QVERIFY(w.row().content(SidePane::camera));
        QTest::mouseClick(camera, Qt::LeftButton);
        QVERIFY(!rig.settings.showCamera());
        QTest::qWait(600);  // the pane's slide and anything queued behind the clicks
        QVERIFY(!rig.camera->isRunning());
        QVERIFY(!w.row().content(SidePane::camera));
        QVERIFY(w.rig.view->findChildren<CameraPane*>().isEmpty());
        // No picture comes any more.
        std::atomic<int> frames = 0;
        rig.camera->sendPreview([&frames](const CameraFrame&) { ++frames; });
        QTest::qWait(300);
        rig.camera->sendPreview({});
        QCOMPARE(frames.load(), 0);
    }

    void theKeyboardStaysOffThePageWhileReadingRunsInTheWindow() {
        EditorWindow w(withScript(chapters));
        EditorViewRig& rig = w.rig;
        w.page().setFocus();
        QTest::keyClick(&w.page(), Qt::Key_Return, Qt::AltModifier);
        QVERIFY(waitUntil([&] { return w.running() && rig.view->stage(); }, 10000));
        QVERIFY(rig.view->sidebar()->isHidden());
        QVERIFY(rig.view->toolbar()->isHidden());
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus == rig.view->stage() || rig.view->stage()->isAncestorOf(focus));
        const int cursor = rig.session->cursor();
        QTest::keyClicks(focus, "typed meanwhile");
        QCOMPARE(rig.store->text(), chapters);
        QCOMPARE(w.page().scriptText(), chapters);
        QCOMPARE(rig.session->cursor(), cursor);
        QVERIFY(w.running());

        rig.view->stopReading();
        QVERIFY(waitUntil([&] { return !rig.view->stage(); }, 5000));
        QVERIFY(!rig.view->sidebar()->isHidden());
        QVERIFY(!rig.view->toolbar()->isHidden());
        QCOMPARE(QApplication::focusWidget(), &w.page());
    }

    void twoQuickRecordingsFolderChangesEndWithTheLatestFoldersTakes() {
        // The first folder's scan answers only after the second's.
        std::mutex lock;
        std::condition_variable wake;
        bool released = false;
        std::atomic<int> scans = 0;
        EditorViewOptions options;
        const auto script = std::make_shared<std::filesystem::path>();
        options.scanRecordings = [&, script](const std::filesystem::path& folder) {
            LibraryStore::RecordingScan found;
            if (folder.filename() != "First" && folder.filename() != "Second") {
                ++scans;
                return found;
            }
            if (folder.filename() == "First") {
                std::unique_lock held(lock);
                wake.wait(held, [&] { return released; });
            }
            ++scans;
            found[ScriptIdentity::identifier(*script)] = {Recording{folder / "take.mov", {}, 1}};
            return found;
        };
        EditorWindow w(std::move(options));
        EditorViewRig& rig = w.rig;
        *script = rig.library() / "Talk.txt";
        QVERIFY(rig.store->identity(*rig.store->selectedItem()));
        QVERIFY(waitUntil([&] { return scans == 1; }, 5000));  // the scan as the view came on screen
        rig.settings.setRecordingsFolder(rig.folder / "First");
        rig.settings.setRecordingsFolder(rig.folder / "Second");
        QVERIFY(waitUntil([&] { return scans == 2; }, 5000));
        {
            std::lock_guard held(lock);
            released = true;
        }
        wake.notify_all();
        QVERIFY(waitUntil([&] { return scans == 3; }, 5000));
        QTest::qWait(100);
        const auto& takes = rig.store->recordings().at("Talk.txt");
        QCOMPARE(takes.size(), 1u);
        QCOMPARE(takes.front().url, rig.folder / "Second" / "take.mov");
    }

    void theChapterRailComesInWhereThePagesWidthPutsIt() {
        EditorWindow w(withScript(chapters), {1100, 600});
        w.rig.view->setColumns(EditorRules::Columns::detailOnly);
        ScriptPage& page = *w.rig.view->page();
        const struct {
            int width;
            EditorRules::RailPlacement placement;
        } cases[] = {{1100, EditorRules::RailPlacement::inMargin},
                     {800, EditorRules::RailPlacement::beside},
                     {700, EditorRules::RailPlacement::hidden},
                     {1100, EditorRules::RailPlacement::inMargin}};
        for (const auto& c : cases) {
            QVERIFY(waitUntil([&] { return !page.leavingRail(); }, 3000));
            const EditorRules::RailPlacement placementWas = page.railPlacement();
            const std::optional<int> railWasAt =
                page.rail() ? std::optional(page.rail()->mapTo(&page, QPoint()).x()) : std::nullopt;
            w.window.resize(c.width, 600);
            QVERIFY(waitUntil([&] { return page.width() == c.width; }, 3000));
            QCOMPARE(page.railPlacement(), c.placement);
            if (railWasAt && placementWas != c.placement) {
                // The rail that was leaves as a picture, out to the leading edge and fading.
                const QPointer<QWidget> leaving = page.leavingRail();
                QVERIFY(leaving);
                bool movedOut = false, faded = false;
                QVERIFY(waitUntil([&] {
                    if (!leaving) return true;
                    movedOut |= leaving->x() < *railWasAt;
                    const auto* fade = qobject_cast<QGraphicsOpacityEffect*>(leaving->graphicsEffect());
                    faded |= fade && fade->opacity() < 0.9;
                    return false;
                }, 3000));
                QVERIFY(movedOut);
                QVERIFY(faded);
            }
            if (c.placement == EditorRules::RailPlacement::hidden) {
                QVERIFY(!page.rail());
                continue;
            }
            // It moves in from the leading edge to 20 from the page's, over the page's margin or
            // beside the text, and fades in.
            QVERIFY(waitUntil([&] { return !page.rail()->graphicsEffect(); }, 3000));
            QCOMPARE(page.rail()->rows().front()->mapTo(&page, QPoint()).x(), ScriptPage::railLeading);
            const int textLeft = page.text()->mapTo(&page, QPoint()).x();
            QCOMPARE(textLeft, c.placement == EditorRules::RailPlacement::beside ? 228 : 0);
        }
    }

    void readingStageScreenshot() {
        EditorWindow w(withScript(chapters), {1200, 700});
        EditorViewRig& rig = w.rig;
        w.page().setFocus();
        QTest::keyClick(&w.page(), Qt::Key_Return, Qt::AltModifier);
        QVERIFY(waitUntil([&] { return w.running() && rig.view->stage(); }, 10000));
        ReadingStage& stage = *rig.view->stage();
        // At the last word the end line shows; the self-view card as while a camera take records
        // with the camera pane closed.
        rig.session->seek(rig.session->script().words().back().tokenRange.lowerBound);
        QVERIFY(waitUntil([&] { return stage.endLine()->isVisible(); }, 3000));
        stage.setShowsSelfView(true);
        QTest::qWait(500);
        const Screenshots shots = captureLightAndDark(w.window, "editor", "reading-stage");
        QVERIFY(stage.hint()->isVisible());
        QVERIFY(stage.selfView()->isVisible());
        const QRect hint(stage.hint()->mapTo(&w.window, QPoint()), stage.hint()->size());
        const QRect end(stage.endLine()->mapTo(&w.window, QPoint()), stage.endLine()->size());
        for (const QImage* image : {&shots.light, &shots.dark}) {
            // The stage in place of the page column, the sidebar gone: the stage starts at the left.
            QVERIFY(stage.mapTo(&w.window, QPoint()).x() == 0);
            const QColor behind = colourAt(*image, {stage.width() / 2, stage.height() - 4});
            QVERIFY(pixelsLike(*image, hint, behind, 10) < hint.width() * hint.height());
            QVERIFY(pixelsLike(*image, end, behind, 10) < end.width() * end.height());
        }
        rig.view->stopReading();
    }

    void editorWithPanesScreenshot() {
        EditorWindow w(withScript(chapters));
        EditorViewRig& rig = w.rig;
        QVERIFY(rig.store->saveVersion("Draft"));
        rig.store->edit(chapters + "\nA closing line added since.\n");
        rig.store->setSelectedVersion(rig.store->history().front());
        rig.settings.setShowHistory(true);
        rig.settings.setShowSound(true);
        auto* diff = qobject_cast<VersionDiffPane*>(w.row().content(SidePane::version));
        diff->askToRestore();
        QTest::qWait(800);  // the panes have moved in
        const Screenshots shots = captureLightAndDark(w.window, "editor", "editor-with-panes");
        const QRect sound(w.row().content(SidePane::sound)->mapTo(&w.window, QPoint()),
                          w.row().content(SidePane::sound)->size());
        // The title starts where the page's text does.
        const ScriptPage& page = *rig.view->page();
        QCOMPARE(page.title()->mapTo(&w.window, QPoint()).x(),
                 w.page().viewport()->mapTo(&w.window, w.page().textContainerOrigin().toPoint()).x());
        for (const auto scheme : {AppAppearanceScheme::light, AppAppearanceScheme::dark}) {
            const QImage& image = scheme == AppAppearanceScheme::light ? shots.light : shots.dark;
            // The page on the window colour, the panes on theirs, split by a hairline.
            const QPoint onPage = rig.view->page()->mapTo(&w.window, QPoint(rig.view->page()->width() - 20, 300));
            QVERIFY(sameColour(colourAt(image, onPage), AppPalette::window.resolved(scheme)));
            QVERIFY(sameColour(colourAt(image, sound.topLeft() + QPoint(sound.width() - 4, sound.height() - 4)),
                               AppPalette::sidebar.resolved(scheme)));
            QVERIFY(sameColour(colourAt(image, sound.topLeft() + QPoint(0, sound.height() - 4)),
                               over(AppPalette::hairline.resolved(scheme), AppPalette::sidebar.resolved(scheme))));
        }
    }

    void emptyPageScreenshot() {
        EditorWindow w({}, {1000, 640});
        w.rig.store->setSelection(std::nullopt);
        QApplication::processEvents();
        QVERIFY(w.rig.view->emptyPage()->isVisible());
        QCOMPARE(w.rig.view->title(), QStringLiteral("Quillaro"));
        QCOMPARE(w.rig.view->toolbar()->breadcrumb()->text(), QString());
        QCOMPARE(w.rig.view->emptyPage()->text(), QStringLiteral("Choose a script from the library"));
        const Screenshots shots = captureLightAndDark(w.window, "editor", "empty-page");
        const QRect empty(w.rig.view->emptyPage()->mapTo(&w.window, QPoint()), w.rig.view->emptyPage()->size());
        for (const auto scheme : {AppAppearanceScheme::light, AppAppearanceScheme::dark}) {
            const QImage& image = scheme == AppAppearanceScheme::light ? shots.light : shots.dark;
            QVERIFY(sameColour(colourAt(image, empty.topLeft() + QPoint(10, 10)), AppPalette::window.resolved(scheme)));
            const QRect middle(empty.center() - QPoint(140, 40), QSize(280, 80));
            QVERIFY(pixelsLike(image, middle, AppPalette::secondary.resolved(scheme), 40) > 30);
            QVERIFY(pixelsLike(image, middle, AppPalette::faint.resolved(scheme), 40) > 30);
        }
    }

    void statusLineWhileTheModelDownloadsScreenshot() {
        EditorWindow w(withScript(chapters), {1000, 420});
        EditorViewRig& rig = w.rig;
        rig.speech.holdLoads();
        // As the speech model's warm-up prepares it before any reading.
        auto prepare = rig.session->prepare();
        QVERIFY(waitUntil([&] { return std::holds_alternative<session_phase::Loading>(rig.session->phase()); }, 5000));
        QTest::qWait(200);  // the download watcher has measured the folder once
        rig.modelBytes = 41'000'000;
        QVERIFY(waitUntil([&] {
            rig.manual->advance(CuelineSession::watcherPeriod);
            return rig.session->download().has_value();
        }, 5000));
        PageStatus* status = rig.view->page()->status();
        QVERIFY(status->text().contains(QStringLiteral("Downloading the speech model \u2014 ")));
        QVERIFY(status->bar()->isVisible());
        const Screenshots shots = captureLightAndDark(w.window, "editor", "status-downloading");
        const QRect bar(status->bar()->mapTo(&w.window, QPoint()), status->bar()->size());
        for (const auto scheme : {AppAppearanceScheme::light, AppAppearanceScheme::dark}) {
            const QImage& image = scheme == AppAppearanceScheme::light ? shots.light : shots.dark;
            const QRect line(status->mapTo(&w.window, QPoint()), status->size());
            QVERIFY(pixelsLike(image, line, AppPalette::faint.resolved(scheme), 40) > 30);
            QVERIFY(!sameColour(colourAt(image, bar.center()), AppPalette::window.resolved(scheme), 8));
        }
        rig.speech.releaseLoads();
        QCoro::waitFor(std::move(prepare));
    }

    void toolbarScreenshot() {
        EditorWindow w({}, {1000, 300});
        w.rig.settings.setShowSound(true);
        EditorToolbar* toolbar = w.rig.view->toolbar();
        QCOMPARE(toolbar->breadcrumb()->text(), QStringLiteral("Scripts"));
        QTest::qWait(400);  // the on look settles
        const Screenshots shots = captureLightAndDark(*toolbar, "editor", "toolbar");
        for (const auto scheme : {AppAppearanceScheme::light, AppAppearanceScheme::dark}) {
            const QImage& image = scheme == AppAppearanceScheme::light ? shots.light : shots.dark;
            const QRect library = toolbar->library()->geometry();
            QVERIFY(library.x() < toolbar->width() / 4);
            QVERIFY(toolbar->sound()->geometry().x() > toolbar->width() / 2);
            QVERIFY(pixelsLike(image, library, AppPalette::secondary.resolved(scheme), 60) > 5);
            // Sound is on, Camera off: only Sound's plate is filled.
            const QRect sound = toolbar->sound()->geometry(), camera = toolbar->camera()->geometry();
            QVERIFY(!sameColour(colourAt(image, sound.topLeft() + QPoint(4, sound.height() / 2)),
                                colourAt(image, camera.topLeft() + QPoint(4, camera.height() / 2)), 4));
            // The breadcrumb beside the library button.
            QVERIFY(pixelsLike(image, toolbar->breadcrumb()->geometry(), AppPalette::secondary.resolved(scheme), 40) > 10);
        }
    }
};

QUILLARO_WIDGET_TEST_MAIN(ScriptEditorViewTests)
#include "ScriptEditorViewTests.moc"
