// The comparison pane on a real library store: its counts and restore button for each kind of
// change, rows and counts following typing, an unreadable version, restoring and closing,
// another version replacing the list, long texts diffed while the window keeps answering and
// only the latest of quick changes shown, and the screenshots.

#include <QTest>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>

#include "VersionsRig.h"
#include "quillaro/editor/EditorTexts.h"
#include "quillaro/editor/RestoreConfirmation.h"
#include "quillaro/core/LineDiff.h"
#include "quillaro/editor/VersionDiffPane.h"
#include "quillaro/kit/DiffLinesView.h"
#include "quillaro/kit/KitLabel.h"
#include "quillaro/kit/PaneHeader.h"
#include "quillaro/kit/RevealBox.h"
#include "quillaro/kit/SmallButton.h"
#include "quillaro/kit/testing/Screenshots.h"
#include "quillaro/kit/testing/WidgetTest.h"
#include "quillaro/library/ScriptIdentity.h"

using namespace quillaro;
using namespace quillaro::test;

namespace {

// The window owns the pane: adding it to the layout gives it the window as parent, so the plain
// pointer is valid for as long as this struct lives. The store is only referred to and must
// outlive it, which is why the tests declare their rig first.
struct PaneWindow {
    QWidget window;
    VersionDiffPane* pane;
    // The selected version is dereferenced unchecked, so a test has to select one before it builds
    // this.
    PaneWindow(LibraryStore& store, QSize size = {340, 460}) : pane(new VersionDiffPane(store, *store.selectedVersion())) {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(pane);
        window.resize(size);
        window.show();
        // isVisible() is true only when the ancestors are visible too, so the visibility checks in
        // the tests mean something only in a shown window.
        [[maybe_unused]] const bool exposed = QTest::qWaitForWindowExposed(&window);
        QApplication::processEvents();
    }
};

// A long script whose every seventh line carries its own mark, so that two of them differ on
// many lines scattered over the whole text: a diff of seconds rather than of a frame.
std::string longScript(const std::string& mark, int lines = 60000) {
    std::string text;
    for (int i = 0; i < lines; ++i) {
        text += "line " + std::to_string(i) + " of the long script";
        if (i % 7 == 0) text += " " + mark + std::to_string(i % 1000);
        text += "\n";
    }
    return text;
}

// Waits for the diff under way and for any overtaken one still running, then lets their results in.
bool settled(const VersionDiffPane& pane) {
    // The pane may already be done while diffs it no longer wants are still running, so the order
    // matters: first the pane, then the thread pool, then the events that carry the results to the
    // main thread. The pane is asked again at the end in case one of those events changed its
    // state.
    const bool done = waitUntil([&] { return !pane.comparing(); }, 120000);
    QThreadPool::globalInstance()->waitForDone();
    QApplication::processEvents();
    return done && !pane.comparing();
}

// Keeps only the kind of each line, so a case can state its expected rows without repeating their
// text.
std::vector<LineChange> changes(const VersionDiffPane& pane) {
    std::vector<LineChange> out;
    for (const auto& line : pane.lines()) out.push_back(line.change);
    return out;
}

}  // namespace

