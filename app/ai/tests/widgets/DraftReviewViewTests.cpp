// The draft review on the real store, a real library and the local server: batches and typing in
// the page moving the same review, accepting a draft into the library (files on disk, version
// rows through sqlite3), a script that cannot be written, Stop and Discard mid-stream, a cut
// answer, texts shown as typed, a long diff worked out while the window answers, and its screenshots.

#include <QDir>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

#include <algorithm>

#include "PaneRig.h"
#include "quillaro/ai/DiffView.h"
#include "quillaro/ai/DraftReviewView.h"
#include "quillaro/ai/SegmentedSwitch.h"
#include "quillaro/core/LineDiff.h"
#include "quillaro/kit/KitLabel.h"
#include "quillaro/kit/SmallButton.h"
#include "quillaro/kit/testing/Screenshots.h"

using namespace quillaro;
using namespace quillaro::test;

namespace {

// A review of a draft being written for the open script, the answer held open.
struct Review {
    PaneRig& rig;
    DraftReviewView* view;
    std::unique_ptr<Host> host;
    Review(PaneRig& r, QSize size = {340, 600}) : rig(r) {
        QCoro::waitFor(rig.store->generate("Rewrite it", rig.library->text(), ScriptIntent::revise));
        view = new DraftReviewView(*rig.store, *rig.library);
        host = std::make_unique<Host>(view, size);
    }
};

std::vector<LineChange> changes(const DiffView& diff) {
    std::vector<LineChange> out;
    for (const auto& line : diff.lines()) out.push_back(line.change);
    return out;
}

std::string numbered(int lines, const std::string& word) {
    std::string text;
    for (int i = 0; i < lines; ++i) text += word + " " + std::to_string(i) + "\n";
    return text;
}

}  // namespace

class DraftReviewViewTests : public QObject {
    Q_OBJECT
private slots:
    void batchesAndTypingInThePageMoveTheSameReview() {
        using C = LineChange;
        PaneRig rig;
        rig.holdAnswers();
        rig.open();
        LibraryStore& library = rig.openLibrary({{"Talk.txt", "One\nTwo\n\nThree"}}, "Talk.txt");
        Review r(rig);
        DraftReviewView* view = r.view;
        // Nothing has arrived: every script line is removed, the blank one uncounted.
        QCOMPARE(view->title()->text(), QStringLiteral("Writing a draft…"));
        QCOMPARE(view->summaryText()->text(), QString::fromUtf8("+0 \u22123"));
        QVERIFY(view->stopButton()->isVisible());
        QVERIFY(!view->saveAsNewButton()->isEnabled());
        QVERIFY(!view->appendButton()->isEnabled());
        QVERIFY(view->appendButton()->isVisible());
        QVERIFY(!view->statusText()->isVisible());
        // The Draft tab cannot be typed into while the draft streams.
        QVERIFY(view->editor()->isReadOnly());

        QVERIFY(rig.piece("One\nTwo"));
        QCOMPARE(changes(*view->diff()), (std::vector<C>{C::context, C::context, C::removed, C::removed}));
        QCOMPARE(view->summaryText()->text(), QString::fromUtf8("+0 \u22121"));
        view->setTab(DraftReviewView::Tab::draft);
        QVERIFY(rig.piece(" more\n\nThree and four"));
        QCOMPARE(view->tab(), DraftReviewView::Tab::draft);  // the tab is kept
        QCOMPARE(view->editor()->toPlainText(), QStringLiteral("One\nTwo more\n\nThree and four"));
        QTest::keyClicks(view->editor(), "typed");
        QCOMPARE(rig.store->draft(), std::optional<std::string>("One\nTwo more\n\nThree and four"));
        QCOMPARE(view->summaryText()->text(), QString::fromUtf8("+2 \u22122"));

        // Typing in the page moves the comparison of the same review at once.
        library.edit("One\nTwo more\n\nThree and four\nFive");
        QCOMPARE(view->summaryText()->text(), QString::fromUtf8("+0 \u22121"));
        view->setTab(DraftReviewView::Tab::diff);
        QCOMPARE(changes(*view->diff()).back(), C::removed);

        // A long draft scrolls; the next batch keeps the place.
        QVERIFY(rig.piece("\n" + numbered(80, "line")));
        QScrollBar* bar = view->diff()->verticalScrollBar();
        QVERIFY(bar->maximum() > 200);
        bar->setValue(200);
        QVERIFY(rig.piece("tail"));
        QCOMPARE(bar->value(), 200);

        rig.end();
        QVERIFY(rig.settled());
        QCOMPARE(view->title()->text(), QStringLiteral("Draft"));
        QVERIFY(!view->stopButton()->isVisible());
        QVERIFY(view->saveAsNewButton()->isEnabled());
        QVERIFY(!view->editor()->isReadOnly());
        QVERIFY(!view->statusText()->isVisible());  // a finished draft has no status
    }

