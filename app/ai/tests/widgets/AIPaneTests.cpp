// The side pane on the real store, a real library and the local server: the composer or the
// review as the store's draft comes and goes, the hide button's help, failures in the
// composer's status line, hiding mid-stream, the toolbar's glyph, and the screenshots.

#include <QHBoxLayout>
#include <QSignalSpy>
#include <QTest>

#include "PaneRig.h"
#include "quillaro/ai/AIPane.h"
#include "quillaro/ai/AISparkle.h"
#include "quillaro/ai/DiffView.h"
#include "quillaro/ai/DraftReviewView.h"
#include "quillaro/ai/IntentSwitcher.h"
#include "quillaro/ai/PromptComposer.h"
#include "quillaro/ai/PromptTextView.h"
#include "quillaro/ai/SuggestionChips.h"
#include "quillaro/kit/KitLabel.h"
#include "quillaro/kit/PaneHeader.h"
#include "quillaro/kit/RevealBox.h"
#include "quillaro/kit/SmallButton.h"
#include "quillaro/kit/ToolbarIconButton.h"
#include "quillaro/kit/testing/Screenshots.h"

using namespace quillaro;
using namespace quillaro::test;

namespace {

// Shows a pane on the rig's store and library and counts how often it asks to be closed. The pane
// works on the rig's own objects, so the rig is declared first and outlives the window. The
// callback holds this struct's address, so the struct must stay where it was built.
struct PaneWindow {
    AIPane* pane;
    int closed = 0;
    // Members are initialised in the order they are declared, so the pane exists by the time the
    // host is made from it.
    std::unique_ptr<Host> host;
    PaneWindow(PaneRig& rig, QSize size = {340, 600})
        : pane(new AIPane(*rig.store, *rig.library, [this] { ++closed; }, [] {})), host(std::make_unique<Host>(pane, size)) {}
};

// Sends the prompt and waits until the store, having read the key, begins the draft.
void send(PaneRig& rig, AIPane* pane, const QString& prompt) {
    // Set up before the keys are sent, so that a change of state during the key press is counted
    // too. The store must be idle at this point, since any change of streaming ends the wait.
    QSignalSpy began(rig.store.get(), &AIStore::isStreamingChanged);
    QTest::keyClicks(pane->composer()->field(), prompt);
    QTest::keyClick(pane->composer()->field(), Qt::Key_Return);
    QVERIFY(rig.waitUntil([&] { return began.count() > 0; }));
}

}  // namespace

// Qt Test runs every private slot here as a test of its own. Each builds its own rig, so no store,
// library or server answer carries over from one to the next.
class AIPaneTests : public QObject {
    Q_OBJECT
private slots:
    void theStoresDraftAloneChoosesTheContent() {
        PaneRig rig;
        // Holds the answers back before a request can be made, so the test itself decides when
        // pieces arrive through piece() and when the answer finishes through end().
        rig.holdAnswers();
        rig.open();
        rig.openLibrary({{"Talk.txt", "Hello"}}, "Talk.txt");
        PaneWindow w(rig);
        QVERIFY(w.pane->composer());
        QCOMPARE(w.pane->closeButton()->toolTip(), QStringLiteral("Hide AI"));
        // Picks something other than Write, so that finding Write after the discard proves the
        // composer is a fresh one.
        w.pane->composer()->switcher()->select(ScriptIntent::revise);
        send(rig, w.pane, "Shorter");
        // The review at once, with an empty draft, and the help says the draft is kept.
        QVERIFY(w.pane->review());
        // Composer and review exclude each other, and the accessor of the absent one gives null.
        // That is why the widgets are fetched from the pane again after every switch instead of
        // being kept.
        QVERIFY(!w.pane->composer());
        // The draft exists but is empty, which is enough for the review: its presence counts and
        // not its length.
        QCOMPARE(rig.store->draft(), std::optional<std::string>(""));
        QCOMPARE(w.pane->closeButton()->toolTip(), QStringLiteral("Hide AI — the draft is kept until you come back"));
        QVERIFY(rig.piece("Hi"));
        rig.end();
        QVERIFY(rig.settled());
        // The end of the stream changes nothing about the choice. The review stays until the draft
        // is discarded.
        QVERIFY(w.pane->review());
        QTest::mouseClick(w.pane->review()->discardButton(), Qt::LeftButton);
        // A fresh composer: Write and an empty prompt, whatever was used for the draft.
        QVERIFY(w.pane->composer());
        QCOMPARE(w.pane->composer()->intent(), ScriptIntent::write);
        QCOMPARE(w.pane->composer()->prompt(), std::string());
        QCOMPARE(w.pane->closeButton()->toolTip(), QStringLiteral("Hide AI"));
        // The outgoing view may still be in the area while the switch runs, so its absence is
        // checked after that.
        QVERIFY(rig.waitUntil([&] { return !w.pane->switching(); }));
        QCOMPARE(w.pane->area()->findChildren<DraftReviewView*>().size(), 0);  // the review is gone

        // Stopped before anything came: the composer, saying so.
        send(rig, w.pane, "Again");
        QVERIFY(w.pane->review());
        // Makes sure the request has arrived, so that Stop meets a live connection on which no
        // piece has been sent.
        QVERIFY(rig.connected());
        QTest::mouseClick(w.pane->review()->stopButton(), Qt::LeftButton);
        // The empty draft goes once the stream task has ended.
        QVERIFY(rig.waitUntil([&] { return w.pane->composer() != nullptr; }));
        // The status line opens gradually, and a progress of 1 means it is fully open.
        QVERIFY(rig.waitUntil([&] { return w.pane->composer()->statusBox()->progress() == 1; }));
        QCOMPARE(w.pane->composer()->statusText()->text(), QStringLiteral("Stopped."));

        QTest::mouseClick(w.pane->closeButton(), Qt::LeftButton);
        QCOMPARE(w.closed, 1);
        QCOMPARE(rig.store->status(), std::optional<std::string>("Stopped."));  // closing touches nothing
    }