class VersionDiffPaneTests : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this once, before the first test function.
    void initTestCase() { pinDates(); }

    void countsAndRestoreForEachKindOfChange() {
        using C = LineChange;
        struct Case {
            const char* name;
            std::string version;
            std::string now;
            bool compareCurrent;  // the compared version is the current one, the text unchanged
            // No value means the counts stay hidden, even where there are changed rows: the blank
            // lines case has two added rows and still shows no counts. The minus in the removed
            // count is U+2212, not a hyphen.
            std::optional<std::pair<QString, QString>> counts;
            std::vector<LineChange> rows;
        } cases[] = {
            {"the current version, unchanged", "a\nb", "a\nb", true, std::nullopt, {C::context, C::context}},
            {"an older version", "a\nb\nc", "a\nB\nc\nd", false, std::pair{QStringLiteral("+2"), QString::fromUtf8("\u22121")},
             {C::context, C::removed, C::added, C::context, C::added}},
            {"blank lines only", "a\nb", "a\n\n  \nb", false, std::nullopt, {C::context, C::added, C::added, C::context}},
            {"removals only", "a\nb\nc\nd", "a\nd", false, std::pair{QStringLiteral("+0"), QString::fromUtf8("\u22122")},
             {C::context, C::removed, C::removed, C::context}},
        };
        for (const auto& c : cases) {
            // A fresh rig for each case, so versions recorded for one cannot become the current
            // version of the next.
            VersionsRig rig;
            LibraryStore& store = rig.open("Talk.txt", c.version);
            const ScriptVersion compared = rig.version(c.version, "then");
            // A second version and the edited text leave the compared version behind as an older
            // one. For "a\nb\nc" against "a\nB\nc\nd", b goes, B and d come, which gives +2 and
            // one removed.
            if (!c.compareCurrent) {
                rig.version(c.now, "now");
                store.edit(c.now);
            }
            store.setSelectedVersion(compared);
            PaneWindow w(store);
            QVERIFY2(changes(*w.pane) == c.rows, c.name);
            QCOMPARE(w.pane->counts()->isVisible(), c.counts.has_value());
            if (c.counts) {
                QCOMPARE(w.pane->addedText()->text(), c.counts->first);
                QCOMPARE(w.pane->removedText()->text(), c.counts->second);
            }
            QCOMPARE(w.pane->restoreButton()->isVisible(), !c.compareCurrent);
            QVERIFY(w.pane->rows());
            QCOMPARE(int(w.pane->rows()->lines().size()), int(c.rows.size()));
        }
    }

    void rowsAndCountsFollowTypingAndTheCurrentMark() {
        VersionsRig rig;
        LibraryStore& store = rig.open("Talk.txt", "one\ntwo");
        // The version holds exactly the text of the open script and is the current one, so there
        // is nothing to count and nothing to restore at first.
        const ScriptVersion v = rig.version("one\ntwo", "start");
        store.setSelectedVersion(v);
        PaneWindow w(store);
        DiffLinesView* rows = w.pane->rows();
        QVERIFY(!w.pane->counts()->isVisible());
        QVERIFY(!w.pane->restoreButton()->isVisible());
        // The first entrance has to be over, or the later check that typing starts none could fail
        // because of this one.
        QVERIFY(waitUntil([&] { return !rows->entering(); }));

        store.edit("one\ntwo\nthree");
        QCOMPARE(w.pane->addedText()->text(), QStringLiteral("+1"));
        QVERIFY(w.pane->counts()->isVisible());
        QCOMPARE(rows->lines().size(), 3u);
        QCOMPARE(w.pane->rows(), rows);  // the same list, with no entrance of its own
        QVERIFY(!rows->entering());
        // Once the edit is saved the version is no longer current, and Restore… comes up.
        QVERIFY(!w.pane->restoreButton()->isVisible());
        // Nothing calls save here: letting the rig's time move on is enough to have the edit
        // saved.
        rig.advance(0.6);
        QVERIFY(!store.currentVersion());
        QVERIFY(w.pane->restoreButton()->isVisible());
    }

    void anUnreadableVersionSaysSoAndRestoringItOnlyCloses() {
        VersionsRig rig;
        LibraryStore& store = rig.open("Talk.txt", "one");
        const ScriptVersion v = rig.version("one", "gone");
        rig.version("two", "now");
        // Read while everything is still in place; it names the folder that holds this script's
        // versions. The version's file is removed before the selection, so the pane meets the
        // failure from the start.
        const auto identity = *ScriptIdentity::existing(rig.file("Talk.txt"));
        fs::remove(rig.scratch / ".versions" / identity / v.id);
        store.setSelectedVersion(v);
        QVERIFY(!store.selectedVersionText());
        PaneWindow w(store);
        QVERIFY(!w.pane->rows());
        QVERIFY(w.pane->unreadable()->isVisible());
        const auto* says = w.pane->unreadable()->findChild<KitLabel*>();
        QCOMPARE(says->text(), QStringLiteral("That version could not be read."));
        QVERIFY(!w.pane->counts()->isVisible());
        QVERIFY(w.pane->restoreButton()->isVisible());
        // Compared after the restore to show that not even a "Before restore" version was added:
        // the text, the list of versions and their order stay as they were.
        const std::string before = rig.labels();

        // Restoring takes two presses: the pane's button opens the confirmation, and the
        // confirmation's own button carries it out.
        w.pane->restoreButton()->click();
        w.pane->confirmation()->restoreButton()->click();
        QVERIFY(!store.selectedVersion());
        QCOMPARE(store.text(), std::string("two"));
        QCOMPARE(rig.labels(), before);
    }

    void restoringFromTheComparison() {
        VersionsRig rig;
        LibraryStore& store = rig.open("Talk.txt", "one");
        const ScriptVersion v = rig.version("one", "first");
        rig.version("two", "second");
        // Saved without recording a version, so "three" exists in no version and would be lost by
        // a restore that did not keep it first.
        store.edit("three");
        store.save();
        store.setSelectedVersion(v);
        PaneWindow w(store);

        // "Restore…" then Cancel: nothing changes, the button comes back.
        w.pane->restoreButton()->click();
        QVERIFY(w.pane->confirming());
        QVERIFY(!w.pane->restoreButton()->isVisible());
        QVERIFY(w.pane->confirmationBox()->isOpen());
        w.pane->confirmation()->cancelButton()->click();
        QVERIFY(!w.pane->confirming());
        QVERIFY(w.pane->restoreButton()->isVisible());
        QCOMPARE(rig.labels(), std::string("second\nfirst\n"));
        QCOMPARE(store.selectedVersion(), v);

        // "Restore…" then Restore, with no version current: the present text is kept first.
        w.pane->restoreButton()->click();
        w.pane->confirmation()->restoreButton()->click();
        // The labels run from newest to oldest, so the version kept from the present text stands
        // on top. Restoring adds no second "first"; the old version becomes the current one again.
        QCOMPARE(rig.labels(), std::string("Before restore\nsecond\nfirst\n"));
        QCOMPARE(rig.currentLabel(), std::string("first\n"));
        QCOMPARE(store.text(), std::string("one"));
        QCOMPARE(rig.fileText("Talk.txt"), std::string("one"));
        QVERIFY(!store.selectedVersion());
    }

    void anotherVersionReplacesTheListAndCloseClearsTheSelection() {
        VersionsRig rig;
        LibraryStore& store = rig.open("Talk.txt", "one");
        const ScriptVersion a = rig.version("one", "first");
        const ScriptVersion b = rig.version("one\ntwo\nthree", "second");
        store.edit("one\ntwo\nthree\nfour");
        store.setSelectedVersion(a);
        PaneWindow w(store);
        QCOMPARE(w.pane->labelText()->text(), QStringLiteral("first"));
        // Against "one" the three lines two, three and four are new; against the second version
        // only four is, with three unchanged rows above it.
        QCOMPARE(w.pane->addedText()->text(), QStringLiteral("+3"));
        // A QPointer turns null when its widget is deleted, which lets the test wait below for the
        // old list to be gone without touching freed memory.
        const QPointer<DiffLinesView> before = w.pane->rows();
        QVERIFY(waitUntil([&] { return !before->entering(); }));

        store.setSelectedVersion(b);
        QCOMPARE(w.pane->version(), b);
        QCOMPARE(w.pane->labelText()->text(), QStringLiteral("second"));
        QCOMPARE(w.pane->addedText()->text(), QStringLiteral("+1"));
        DiffLinesView* after = w.pane->rows();
        QVERIFY(after != before);
        QCOMPARE(after->lines().size(), 4u);
        // Has to be read straight after the selection, before the event loop has run long enough
        // to bring the list to its place at 1.
        QVERIFY(after->arrival() < 0.5);  // it comes in from below
        QVERIFY(waitUntil([&] { return after->shown(); }));  // and its rows play their entrance anew
        QVERIFY(waitUntil([&] { return after->arrival() == 1; }));
        QVERIFY(waitUntil([&] { return !before; }));

        // Renaming the compared version keeps the list.
        store.renameVersion(b, "renamed", "Talk.txt");
        // The pointer is compared, not the contents: a list rebuilt with equal rows would play its
        // entrance again.
        QCOMPARE(w.pane->labelText()->text(), QStringLiteral("renamed"));
        QCOMPARE(w.pane->rows(), after);

        w.pane->closeButton()->click();
        QVERIFY(!store.selectedVersion());
    }

    void aLongDiffLetsTheWindowAnswerAndThenShows() {
        VersionsRig rig;
        const std::string then = longScript("then");
        const std::string now = longScript("now");
        LibraryStore& store = rig.open("Talk.txt", "short");
        const ScriptVersion compared = rig.version(then, "long");
        const ScriptVersion small = rig.version("short", "small");
        // The window opens on a short comparison, so the long one is started by a selection in a
        // pane that is already on screen.
        store.setSelectedVersion(small);
        PaneWindow w(store);
        QVERIFY(!w.pane->comparing());  // short texts are compared at once

        store.edit(now);
        store.setSelectedVersion(compared);
        // The selection returns before the diff is done, and an event posted then is handled
        // while it still runs: the main thread is free meanwhile.
        QVERIFY(w.pane->comparing());
        QVERIFY(!w.pane->rows());
        QVERIFY(!w.pane->counts()->isVisible());
        QCOMPARE(w.pane->labelText()->text(), QStringLiteral("long"));
        // Empty until the timer fires, which tells "not answered yet" apart from "answered when
        // the diff was over". The timer can only fire once waitUntil runs the event loop, so the
        // value it stores is the pane's state at that moment.
        std::optional<bool> comparingWhenAnswered;
        QTimer::singleShot(0, [&] { comparingWhenAnswered = w.pane->comparing(); });
        QVERIFY(waitUntil([&] { return comparingWhenAnswered.has_value(); }, 120000));
        QVERIFY(*comparingWhenAnswered);

        QVERIFY(settled(*w.pane));
        // Worked out on the test's own thread as the reference; the pane's background result must
        // match it line for line.
        const auto expected = LineDiff::between(then, now);
        QVERIFY(w.pane->lines() == expected);
        QVERIFY(w.pane->rows());
        QVERIFY(w.pane->rows()->lines() == expected);
        QCOMPARE(w.pane->summary(), LineDiff::summary(expected));
        QVERIFY(w.pane->counts()->isVisible());
        QCOMPARE(w.pane->addedText()->text(), EditorTexts::addedCount(w.pane->summary()->added));
    }

    void quickChangesShowOnlyTheLatestDiff() {
        VersionsRig rig;
        const std::string a = longScript("a"), b = longScript("b"), c = longScript("c");
        const std::string edited = longScript("edited");
        const std::string shortText = "one\ntwo\nthree";
        LibraryStore& store = rig.open("Talk.txt", shortText);
        const ScriptVersion va = rig.version(a, "a");
        const ScriptVersion vb = rig.version(b, "b");
        const ScriptVersion vc = rig.version(c, "c");
        const ScriptVersion vs = rig.version("one\ntwo", "short");
        // Puts the short text back after the versions were recorded, so the diff against the short
        // version is two unchanged lines and one added.
        store.edit(shortText);
        store.setSelectedVersion(va);
        PaneWindow w(store);

        // Two long diffs overtaken by a short one, shown at once and kept once theirs come back.
        QVERIFY(w.pane->comparing());
        store.setSelectedVersion(vb);
        store.setSelectedVersion(vs);
        QVERIFY(!w.pane->comparing());
        const auto shortDiff = LineDiff::between("one\ntwo", shortText);
        QVERIFY(w.pane->lines() == shortDiff);
        // The pane is not comparing here, so the work lies in the wait for the thread pool: the
        // overtaken diffs of a and b finish and their results are delivered, and the rows must
        // still be the short ones.
        QVERIFY(settled(*w.pane));
        QVERIFY(w.pane->lines() == shortDiff);
        QVERIFY(w.pane->rows()->lines() == shortDiff);
        QCOMPARE(w.pane->labelText()->text(), QStringLiteral("short"));

        // Long diffs overtaken by another selection and then by typing: the last texts win.
        store.setSelectedVersion(va);
        store.setSelectedVersion(vc);
        store.edit(edited);
        QVERIFY(settled(*w.pane));
        // Neither version a nor the short text may show through: the selection settled on c and
        // the typing on the edited text, and the result has to pair exactly those two.
        const auto expected = LineDiff::between(c, edited);
        QCOMPARE(w.pane->version(), vc);
        QCOMPARE(w.pane->labelText()->text(), QStringLiteral("c"));
        QVERIFY(w.pane->lines() == expected);
        QVERIFY(w.pane->rows()->lines() == expected);
        QCOMPARE(w.pane->summary(), LineDiff::summary(expected));

        // A long diff still running when the comparison closes is dropped with it.
        store.setSelectedVersion(vb);
        QVERIFY(w.pane->comparing());
        w.pane->closeButton()->click();
        // The pane itself still exists in its window after closing, so a late result would have
        // somewhere to land; the wait and the events give it the chance before the rows are
        // checked.
        QThreadPool::globalInstance()->waitForDone();
        QApplication::processEvents();
        QVERIFY(w.pane->lines().empty());
        QVERIFY(!w.pane->rows());
    }

    void screenshot() {
        qputenv("QUILLARO_REDUCE_MOTION", "1");
        VersionsRig rig;
        LibraryStore& store = rig.open("Talk.txt", "x");
        const ScriptVersion v = rig.version(
            "# Opening\nGood evening, and welcome.\nTonight we look at the river.\n\nIt floods every spring.", "First draft");
        rig.version("# Opening\nGood evening, everyone.\nTonight we look at the river and its town.\n\nIt floods every spring.\nThe town has learnt to live with it.",
                    "Manual save");
        store.setSelectedVersion(v);
        PaneWindow w(store, {360, 420});
        // Captured only after the entrance, so the colours below are not sampled from rows that
        // are still moving in.
        QVERIFY(waitUntil([&] { return !w.pane->rows()->entering(); }));
        const Screenshots shots = captureLightAndDark(w.window, "editor", "comparison");
        for (const auto scheme : {AppAppearanceScheme::light, AppAppearanceScheme::dark}) {
            const QImage& image = scheme == AppAppearanceScheme::light ? shots.light : shots.dark;
            // geometry() is relative to the label's parent, while the image shows the whole
            // window, so the rectangle is moved by the parent's place in it.
            const QRect added = w.pane->addedText()->geometry().translated(w.pane->addedText()->parentWidget()->mapTo(&w.window, QPoint()));
            QVERIFY(pixelsLike(image, added, AppPalette::diffAddedText.resolved(scheme), 30) > 5);
            DiffLinesView* rows = w.pane->rows();
            // The loop ends with the last removed row, here "Tonight we look at the river."; -1
            // would mean that the diff has none.
            int removed = -1;
            for (std::size_t i = 0; i < rows->lines().size(); ++i) {
                if (rows->lines()[i].change == LineChange::removed) removed = int(i);
            }
            QVERIFY(removed >= 0);
            // The row's rectangle is counted from the list's viewport and needs the same move into
            // window coordinates. The colour is then taken near the row's right end, where the
            // background is expected rather than text.
            const QRect row = rows->rowRect(removed).translated(rows->viewport()->mapTo(&w.window, QPoint()));
            QVERIFY(sameColour(colourAt(image, {row.right() - 3, row.center().y()}),
                               AppPalette::diffRemovedBackground.resolved(scheme)));
        }
        // The variable belongs to the whole process, so it is taken away once the pictures are
        // done.
        qunsetenv("QUILLARO_REDUCE_MOTION");
    }
};

QUILLARO_WIDGET_TEST_MAIN(VersionDiffPaneTests)
#include "VersionDiffPaneTests.moc"