    void aLongDiffLetsTheWindowAnswerAndShowsOnlyTheNewestDraft() {
        PaneRig rig;
        rig.holdAnswers();
        rig.open();
        const std::string script = numbered(60000, "line");
        rig.openLibrary({{"Talk.txt", script}}, "Talk.txt");
        Review r(rig);
        DiffView* diff = r.view->diff();
        // Every rows shown must be the diff of the draft as it stood then, never an older one's.
        std::vector<bool> shownWereNewest;
        QObject::connect(diff, &DiffView::compared, diff, [&] {
            shownWereNewest.push_back(diff->lines() == LineDiff::between(script, rig.store->draft().value_or("")));
        });

        // The view is made before the long diff is done, and an event posted then is handled
        // while it still runs: the main thread is free meanwhile.
        QVERIFY(diff->comparing());
        std::optional<bool> comparingWhenAnswered;
        QTimer::singleShot(0, [&] { comparingWhenAnswered = diff->comparing(); });
        QVERIFY(test::waitUntil([&] { return comparingWhenAnswered.has_value(); }, 120000));
        QVERIFY(*comparingWhenAnswered);

        // Pieces arriving while it runs: once the diffs settle, the rows and counts are the last draft's.
        for (const char* piece : {"line 0\nline 1\n", "a new line\n", "line 2\n"}) QVERIFY(rig.piece(piece));
        QVERIFY(test::waitUntil([&] { return !diff->comparing(); }, 120000));
        const auto expected = LineDiff::between(script, "line 0\nline 1\na new line\nline 2\n");
        QVERIFY(diff->lines() == expected);
        QCOMPARE(r.view->summaryText()->text(), AIViewRules::summaryText(LineDiff::summary(expected)));
        QVERIFY(!shownWereNewest.empty());
        QVERIFY(std::all_of(shownWereNewest.begin(), shownWereNewest.end(), [](bool newest) { return newest; }));
    }

    void acceptingADraftWritesTheLibrary() {
        struct Case {
            const char* name;
            SmallButton* (DraftReviewView::*button)() const;
            bool nameTaken;
            std::string script;  // Talk.txt afterwards
            std::string label;   // the version kept first
            std::optional<std::string> status;
        } cases[] = {
            {"Replace", &DraftReviewView::replaceButton, false, "New draft line", "Before AI replaced it",
             "Replaced. The old text was saved as a version first."},
            {"Append", &DraftReviewView::appendButton, false, "Old text\n\nNew draft line", "Before AI appended",
             "Added to the end. A version was saved first."},
            {"Save as New", &DraftReviewView::saveAsNewButton, false, "Old text\n", "", std::nullopt},
            {"Save as New, the name taken", &DraftReviewView::saveAsNewButton, true, "Old text\n", "", std::nullopt},
        };
        for (const auto& c : cases) {
            PaneRig rig;
            rig.holdAnswers();
            rig.open();
            std::vector<std::pair<std::string, std::string>> scripts{{"Talk.txt", "Old text\n"}};
            if (c.nameTaken) scripts.emplace_back("New draft line.txt", "Taken");
            LibraryStore& library = rig.openLibrary(scripts, "Talk.txt");
            Review r(rig);
            QVERIFY(rig.piece("New draft line"));
            rig.end();
            QVERIFY(rig.settled());
            QTest::mouseClick((r.view->*c.button)(), Qt::LeftButton);
            QVERIFY2(!rig.store->draft(), c.name);
            QCOMPARE(rig.store->status(), c.status);
            QCOMPARE(rig.fileText("Talk.txt"), c.script);
            QCOMPARE(rig.labels(), c.label.empty() ? std::string() : c.label + "\n");
            if (c.label.empty()) {
                // A new script at the top level holds the draft and is open; the name is unique.
                QVERIFY(library.selection());
                const std::string id = *library.selection();
                QCOMPARE(rig.fileText(id), std::string("New draft line"));
                QCOMPARE(id.find('/'), std::string::npos);
                QVERIFY(id.starts_with("New draft line"));
                QCOMPARE(id == "New draft line.txt", !c.nameTaken);
                if (c.nameTaken) QCOMPARE(rig.fileText("New draft line.txt"), std::string("Taken"));
            }
        }
    }

