// The header above the page while the AI store holds a draft, on the real store streaming from
// the local server and the editor view over a real library: it comes and goes with the draft,
// names the selected item or "Script"; a draft that cannot be written leaves the review and the
// header, and the page's status line says why; and the screenshots beside the AI pane.

#include <QTest>

#include "DiskTools.h"
#include "PaneRig.h"
#include "support/EditorWindow.h"
#include "quillaro/ai/AIPane.h"
#include "quillaro/ai/DraftReviewView.h"
#include "quillaro/editor/ScriptPaneHeader.h"
#include "quillaro/kit/KitLabel.h"
#include "quillaro/kit/SmallButton.h"
#include "quillaro/kit/SymbolView.h"
#include "quillaro/kit/testing/Screenshots.h"

using namespace quillaro;
using namespace quillaro::test;

namespace {

// A script at the top of the library and one in a folder, the first one open, and the AI store
// of the rig, whose answers the server holds open.
EditorViewOptions library(PaneRig& ai) {
    EditorViewOptions options;
    options.scripts = {{"Talk.txt", "Good evening.\n"}, {"Work/Plan.txt", "First, the plan.\n"}};
    options.ai = ai.store.get();
    return options;
}

int top(const QWidget& widget, const QWidget& in) { return widget.mapTo(&in, QPoint()).y(); }

// The finished draft of a revision, streamed before the editor shows.
bool revised(PaneRig& ai, const std::string& draft) {
    QCoro::waitFor(ai.store->generate("Warmer", std::string("Good evening.\n"), ScriptIntent::revise));
    if (!ai.piece(draft)) return false;
    ai.end();
    return ai.settled();
}

// The AI pane hosted beside the page and shown.
AIPane* showPane(EditorWindow& w, PaneRig& ai) {
    w.row().host(SidePane::ai, [&] { return new AIPane(*ai.store, *w.rig.store, [] {}, [] {}); });
    w.rig.settings.setShowAI(true);
    return qobject_cast<AIPane*>(w.row().content(SidePane::ai));
}

}  // namespace

class ScriptPaneHeaderTests : public QObject {
    Q_OBJECT
private slots:
    void theHeaderStandsAboveThePageWhileADraftExists() {
        PaneRig ai;
        ai.holdAnswers();
        ai.open();
        EditorWindow w(library(ai), {1100, 600});
        ScriptEditorView& view = *w.rig.view;
        ScriptPaneHeader& header = *view.draftHeader();
        QVERIFY(!header.isVisible());
        QCOMPARE(top(*view.page(), view), 0);

        QCoro::waitFor(ai.store->generate("Warmer", w.rig.store->text(), ScriptIntent::revise));
        QCOMPARE(ai.store->draft(), std::optional<std::string>(""));
        // Above the page at once, with the empty draft; the hairline between them.
        QVERIFY(header.isVisible());
        QVERIFY(ai.waitUntil([&] { return top(*view.page(), view) == header.height() + 1; }));
        QCOMPARE(top(header, view), 0);
        QCOMPARE(header.width(), view.page()->width());
        QCOMPARE(header.name(), QStringLiteral("Talk"));
        QCOMPARE(header.symbol()->toolTip(), QStringLiteral("Your script \u2014 unchanged until you accept the draft"));
        QCOMPARE(header.symbol()->symbol().name(), std::string_view("doc.text"));
        // Inset 12 at the sides and 8 above and below; the name 8 after the symbol, medium weight.
        KitLabel& name = *header.nameLabel();
        QCOMPARE(header.symbol()->x(), 12);
        QCOMPARE(name.x(), 12 + header.symbol()->width() + 8);
        QCOMPARE(header.height(), 8 + std::max(name.height(), header.symbol()->height()) + 8);
        QCOMPARE(name.font().weight(), QFont::Medium);
        QCOMPARE(name.font().pixelSize(), 12);

        // It stays while the draft streams and once it is done.
        QVERIFY(ai.piece("Good evening, everyone.\n"));
        ai.end();
        QVERIFY(ai.settled());
        QVERIFY(header.isVisible());

        // The name follows the selection: a folder's own name over the empty page, a script's in
        // a folder, and "Script" with nothing selected.
        const std::pair<std::optional<std::string>, QString> selections[] = {
            {"Work", QStringLiteral("Work")},
            {"Work/Plan.txt", QStringLiteral("Plan")},
            {std::nullopt, QStringLiteral("Script")},
        };
        for (const auto& [selection, shown] : selections) {
            w.rig.store->setSelection(selection);
            QCOMPARE(header.name(), shown);
            QVERIFY(header.isVisible());
        }
        QVERIFY(view.emptyPage()->isVisible());
        QVERIFY(ai.waitUntil([&] { return top(*view.emptyPage(), view) == header.height() + 1; }));

        // Discarded: the page alone again.
        ai.store->discard();
        QVERIFY(ai.waitUntil([&] { return !ai.store->draft(); }));
        QVERIFY(!header.isVisible());
        QVERIFY(ai.waitUntil([&] { return top(*view.emptyPage(), view) == 0; }));
    }