    // The draft is empty when the failure arrives, so it is dropped and the composer comes back,
    // which makes its status line the place for the sentence.
    void failuresBeforeAnyTextShowTheirSentencesInTheComposer() {
        struct Case {
            int status;
            QString sentence;
        } cases[] = {
            {401, QStringLiteral("That API key was rejected. Check it in Settings → AI.")},
            {429, QStringLiteral("Rate limited or out of credit. Try again shortly.")},
        };
        for (const auto& c : cases) {
            PaneRig rig;
            // The server keeps the handler, so the code is copied into it. The body's own message
            // must not appear in the composer.
            rig.server.answer = [code = c.status](const quillaro::testing::HttpRequest&, QTcpSocket& socket) {
                quillaro::testing::answerWith(socket, code, R"({"error":{"message":"no"}})");
            };
            rig.open();
            rig.openLibrary({{"Talk.txt", "Hello"}}, "Talk.txt");
            PaneWindow w(rig);
            send(rig, w.pane, "Intro");
            QVERIFY(rig.settled());
            QVERIFY(w.pane->composer());
            QVERIFY(rig.waitUntil([&] { return w.pane->composer()->statusBox()->progress() == 1; }));
            QCOMPARE(w.pane->composer()->statusText()->text(), c.sentence);
        }
    }

    void hiddenMidStreamAndShownAgainShowsWhatStreamedMeanwhile() {
        PaneRig rig;
        rig.holdAnswers();
        rig.open();
        rig.openLibrary({{"Talk.txt", "Hello"}}, "Talk.txt");
        PaneWindow w(rig);
        send(rig, w.pane, "Intro");
        QVERIFY(rig.piece("First"));
        // Kept to show below that hiding and showing leaves the same review in place and does not
        // build another one.
        DraftReviewView* review = w.pane->review();
        w.pane->hide();
        // The store goes on receiving while nobody sees the pane, so this piece arrives with the
        // review hidden.
        QVERIFY(rig.piece(" and second\nline"));
        w.pane->show();
        QApplication::processEvents();
        QCOMPARE(w.pane->review(), review);
        QCOMPARE(review->diff()->lines().back().text(), std::string("line"));
        // The script is the single line "Hello" and the draft now has two lines, "First and
        // second" and "line". Nothing matches, which makes two added and one removed.
        QCOMPARE(review->summaryText()->text(), QString::fromUtf8("+2 \u22121"));
        rig.store->discard();
    }