    void aScriptThatCannotBeWrittenKeepsTheReview() {
        PaneRig rig;
        rig.holdAnswers();
        rig.open();
        LibraryStore& library = rig.openLibrary({{"Talk.txt", "Old text"}}, "Talk.txt");
        Review r(rig);
        QVERIFY(rig.piece("New text"));
        rig.end();
        QVERIFY(rig.settled());
        quillaro::testing::Immutable locked(rig.file("Talk.txt"));
        QTest::mouseClick(r.view->replaceButton(), Qt::LeftButton);
        QCOMPARE(rig.store->draft(), std::optional<std::string>("New text"));  // the review stays
        QVERIFY(library.failure().has_value());
        QVERIFY(rig.store->status() != std::optional<std::string>("Replaced. The old text was saved as a version first."));
        locked.lift();
        QCOMPARE(rig.fileText("Talk.txt"), std::string("Old text"));
    }

    void stopAndDiscardMidStreamCloseTheRequest() {
        for (const bool stop : {true, false}) {
            PaneRig rig;
            rig.holdAnswers();
            rig.open();
            rig.openLibrary({{"Talk.txt", "Old"}}, "Talk.txt");
            Review r(rig);
            QVERIFY(rig.piece("Half a"));
            const int closedBefore = rig.server.closed;
            QTest::mouseClick(stop ? static_cast<QWidget*>(r.view->stopButton()) : r.view->discardButton(), Qt::LeftButton);
            QVERIFY(rig.waitUntil([&] { return rig.server.closed > closedBefore; }));  // the server sees the close
            if (stop) {
                QCOMPARE(rig.store->draft(), std::optional<std::string>("Half a"));
                QCOMPARE(r.view->title()->text(), QStringLiteral("Draft"));
                // Stopped says so under the header, beside the partial draft.
                QVERIFY(r.view->statusText()->isVisible());
                QCOMPARE(r.view->statusText()->text(), QStringLiteral("Stopped."));
                QVERIFY(r.view->saveAsNewButton()->isEnabled());
            } else {
                QVERIFY(!rig.store->draft());
                QVERIFY(!rig.store->status());
            }
        }
    }

    void anAnswerWithoutItsEndMarkerEndsLikeAnyOther() {
        PaneRig rig;
        rig.holdAnswers();
        rig.open();
        rig.openLibrary({{"Talk.txt", "Old"}}, "Talk.txt");
        Review r(rig);
        QVERIFY(rig.piece("Half a draft"));
        rig.held->write("0\r\n\r\n");  // the body ends without the end marker
        rig.held->flush();
        QVERIFY(rig.settled());
        QCOMPARE(rig.store->draft(), std::optional<std::string>("Half a draft"));
        QCOMPARE(r.view->title()->text(), QStringLiteral("Draft"));
        QVERIFY(!rig.store->status());
        QVERIFY(!r.view->statusText()->isVisible());
        QVERIFY(r.view->saveAsNewButton()->isEnabled());
    }