    void aDraftThatCannotBeWrittenStaysAndThePageSaysWhy() {
        PaneRig ai;
        ai.holdAnswers();
        ai.open();
        QVERIFY(revised(ai, "Good evening, everyone.\n"));
        EditorWindow w(library(ai));
        AIPane* pane = showPane(w, ai);
        QVERIFY(pane && pane->review());
        Immutable locked(w.rig.library() / "Talk.txt");
        QVERIFY(locked.applied());
        QTest::mouseClick(pane->review()->replaceButton(), Qt::LeftButton);
        // The review and the header stay with the draft; the page's status line shows the failure.
        QCOMPARE(ai.store->draft(), std::optional<std::string>("Good evening, everyone.\n"));
        QVERIFY(pane->review());
        QVERIFY(w.rig.view->draftHeader()->isVisible());
        const std::optional<std::string> failure = w.rig.store->failure();
        QVERIFY(failure && !failure->empty());
        QVERIFY(w.rig.view->page()->status()->text().contains(QString::fromStdString(*failure)));
        locked.lift();
        QCOMPARE(w.rig.fileText("Talk.txt"), std::string("Good evening.\n"));
    }

    void editorWithDraftHeaderAndPaneScreenshot() {
        PaneRig ai;
        ai.holdAnswers();
        ai.open();
        // The draft is there before the editor: the header shows from the start.
        QVERIFY(revised(ai, "Good evening, everyone.\nThank you for coming.\n"));
        EditorWindow w(library(ai));
        ScriptPaneHeader& header = *w.rig.view->draftHeader();
        QVERIFY(header.isVisible());
        AIPane* pane = showPane(w, ai);
        QVERIFY(pane && pane->review());
        QTest::qWait(800);  // the pane has moved in

        const Screenshots shots = captureLightAndDark(w.window, "editor", "draft-header");
        const QRect bar(header.mapTo(&w.window, QPoint()), header.size());
        const QRect symbol(header.symbol()->mapTo(&w.window, QPoint()), header.symbol()->size());
        const QRect name(header.nameLabel()->mapTo(&w.window, QPoint()), header.nameLabel()->size());
        const QRect paneArea(pane->mapTo(&w.window, QPoint()), pane->size());
        for (const auto scheme : {AppAppearanceScheme::light, AppAppearanceScheme::dark}) {
            const QImage& image = scheme == AppAppearanceScheme::light ? shots.light : shots.dark;
            const QColor page = AppPalette::window.resolved(scheme);
            // The bar a shade apart from the page, its hairline under it, the page below.
            const QColor barFill = over(AppPalette::fill.resolved(scheme), page);
            QVERIFY(!sameColour(barFill, page, 6));
            QVERIFY(sameColour(colourAt(image, {bar.right() - 4, bar.center().y()}), barFill));
            QVERIFY(sameColour(colourAt(image, {bar.right() - 4, bar.bottom() + 1}),
                               over(AppPalette::hairline.resolved(scheme), page)));
            QVERIFY(sameColour(colourAt(image, {bar.right() - 4, bar.bottom() + 6}), page));
            // The symbol in the secondary colour, the name in ink.
            QVERIFY(pixelsLike(image, symbol, AppPalette::secondary.resolved(scheme), 40) > 10);
            QVERIFY(pixelsLike(image, name, AppPalette::ink.resolved(scheme), 40) > 20);
            // The AI pane beside the page on its own colour.
            QVERIFY(sameColour(colourAt(image, paneArea.center()), AppPalette::sidebar.resolved(scheme)));
        }
    }
};

QUILLARO_WIDGET_TEST_MAIN(ScriptPaneHeaderTests)
#include "ScriptPaneHeaderTests.moc"
