// The history pane on a real library store: restoring (with and without "Before restore", and a
// failed one), the banner's 3 s on the manual timeline, renaming, deleting, the entries' clicks,
// double clicks and controls, Save, and the screenshots.

#include <QGuiApplication>
#include <QScrollArea>
#include <QStyleHints>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>

#include "VersionsRig.h"
#include "quillaro/editor/RestoreConfirmation.h"
#include "quillaro/editor/RestoredBanner.h"
#include "quillaro/editor/VersionHistoryPane.h"
#include "quillaro/editor/VersionTimeline.h"
#include "quillaro/kit/InlineTextField.h"
#include "quillaro/kit/KitPaint.h"
#include "quillaro/kit/PaneHeader.h"
#include "quillaro/kit/RevealBox.h"
#include "quillaro/kit/SmallButton.h"
#include "quillaro/kit/testing/Screenshots.h"
#include "quillaro/kit/testing/WidgetTest.h"
#include "quillaro/library/ScriptIdentity.h"

using namespace quillaro;
using namespace quillaro::test;

namespace {

// The pane in a window of its own, the size the editor gives it.
struct PaneWindow {
    // The pane is created without a parent; adding it to the window's layout reparents it, so the
    // window owns and deletes it and the struct needs no destructor. The tests declare the rig
    // before this struct, so the window and pane go before the store they refer to.
    QWidget window;
    VersionHistoryPane* pane;
    explicit PaneWindow(LibraryStore& store, QSize size = {300, 520}) : pane(new VersionHistoryPane(store)) {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(pane);
        window.resize(size);
        window.show();
        // Card rectangles and click points come from the laid-out timeline, so the window is
        // shown, waited for and its pending events handled before a test asks for any position.
        [[maybe_unused]] const bool exposed = QTest::qWaitForWindowExposed(&window);
        QApplication::processEvents();
    }
    VersionTimeline& timeline() const { return *pane->timeline(); }
    // A point on the card's title line, clear of its controls.
    QPoint onCard(const ScriptVersion& v) const { return timeline().cardRect(v.id).topLeft() + QPoint(60, 12); }
};

// Qt gives the interval in milliseconds while the rig's timeline counts seconds: 400 ms becomes
// 0.4.
double clickInterval() { return QGuiApplication::styleHints()->mouseDoubleClickInterval() / 1000.0; }

// A click on an entry, counted once the double-click interval has passed.
void click(VersionsRig& rig, PaneWindow& w, const ScriptVersion& v) {
    QTest::mouseClick(&w.timeline(), Qt::LeftButton, {}, w.onCard(v));
    // The extra 0.01 s carries the timeline just past the interval, 0.41 s for a 400 ms one.
    // Without the advance the click would still be pending and the selection unchanged.
    rig.advance(clickInterval() + 0.01);
}

// "Restore…" on the entry, then the confirmation's Restore.
void restoreThroughEntry(PaneWindow& w, const ScriptVersion& v) {
    // The entry must already be selected, since its action row is missing until then. By default a
    // failed QVERIFY here returns from this helper only: the failure is recorded, but the calling
    // test goes on to its next line.
    QVERIFY(w.timeline().restoreButton(v.id));
    w.timeline().restoreButton(v.id)->click();
    // Looked up after the click, because it is the click on "Restore…" that opens the
    // confirmation.
    QVERIFY(w.timeline().confirmation(v.id));
    w.timeline().confirmation(v.id)->restoreButton()->click();
}

}  // namespace