    void screenshotsOfThePaneAndTheToolbarButton() {
        PaneRig rig;
        rig.holdAnswers();
        // The pane is taken once narrow and once wide, and the width goes into each name so that
        // the second round does not overwrite the first round's pictures.
        for (const QSize size : {QSize(340, 560), QSize(600, 560)}) {
            const QString width = QString::number(size.width());
            rig.open("", "");
            rig.openLibrary({{"Talk.txt", "Welcome to the show.\nToday we talk about bread."}}, "Talk.txt");
            {
                // The inner block takes this window down before the rig is opened again below, so
                // its pane does not outlast the state it was built on.
                PaneWindow w(rig, size);
                QVERIFY(w.pane->composer()->noticeBox()->isVisible());
                // The chips enter with an animation, and a picture taken during it would differ
                // from run to run.
                QVERIFY(rig.waitUntil([&] { return !w.pane->composer()->chips()->entering(); }));
                const auto shots = captureLightAndDark(w.host->window, "ai", "pane-no-key-" + width);
                // Three pixels in from the lower right corner, at (337, 557) in the narrow size,
                // where the pane's plain background shows.
                const QPoint corner(size.width() - 3, size.height() - 3);
                QVERIFY(sameColour(colourAt(shots.light, corner), QColor(0xEF, 0xED, 0xE8)));
                QVERIFY(sameColour(colourAt(shots.dark, corner), QColor(0x22, 0x22, 0x25)));
            }
            rig.open();
            rig.openLibrary({{"Talk.txt", "Welcome to the show.\nToday we talk about bread."}}, "Talk.txt");
            PaneWindow w(rig, size);
            QVERIFY(rig.waitUntil([&] { return !w.pane->switching() && !w.pane->composer()->chips()->entering(); }));
            captureLightAndDark(w.host->window, "ai", "pane-composer-" + width);
            send(rig, w.pane, "Make it about sourdough");
            // The first line equals the script's and the second differs, so the picture holds an
            // unchanged, a removed and an added line.
            QVERIFY(rig.piece("Welcome to the show.\nToday we bake sourdough."));
            QVERIFY(rig.waitUntil([&] { return !w.pane->switching(); }));
            // Has to be taken before end(), while the review still shows its streaming state.
            captureLightAndDark(w.host->window, "ai", "pane-review-streaming-" + width);
            rig.end();
            QVERIFY(rig.settled());
            const auto shots = captureLightAndDark(w.host->window, "ai", "pane-review-" + width);
            // Four pixels below the top edge and halfway across, so at (170, 4) in the narrow
            // size: the header must have the same background as the rest of the pane.
            const QPoint header(size.width() / 2, 4);
            QVERIFY(sameColour(colourAt(shots.light, header), QColor(0xEF, 0xED, 0xE8)));
            QVERIFY(sameColour(colourAt(shots.dark, header), QColor(0x22, 0x22, 0x25)));
            // Drops the draft before the next round, whose first pane is expected to show the
            // composer.
            rig.store->discard();
        }

        // The toolbar button strokes the glyph, off in the secondary colour and on in the accent.
        auto* bar = new QWidget;
        auto* row = new QHBoxLayout(bar);
        auto* off = new ToolbarIconButton(QStringLiteral("AI"), &AISparkle::paintIcon, QStringLiteral("Show AI"));
        auto* on = new ToolbarIconButton(QStringLiteral("AI"), &AISparkle::paintIcon, QStringLiteral("Hide AI"));
        on->setOn(true);
        // Adding a button to the layout makes the bar its parent, so the buttons go when the bar
        // does.
        row->addWidget(off);
        row->addWidget(on);
        Host host(bar, {120, 56});
        QTest::qWait(400);  // the on state's fade
        const auto shots = captureLightAndDark(host.window, "ai", "toolbar-button");
        // Each picture is paired with its own scheme, because the two palette colours resolve
        // differently in light and dark.
        for (const auto& [image, scheme] : {std::pair{shots.light, AppAppearanceScheme::light},
                                            std::pair{shots.dark, AppAppearanceScheme::dark}}) {
            // The pictures show the whole window, so each button's corner is first converted to
            // window coordinates.
            const QRect offBox(off->mapTo(&host.window, QPoint()), off->size());
            const QRect onBox(on->mapTo(&host.window, QPoint()), on->size());
            // The glyph is a thin stroke with soft edges, many of whose pixels are blends. The
            // check therefore asks for more than 20 close to the colour and not for an exact
            // number.
            QVERIFY(pixelsLike(image, offBox, AppPalette::secondary.resolved(scheme), 30) > 20);
            QVERIFY(pixelsLike(image, onBox, AppPalette::accent.resolved(scheme), 30) > 20);
        }
        // Drawn as a path, the icon is as sharp at twice the pixels.
        const QPixmap sharp = AISparkle::icon(Qt::black).pixmap(QSize(18, 18), 2.0);
        // 18 points at a ratio of 2 make 36 pixels a side.
        QCOMPARE(sharp.size(), QSize(36, 36));
        const QImage image = sharp.toImage();
        // Counts the pixels that are nearly opaque, with an alpha above 200 out of 255. A faint or
        // empty icon would have the right size and still fail here.
        int solid = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) solid += qAlpha(image.pixel(x, y)) > 200;
        QVERIFY(solid > 40);
    }
};

// Supplies the program's entry point for the class above. The class is declared in a source file
// and uses Q_OBJECT, so the code generated for it has to be included after it, as the next line
// does.
QUILLARO_WIDGET_TEST_MAIN(AIPaneTests)
#include "AIPaneTests.moc"