    void textsShowAsTypedAndTheDraftTabKeepsNoBreakSpaces() {
        PaneRig rig;
        rig.holdAnswers();
        rig.open();
        rig.openLibrary({}, "");
        Review r(rig);
        QVERIFY(rig.piece("R&D <b>\nA\u00A0B"));
        rig.end();
        QVERIFY(rig.settled());
        QCOMPARE(r.view->diff()->lines()[0].text(), std::string("R&D <b>"));
        QCOMPARE(r.view->summaryText()->text(), QString::fromUtf8("+2 \u22120"));
        QVERIFY(!r.view->appendButton()->isVisible());  // no script: offered only as a new one
        QVERIFY(!r.view->replaceButton()->isVisible());
        r.view->setTab(DraftReviewView::Tab::draft);
        DraftEditor* editor = r.view->editor();
        QCOMPARE(editor->text(), std::string("R&D <b>\nA\u00A0B"));
        editor->moveCursor(QTextCursor::End);
        QTest::keyClicks(editor, "!");
        QCOMPARE(rig.store->draft(), std::optional<std::string>("R&D <b>\nA\u00A0B!"));
        QCOMPARE(editor->text(), std::string("R&D <b>\nA\u00A0B!"));
        // Return outside the editor is Save as New Script's.
        r.view->diff()->setFocus();
        r.view->setTab(DraftReviewView::Tab::diff);
        QTest::keyClick(r.view->diff(), Qt::Key_Return);
        QVERIFY(!rig.store->draft());
        QVERIFY(rig.library->selection());
        QCOMPARE(rig.fileText(*rig.library->selection()), std::string("R&D <b>\nA\u00A0B!"));
    }

    void screenshotsOfEachState() {
        PaneRig rig;
        rig.holdAnswers();
        rig.open();
        rig.openLibrary({{"Talk.txt", "Welcome to the show.\nToday we talk about bread.\nThanks for watching."}}, "Talk.txt");
        for (const QSize size : {QSize(340, 420), QSize(600, 420)}) {
            Review r(rig, size);
            QVERIFY(rig.piece("Welcome to the show.\nToday we bake sourdough bread."));
            const QString width = QString::number(size.width());
            captureLightAndDark(r.host->window, "ai", "review-streaming-" + width);
            // Nothing is cut off: at 340 the counts and the tabs take a second line.
            QCOMPARE(r.view->headerWrapped(), size.width() < 400);
            for (QWidget* w : std::initializer_list<QWidget*>{r.view->title(), r.view->stopButton(), r.view->tabs(), r.view->summaryText(),
                                                               r.view->discardButton(), r.view->appendButton(),
                                                               r.view->replaceButton(), r.view->saveAsNewButton()}) {
                QVERIFY2(w->width() >= w->sizeHint().width(), qPrintable(w->metaObject()->className() + width));
                QVERIFY(w->mapTo(&r.host->window, QPoint(w->width(), 0)).x() <= size.width());
            }
            QVERIFY(rig.piece("\nThanks for watching."));
            rig.end();
            QVERIFY(rig.settled());
            const auto shots = captureLightAndDark(r.host->window, "ai", "review-diff-" + width);
            // The added line on its green tint, the unchanged one on the plain background.
            DiffView* diff = r.view->diff();
            int added = -1, context = -1;
            for (int i = 0; i < int(diff->lines().size()); ++i) {
                if (diff->lines()[std::size_t(i)].change == LineChange::added) added = i;
                if (diff->lines()[std::size_t(i)].change == LineChange::context && context < 0) context = i;
            }
            QVERIFY(added >= 0 && context >= 0);
            const auto at = [&](const QImage& image, int row) {
                const QRect rect = diff->rowRect(row).translated(diff->viewport()->mapTo(&r.host->window, QPoint()));
                return colourAt(image, {rect.right() - 3, rect.center().y()});
            };
            for (const auto& [image, scheme] : {std::pair{shots.light, AppAppearanceScheme::light},
                                                std::pair{shots.dark, AppAppearanceScheme::dark}}) {
                QVERIFY(sameColour(at(image, added), over(AppPalette::colour(AppPalette::green.rgb, 0.12), at(image, context)), 3));
            }
            r.view->setTab(DraftReviewView::Tab::draft);
            // The thumb has slid under Draft.
            QTRY_COMPARE(r.view->tabs()->thumb(), 1.0);
            captureLightAndDark(r.host->window, "ai", "review-draft-" + width);
        }
    }
};

QUILLARO_WIDGET_TEST_MAIN(DraftReviewViewTests)
#include "DraftReviewViewTests.moc"