class VersionHistoryPaneTests : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { pinDates(); }

    // "Before restore" only when no entry is current; the restored entry current; the selection
    // cleared; the banner names it.
    void restoringAnEntry() {
        // Without the edit the script still reads "two", which "second" already holds, so nothing
        // needs keeping. With it the text is "three", which no version holds, and the restore has
        // to save it first.
        for (const bool editedSince : {false, true}) {
            VersionsRig rig;
            LibraryStore& store = rig.open("Talk.txt", "one");
            const ScriptVersion first = rig.version("one", "first");
            rig.version("two", "second");
            if (editedSince) store.edit("three");
            PaneWindow w(store);
            click(rig, w, first);
            // Proves that there is a selection to lose; otherwise the later check that the restore
            // cleared it would pass on nothing.
            QCOMPARE(store.selectedVersion(), first);

            restoreThroughEntry(w, first);

            // Labels are listed newest first, each ended by a line break, so an added "Before
            // restore" stands at the front.
            QCOMPARE(rig.labels(), std::string(editedSince ? "Before restore\nsecond\nfirst\n" : "second\nfirst\n"));
            QCOMPARE(rig.currentLabel(), std::string("first\n"));
            QCOMPARE(store.currentVersion(), first);
            QCOMPARE(store.text(), std::string("one"));
            QCOMPARE(rig.fileText("Talk.txt"), std::string("one"));
            QVERIFY(!store.selectedVersion());
            QCOMPARE(w.pane->restoredLabel(), std::optional<std::string>("first"));
            QCOMPARE(w.pane->banner()->text(), QString::fromUtf8("Restored \u201Cfirst\u201D"));
            if (editedSince) {
                // The newest entry must hold the replaced text itself, not merely carry the right
                // label.
                QCOMPARE(store.versions().read(store.history().front(), rig.file("Talk.txt")), std::optional<std::string>("three"));
            }
        }
    }

    // With the index read-only the present text cannot be kept first: nothing is replaced, the
    // reason is the store's failure, and no banner claims a restore.
    void aRestoreThatCannotKeepThePresentTextReplacesNothing() {
        VersionsRig rig;
        LibraryStore& store = rig.open("Talk.txt", "one");
        const ScriptVersion first = rig.version("one", "first");
        rig.version("two", "second");
        // Saving puts this text in the file but creates no version, so no entry is current. That
        // is the state in which a restore must first write a "Before restore" entry to the index.
        store.edit("unsaved work");
        store.save();
        QVERIFY(!store.currentVersion());
        PaneWindow w(store);
        click(rig, w, first);
        const std::string before = rig.labels();
        {
            // The lock lasts only for this block. Checking that it took hold keeps a lock that
            // failed to apply from being mistaken for a restore that ignored the error.
            Immutable locked(rig.index());
            QVERIFY(locked.applied());
            restoreThroughEntry(w, first);
        }
        QVERIFY(store.failure());
        QCOMPARE(store.text(), std::string("unsaved work"));
        QCOMPARE(rig.fileText("Talk.txt"), std::string("unsaved work"));
        QCOMPARE(rig.labels(), before);
        QCOMPARE(rig.currentLabel(), std::string());
        // The selection is cleared even though the restore failed; only the text, the file and the
        // entries stay as they were.
        QVERIFY(!store.selectedVersion());
        QVERIFY(!w.pane->restoredLabel());
    }

    void theBannerLastsThreeSecondsAfterItsOwnRestore() {
        struct Case {
            const char* name;
            const char* secondLabel;
            // Whether a banner is still up 3.01 s after the first restore, when the second is only
            // 1.01 s old. With different labels the second banner outlives the first one's time;
            // with equal labels it goes at that time.
            bool shownAfterFirstsTime;
        } cases[] = {{"different labels", "second", true}, {"equal labels", "first", false}};
        for (const auto& c : cases) {
            VersionsRig rig;
            LibraryStore& store = rig.open("Talk.txt", "one");
            const ScriptVersion first = rig.version("one", "first");
            const ScriptVersion second = rig.version("two", c.secondLabel);
            PaneWindow w(store);
            // Calls the pane directly, skipping selection and confirmation, so that only the
            // advances below move the timeline: restores at 0 s and 2 s, checks at 3.01 s and 5.01
            // s.
            w.pane->restore(first);
            QCOMPARE(w.pane->banner()->text(), QString::fromUtf8("Restored \u201Cfirst\u201D"));
            rig.advance(2);
            w.pane->restore(second);
            // The second restore's text at once.
            QCOMPARE(w.pane->restoredLabel(), std::optional<std::string>(c.secondLabel));
            rig.advance(1.01);
            QCOMPARE(w.pane->restoredLabel().has_value(), c.shownAfterFirstsTime);
            // Now 5.01 s, past the second restore's own three seconds, so the banner must be gone
            // in both cases.
            rig.advance(2);
            QVERIFY2(!w.pane->restoredLabel(), c.name);
        }
    }

    void renamingKeepsTheSelectionAndTrims() {
        VersionsRig rig;
        LibraryStore& store = rig.open("Talk.txt", "one");
        const ScriptVersion first = rig.version("one", "first");
        PaneWindow w(store);
        click(rig, w, first);

        // A double click opens the editor on the label and selects nothing.
        QTest::mouseDClick(&w.timeline(), Qt::LeftButton, {}, w.onCard(first));
        // Clicking a selected entry deselects it. Letting the interval run out here shows that
        // neither half of the double click was also counted as a single click, which would have
        // cleared the selection made above.
        rig.advance(clickInterval() + 0.01);
        QCOMPARE(store.selectedVersion(), first);
        InlineTextField* field = w.timeline().renameField(first.id);
        QVERIFY(field);
        QCOMPARE(field->text(), QStringLiteral("first"));
        // This entry is the current one and normally has a badge; the badge gives way while the
        // label is being edited and is back once the edit is committed.
        QVERIFY(w.timeline().badgeRect(first.id).isEmpty());
        // Only the outer spaces may go. The angle brackets and the ampersand must come through as
        // plain characters, both in the index and in the label the timeline draws.
        field->setText(QStringLiteral("  Final <b> & R&D  "));
        QTest::keyClick(field, Qt::Key_Return);

        QCOMPARE(rig.labels(), std::string("Final <b> & R&D\n"));
        // The entry keeps its id through a rename, so the selection survives and reports the new
        // label, while the local copy still carries the old one.
        QVERIFY(store.selectedVersion());
        QCOMPARE(store.selectedVersion()->label, std::string("Final <b> & R&D"));
        QVERIFY(!w.timeline().renameField(first.id));
        QVERIFY(!w.timeline().badgeRect(first.id).isEmpty());
        QCOMPARE(w.timeline().node(first.id)->label(), QStringLiteral("Final <b> & R&D"));

        // A blank text keeps the label; Escape keeps it as well.
        const ScriptVersion renamed = *store.selectedVersion();
        w.pane->rename(renamed, " \n\t ");
        QCOMPARE(rig.labels(), std::string("Final <b> & R&D\n"));
        QTest::mouseDClick(&w.timeline(), Qt::LeftButton, {}, w.onCard(renamed));
        field = w.timeline().renameField(renamed.id);
        QVERIFY(field);
        field->setText(QStringLiteral("not this"));
        QTest::keyClick(field, Qt::Key_Escape);
        QCOMPARE(rig.labels(), std::string("Final <b> & R&D\n"));

        // An index that refuses the change: the error is the store's failure, the label stays.
        {
            Immutable locked(rig.index());
            QVERIFY(locked.applied());
            // The lock is released before the checks, yet the failure is still reported: it stays
            // until a later change succeeds, as the "Unlocked" rename then shows.
            w.pane->rename(renamed, "Locked out");
        }
        QVERIFY(store.failure());
        QCOMPARE(rig.labels(), std::string("Final <b> & R&D\n"));
        w.pane->rename(renamed, "Unlocked");
        QVERIFY(!store.failure());
        QCOMPARE(rig.labels(), std::string("Unlocked\n"));
    }

    void deletingTheSelectedTheCurrentAndTheOldestEntry() {
        VersionsRig rig;
        LibraryStore& store = rig.open("Talk.txt", "one");
        const ScriptVersion a = rig.version("one", "a");
        const ScriptVersion b = rig.version("two", "b");
        const ScriptVersion c = rig.version("three", "c");
        const ScriptVersion d = rig.version("four", "d");
        PaneWindow w(store);
        // Entries run from newest to oldest, d, c, b, a, so the last node is the first version
        // made.
        QVERIFY(w.timeline().node(a.id)->isLast);

        // The selected entry: the comparison's selection goes with it.
        click(rig, w, b);
        // The trash button acts at once, with no confirmation and no advance of the timeline.
        w.timeline().trashButton(b.id)->click();
        QVERIFY(!store.selectedVersion());
        QCOMPARE(rig.labels(), std::string("d\nc\na\n"));

        // The current entry: no entry is marked current any more.
        QCOMPARE(rig.currentLabel(), std::string("d\n"));
        click(rig, w, d);
        // isHidden() asks about the button itself. isVisible() would also be false whenever a
        // parent was closed or not yet shown, and so would not prove that the button was withheld.
        QVERIFY(w.timeline().restoreButton(d.id)->isHidden());  // the current one offers no restore
        w.timeline().trashButton(d.id)->click();
        QCOMPARE(rig.currentLabel(), std::string());
        // The script still reads "four", but the version that held this text is gone and no older
        // entry takes over as current.
        QVERIFY(!store.currentVersion());
        for (const VersionNode* node : w.timeline().nodes()) QVERIFY(!node->isCurrent);

        // The oldest entry: the next one becomes the last, and its rail line goes.
        click(rig, w, a);
        w.timeline().trashButton(a.id)->click();
        QCOMPARE(rig.labels(), std::string("c\n"));
        QCOMPARE(int(w.timeline().nodes().size()), 1);
        QVERIFY(w.timeline().node(c.id)->isLast);
    }

    void anEntrysClicksAndControls() {
        VersionsRig rig;
        LibraryStore& store = rig.open("Talk.txt", "one");
        const ScriptVersion older = rig.version("one", "older");
        rig.version("two", "newer");
        PaneWindow w(store);
        VersionTimeline& t = w.timeline();

        // The label and the badge explain themselves.
        const auto tipAt = [&](QPoint at) {
            // Sends the tooltip event straight to the timeline, with the local and global
            // position, instead of waiting out Qt's hover delay. An empty result means that no
            // tooltip came up.
            QHelpEvent help(QEvent::ToolTip, at, t.mapToGlobal(at));
            QApplication::sendEvent(&t, &help);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };
        const std::string newest = store.history().front().id;
        QCOMPARE(tipAt(t.labelRect(older.id).center()), QStringLiteral("Double-click to rename this version"));
        QCOMPARE(tipAt(t.badgeRect(newest).center()), QStringLiteral("The script is this version as it stands"));

        // The pointer over a card only tints it.
        QTest::mouseMove(&t, w.onCard(older));
        QVERIFY(t.node(older.id)->hovering);
        // Hovering must not even create the action row; the lookup gives null until the entry has
        // been selected.
        QVERIFY(!t.actionRow(older.id));
        QTest::mouseMove(&t, QPoint(2, t.height() - 2));
        QVERIFY(!t.node(older.id)->hovering);

        // A click counts only once the double-click interval has passed.
        QTest::mouseClick(&t, Qt::LeftButton, {}, w.onCard(older));
        // 0.9 and then 0.2 of the interval: at 400 ms the checks fall at 0.36 s, still undecided,
        // and at 0.44 s, when the click has counted.
        rig.advance(clickInterval() * 0.9);
        QVERIFY(!store.selectedVersion());
        rig.advance(clickInterval() * 0.2);
        QCOMPARE(store.selectedVersion(), older);
        QVERIFY(t.actionRow(older.id)->isOpen());
        // The row reports itself open at once, but its reveal is animated, so the test waits for
        // full progress before expecting the buttons to be visible.
        QVERIFY(waitUntil([&] { return t.actionRow(older.id)->progress() == 1; }));
        QVERIFY(t.restoreButton(older.id)->isVisible());
        QVERIFY(t.trashButton(older.id)->isVisible());

        // "Restore…" opens the confirmation in its place; deselecting keeps the confirmation.
        t.restoreButton(older.id)->click();
        QVERIFY(!t.restoreButton(older.id)->isVisible());
        QVERIFY(t.confirmationBox(older.id)->isOpen());
        // A second click on the selected entry deselects it. The action row closes with the
        // selection, while the confirmation has a box of its own and stays open.
        click(rig, w, older);
        QVERIFY(!store.selectedVersion());
        QVERIFY(!t.actionRow(older.id)->isOpen());
        QVERIFY(t.confirmationBox(older.id)->isOpen());
        // Cancel closes it and changes nothing.
        t.confirmation(older.id)->cancelButton()->click();
        QVERIFY(!t.confirmationBox(older.id)->isOpen());
        QCOMPARE(rig.labels(), std::string("newer\nolder\n"));
        QCOMPARE(store.text(), std::string("two"));

        // Escape answers Cancel.
        click(rig, w, older);
        t.restoreButton(older.id)->click();
        // Escape is sent to the window, not to the Cancel button. Qt runs window shortcuts only in
        // the active window, so the test waits for activation and for a visible Cancel before
        // pressing the key.
        QApplication::setActiveWindow(&w.window);
        QVERIFY(waitUntil([&] { return QApplication::activeWindow() == &w.window; }));
        QVERIFY(waitUntil([&] { return t.confirmation(older.id)->cancelButton()->isVisible(); }));
        QTest::keyClick(&w.window, Qt::Key_Escape);
        QVERIFY(!t.confirmationBox(older.id)->isOpen());
        QVERIFY(!t.node(older.id)->confirming);
    }

    void savingAddsEntriesAtTheTop() {
        VersionsRig rig;
        LibraryStore& store = rig.open("Talk.txt", "Some words here");
        PaneWindow w(store);
        QVERIFY(w.pane->emptyState()->isVisible());
        QVERIFY(!w.pane->timeline()->isVisible());
        QVERIFY(w.pane->saveButton()->isEnabled());
        QCOMPARE(w.pane->saveButton()->shortcutHint(), QStringLiteral("Ctrl+S"));

        w.pane->saveButton()->click();
        // The new entry's dot grows in from nothing once it is shown.
        const std::string firstId = store.history().front().id;
        // Must be read straight after the save; any wait before it could let the dot grow past
        // half size.
        QVERIFY(w.timeline().dotScale(firstId) < 0.5);
        QVERIFY(waitUntil([&] { return w.timeline().dotScale(firstId) == 1; }));
        // The text has not changed, yet a manual save adds an entry every time. Both entries hold
        // the same words, and only the newer one is marked current.
        w.pane->saveButton()->click();
        QCOMPARE(rig.labels(), std::string("Manual save\nManual save\n"));
        QVERIFY(!w.pane->emptyState()->isVisible());
        const auto nodes = w.timeline().nodes();
        QCOMPARE(int(nodes.size()), 2);
        QCOMPARE(nodes[0]->version, store.history()[0]);
        QCOMPARE(nodes[0]->version.words, nodes[1]->version.words);
        QVERIFY(nodes[0]->isCurrent);
        QVERIFY(!nodes[1]->isCurrent);
        QVERIFY(nodes[1]->isLast);

        // A blank script gets no version.
        VersionsRig blank;
        PaneWindow empty(blank.open("Blank.txt", "  \n"));
        empty.pane->saveButton()->click();
        QCOMPARE(blank.labels(), std::string());
        QVERIFY(empty.pane->emptyState()->isVisible());
    }

    void screenshots() {
        // The variable applies to the whole process, so it is set before the first window is built
        // and removed again at the end of the test.
        qputenv("QUILLARO_REDUCE_MOTION", "1");
        {
            VersionsRig rig;
            PaneWindow w(rig.open("Talk.txt", "one"));
            const Screenshots shots = captureLightAndDark(w.window, "editor", "history-empty");
            QVERIFY(sameColour(colourAt(shots.light, {5, 200}), AppPalette::sidebar.resolved(AppAppearanceScheme::light)));
            QVERIFY(sameColour(colourAt(shots.dark, {5, 200}), AppPalette::sidebar.resolved(AppAppearanceScheme::dark)));
            // Counts ink-like pixels in the strip where the text is expected rather than comparing
            // glyphs, so small differences in font rendering do not matter.
            QVERIFY(pixelsLike(shots.light, QRect(12, 56, 200, 20), AppPalette::ink.resolved(AppAppearanceScheme::light)) > 20);
        }
        VersionsRig rig;
        LibraryStore& store = rig.open("Talk.txt", "one");
        const ScriptVersion first = rig.version("Once upon a time", "First draft");
        const ScriptVersion second = rig.version("Once upon a time, there was", "Before the assistant replaced it");
        // Leaves three kinds of entry for the picture: this one current with a filled dot, the
        // second selected with its confirmation open, and the first plain with a hollow dot.
        rig.version("Once upon a time, there was a script", "Manual save");
        PaneWindow w(store);
        click(rig, w, second);
        w.timeline().restoreButton(second.id)->click();
        QVERIFY(waitUntil([&] { return w.timeline().confirmationBox(second.id)->progress() == 1; }));
        QApplication::processEvents();
        const Screenshots entries = captureLightAndDark(w.window, "editor", "history-entries");
        for (const auto scheme : {AppAppearanceScheme::light, AppAppearanceScheme::dark}) {
            const QImage& image = scheme == AppAppearanceScheme::light ? entries.light : entries.dark;
            // The timeline reports card and dot positions in its own coordinates, while the image
            // covers the whole window, so each must be shifted by this offset.
            const QPoint offset = w.timeline().mapTo(&w.window, QPoint());
            // The selected card is tinted with the accent; the current entry's dot is filled.
            const QRect card = w.timeline().cardRect(second.id).translated(offset);
            // The expected colour is 12% accent laid over the sidebar colour: a channel of 100
            // over one of 200 gives 0.12 × 100 + 0.88 × 200 = 188. It is computed for each scheme.
            const QColor tint = over(KitPaint::faded(AppPalette::accent.resolved(scheme), 0.12), AppPalette::sidebar.resolved(scheme));
            // Sampled 6 pixels in from the card's top right corner, away from the edge, with a
            // small tolerance for rounding in the blend.
            QVERIFY(sameColour(colourAt(image, {card.right() - 6, card.top() + 6}), tint, 4));
            const QPoint dot = (w.timeline().dotCentre(store.history().front().id) + offset).toPoint();
            QVERIFY(sameColour(colourAt(image, dot), AppPalette::accent.resolved(scheme), 6));
            const QPoint hollow = (w.timeline().dotCentre(first.id) + offset).toPoint();
            QVERIFY(sameColour(colourAt(image, hollow), AppPalette::surface.resolved(scheme), 6));
        }

        w.timeline().confirmation(second.id)->restoreButton()->click();
        QVERIFY(waitUntil([&] { return w.pane->banner()->presence() == 1; }));
        const Screenshots banner = captureLightAndDark(w.window, "editor", "history-banner");
        const QRect capsule = w.pane->banner()->geometry();
        // QRect::bottom() is the last row inside the rectangle, one less than top plus height,
        // hence the extra 1. In a pane 520 high, a capsule at 470 with height 34 has bottom 503
        // and a gap of 16.
        QCOMPARE(w.pane->height() - capsule.bottom() - 1, RestoredBanner::bottomGap);
        // Doubling the left edge keeps the centring check in whole numbers. One pixel is allowed
        // for an odd remainder: a 151-wide capsule at 74 in a 300-wide pane gives 148 + 151 − 300
        // = −1.
        QVERIFY(std::abs(2 * capsule.left() + capsule.width() - w.pane->width()) <= 1);
        // Trims the capsule's edges and its first 30 pixels, so that the ink counted comes from
        // the inner part where the text stands.
        QVERIFY(pixelsLike(banner.dark, capsule.adjusted(30, 4, -10, -4), AppPalette::ink.resolved(AppAppearanceScheme::dark)) > 20);
        qunsetenv("QUILLARO_REDUCE_MOTION");
    }
};

QUILLARO_WIDGET_TEST_MAIN(VersionHistoryPaneTests)
#include "VersionHistoryPaneTests.moc"
