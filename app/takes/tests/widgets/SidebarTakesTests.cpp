// The takes list over the real library store and tagged take files: what it shows for a script, a
// folder or nothing, how it numbers and names takes, and what a row's menu, rename, Trash, double
// click and the phone side do.

#include <QClipboard>
#include <QMenu>
#include <QTest>
#include <QTextDocumentFragment>

#include "quillaro/kit/InlineTextField.h"
#include "quillaro/kit/KitButton.h"
#include "quillaro/kit/KitLabel.h"
#include "quillaro/kit/testing/FakeFileManager.h"
#include "quillaro/kit/testing/WidgetTest.h"
#include "quillaro/library/PhoneTakeMark.h"
#include "quillaro/library/RecordingChapter.h"
#include "quillaro/takes/PhoneCopyIndicator.h"
#include "quillaro/takes/PhoneTakeCopies.h"
#include "quillaro/takes/TakeChaptersButton.h"
#include "quillaro/takes/TakeCopyRing.h"
#include "quillaro/takes/TakeThumbnail.h"
#include "support/TakesListRig.h"

using namespace quillaro;
using namespace quillaro::test;

namespace {

using Titles = std::vector<std::string>;

const char* const talk = "Talk.txt";

// Separators are written as a dash, so comparing the list checks where the menu is divided as well
// as the order of its items.
QStringList menuTexts(QMenu& menu) {
    QStringList texts;
    for (QAction* action : menu.actions()) texts << (action->isSeparator() ? QStringLiteral("—") : action->text());
    return texts;
}

// Finds an action by its exact text and gives null when there is none. Tests use that null to show
// that an item is absent; those that trigger the result count on the item being there.
QAction* item(QMenu& menu, const QString& text) {
    for (QAction* action : menu.actions()) {
        if (action->text() == text) return action;
    }
    return nullptr;
}

// Gives a tooltip as the reader sees it, with tags removed and escaped characters turned back.
QString plain(const QString& tip) { return QTextDocumentFragment::fromHtml(tip).toPlainText(); }

}  // namespace

class SidebarTakesTests : public QObject {
    Q_OBJECT
private slots:
    void aFolderOrNoSelectionShowsNothingAndAScriptWithoutTakesSaysSo() {
        TakesListRig rig;
        rig.f.add(talk);
        // The slash at the end makes this a folder, which is selected below without it.
        rig.f.add("Talks/");
        SidebarTakes& list = rig.open(std::nullopt);
        rig.f.store->setSelection(std::nullopt);
        QVERIFY(!list.showsScript());
        rig.f.store->setSelection("Talks");
        QVERIFY(!list.showsScript());
        rig.f.store->setSelection(std::string(talk));
        QVERIFY(list.showsScript());
        QVERIFY(list.emptyState()->isVisible());
        QVERIFY(!list.copies()->isVisible());
        const auto labels = list.emptyState()->findChildren<KitLabel*>();
        // The count is checked before the labels are read by index, so a missing one fails here
        // and is not read past the end.
        QCOMPARE(labels.size(), 2);
        QCOMPARE(labels[0]->text(), QStringLiteral("No takes yet."));
        QCOMPARE(labels[1]->text(), QStringLiteral("Press Record when you\u2019re ready."));
    }

    void takesAreNumberedFromTheOldestAndNamedByChapterOrByTheirOwnName() {
        TakesListRig rig;
        rig.f.add(talk);
        rig.f.add("Other.txt");
        rig.add(talk, "Talk 2026-03-03 at 14.00.00.mov", 60);
        const fs::path middle = rig.add(talk, "Talk 2026-03-03 at 14.10.00.mov", 50);
        rig.add(talk, "Talk 2026-03-03 at 14.20.00.mov", 40);
        // This take belongs to another script. It must neither appear in this list nor shift its
        // numbers, and at the end it is Take 1 of its own script.
        rig.add("Other.txt", "Other 2026-03-03 at 14.30.00.mov", 30);
        SidebarTakes& list = rig.open(std::string(talk));
        rig.rescan();
        // Rows run from newest to oldest while numbers run from the oldest up, so the take 60
        // minutes old is Take 1 at the bottom and the one 40 minutes old is Take 3 at the top.
        QCOMPARE(rig.titles(), (Titles{"Take 3", "Take 2", "Take 1"}));
        QVERIFY(!list.emptyState()->isVisible());
        QCOMPARE(rig.row(0).subtitleLabel()->text(), QStringLiteral("40 minutes ago"));
        QCOMPARE(plain(rig.row(1).toolTip()), QStringLiteral("Double-click to open Talk 2026-03-03 at 14.10.00.mov"));

        // Trashing the middle one renumbers the one after it.
        TakeRow* newest = &rig.row(0);
        rig.row(1).moveToTrash();
        QVERIFY(rig.showsTitles({"Take 2", "Take 1"}));
        QCOMPARE(&rig.row(0), newest);  // the same row, renumbered
        QVERIFY(SidebarFixture::inTrash(middle));

        rig.add(talk, "Talk \u00B7 Intro 2026-03-03 at 14.40.00.mov", 20, {.chapter = "Intro"});
        rig.add(talk, "Interview final.mov", 10, {.chapter = "Intro"});
        rig.add(talk, "Talk 2026-03-03 at 14.50.00 v2.mov", 5);
        rig.rescan();
        // Three kinds of name meet here. A file named in the recorder's pattern shows a number,
        // with its chapter in front if it has one. The v2 file departs from the pattern and shows
        // its own name without the extension. So does the interview, although it is tagged with a
        // chapter.
        QCOMPARE(rig.titles(), (Titles{"Talk 2026-03-03 at 14.50.00 v2", "Interview final", "Intro \u00B7 Take 3",
                                       "Take 2", "Take 1"}));
        rig.f.store->setSelection(std::string("Other.txt"));
        QCOMPARE(rig.titles(), (Titles{"Take 1"}));
    }

    void aNameThatLooksLikeMarkupOrAMnemonicIsShownAsWritten() {
        TakesListRig rig;
        rig.f.add(talk);
        // The ampersand would be a shortcut mark in a Qt label or menu, and the opening tag would
        // pass for markup, so this one name tries both.
        rig.add(talk, "Q&A <i>live.mov", 60);
        rig.open(std::string(talk));
        rig.rescan();
        QCOMPARE(rig.titles(), (Titles{"Q&A <i>live"}));
        QCOMPARE(rig.row(0).titleLabel()->text(), QStringLiteral("Q&A <i>live"));
        // Tooltips that look like markup are rich text to Qt: these are escaped to read as written.
        QCOMPARE(plain(rig.row(0).toolTip()), QStringLiteral("Double-click to open Q&A <i>live.mov"));
        QCOMPARE(plain(rig.row(0).moreButton()->toolTip()), QStringLiteral("More actions for Q&A <i>live"));
    }

    void renamingInPlaceCommitsOnReturnAndLeavesTheFileOnEscape() {
        TakesListRig rig;
        rig.f.add(talk);
        rig.add(talk, "Talk 2026-03-03 at 14.00.00.mov", 60);
        rig.add(talk, "Talk 2026-03-03 at 14.10.00.mov", 50);
        rig.add(talk, "Talk 2026-03-03 at 14.20.00.mov", 40, {.marks = {{"Intro", 0}, {"Demo", 60}}});
        // A companion file that has to be renamed together with its take, or the take would lose
        // its cut-out.
        writeBytes(rig.takes() / "Talk 2026-03-03 at 14.20.00 cut-out.mov");
        rig.open(std::string(talk));
        rig.rescan();
        QCOMPARE(rig.titles(), (Titles{"Take 3", "Take 2", "Take 1"}));

        // From the menu: the field starts with the shown title, and Return keeps it as the name.
        QMenu* menu = rig.row(0).menu(nullptr);
        item(*menu, QStringLiteral("Rename\u2026"))->trigger();
        delete menu;
        InlineTextField* field = rig.row(0).renameField();
        QVERIFY(field);
        // The field starts with the title on show, not with the file's name. Pressing Return
        // without typing therefore turns the number into a real name, Take 3.mov.
        QCOMPARE(field->text(), QStringLiteral("Take 3"));
        QVERIFY(!rig.row(0).moreButton()->isVisible());
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY(rig.showsTitles({"Take 3", "Take 2", "Take 1"}));
        QVERIFY(fs::exists(rig.takes() / "Take 3.mov"));
        QVERIFY(fs::exists(rig.takes() / "Take 3 cut-out.mov"));  // the companion followed
        QVERIFY(!rig.row(0).renaming());
        // The age is still 40 minutes, so renaming did not touch the file's date, and the cut-out
        // is found again under the new name.
        QCOMPARE(rig.row(0).subtitleLabel()->text(), QStringLiteral("40 minutes ago \u00B7 2 chapters \u00B7 Cut-out"));

        // Its name no longer follows the numbering.
        rig.add(talk, "Talk 2026-03-03 at 14.30.00.mov", 30);
        rig.rescan();
        // A renamed take still takes up its place in the count. By age the four are 1 to 4 from
        // the oldest; the third happens to be named Take 3, so the newest becomes Take 4 and not a
        // second Take 3.
        QCOMPARE(rig.titles(), (Titles{"Take 4", "Take 3", "Take 2", "Take 1"}));
        QVERIFY(fs::exists(rig.takes() / "Take 3.mov"));

        // Escape leaves the file alone.
        rig.row(1).beginRename();
        rig.row(1).renameField()->setText(QStringLiteral("Something else"));
        QTest::keyClick(rig.row(1).renameField(), Qt::Key_Escape);
        QVERIFY(!rig.row(1).renaming());
        QVERIFY(fs::exists(rig.takes() / "Take 3.mov"));

        // Another take's name gets a number; forbidden characters alone change nothing.
        rig.row(2).beginRename();
        // Take 3.mov is already there, so this take, the second oldest, ends up as Take 3 2 and
        // the existing file is not overwritten.
        rig.row(2).renameField()->setText(QStringLiteral("Take 3"));
        QTest::keyClick(rig.row(2).renameField(), Qt::Key_Return);
        QVERIFY(rig.showsTitles({"Take 4", "Take 3", "Take 3 2", "Take 1"}));
        rig.row(3).beginRename();
        // Once the forbidden characters and spaces are taken out nothing is left to use as a name,
        // so the file keeps the one it had.
        rig.row(3).renameField()->setText(QStringLiteral(" / : * "));
        QTest::keyClick(rig.row(3).renameField(), Qt::Key_Return);
        QVERIFY(fs::exists(rig.takes() / "Talk 2026-03-03 at 14.00.00.mov"));
    }

    // Here the rename is committed by losing focus and not by a key, at the moment the list itself
    // is being destroyed.
    void aRenameLeftOpenAsTheSidebarClosesIsKept() {
        TakesListRig rig;
        rig.f.add(talk);
        rig.add(talk, "Talk 2026-03-03 at 14.00.00.mov", 60);
        rig.open(std::string(talk));
        rig.rescan();
        rig.f.sidebar->activateWindow();
        // A field has real keyboard focus only in an active window. Without it, closing would take
        // no focus away and there would be no commit to look at.
        QVERIFY(QTest::qWaitForWindowActive(rig.f.sidebar.get()));
        rig.row(0).beginRename();
        rig.row(0).renameField()->setFocus();
        rig.row(0).renameField()->setText(QStringLiteral("Opening"));
        QVERIFY(rig.row(0).renameField()->hasFocus());

        // Closing takes the focus from the field, which commits; the rescan it asks for comes
        // after the list has gone.
        rig.f.sidebar.reset();
        QVERIFY(fs::exists(rig.takes() / "Opening.mov"));
        // Runs what was still queued when the list went. A late rescan must cope with the list's
        // absence and leave the renamed file alone.
        QApplication::processEvents();
        QVERIFY(fs::exists(rig.takes() / "Opening.mov"));
    }

    void theMenuOffersWhatTheTakeHasAndShowsExactlyThatFile() {
        PrivateBus bus;
        QVERIFY(bus.isRunning());
        FakeFileManager manager(bus);
        TakesListRig rig;
        rig.f.add(talk);
        // The dash, the spaces and the number sign are chosen for the address: an unescaped number
        // sign would start a fragment and cut the path short.
        rig.add(talk, "-Take #1 of Talk.mov", 60, {.marks = {{"Intro", 0}}});
        // The marks have fractions and one lies beyond an hour, for the timestamps checked below.
        // The originals are a folder of this name, found later under "iPhone originals".
        rig.add(talk, "Full take.mov", 50, {.marks = {{"Intro", 0.4}, {"Demo", 75.9}, {"Questions", 3723}},
                                                                    .originals = "Full take"});
        writeBytes(rig.takes() / "Full take cut-out.mov");
        rig.open(std::string(talk), FileReveal(bus.connect(QStringLiteral("takes"))));
        rig.rescan();
        QCOMPARE(rig.titles(), (Titles{"Full take", "-Take #1 of Talk"}));

        // One mark: copied from the menu, but no chapter button.
        TakeRow& one = rig.row(1);
        // One mark gives no button here, while the takes with two and three marks in this class do
        // have one. The menu still offers to copy a single mark.
        QVERIFY(!one.chaptersButton());
        // Made without a parent, the menu belongs to this pointer; the resets below delete the old
        // menu and take the new one.
        std::unique_ptr<QMenu> menu(one.menu(nullptr));
        QCOMPARE(menuTexts(*menu), (QStringList{"Open", "Show in File Manager", "Copy Chapters", "—", "Rename\u2026", "Move to Trash"}));
        item(*menu, QStringLiteral("Show in File Manager"))->trigger();
        // Each request is waited for by its number, so the entries can then be read by index
        // without running past the end.
        QVERIFY(waitUntil([&] { return manager.shown().size() == 1; }, 3000));
        // The expected address is built with QUrl and not with FileReveal::uris, so the app's own
        // encoding is checked against something independent. The next check then spells out the
        // escapes, %20 for a space and %23 for the number sign.
        QCOMPARE(manager.shown()[0], (QStringList{QString::fromUtf8(
                                         QUrl::fromLocalFile(QString::fromStdString((rig.takes() / "-Take #1 of Talk.mov").string())).toEncoded())}));
        QVERIFY(manager.shown()[0][0].endsWith(QStringLiteral("/-Take%20%231%20of%20Talk.mov")));

        // Three marks, a cut-out and kept originals: every item, and the button with the count.
        TakeRow& all = rig.row(0);
        QVERIFY(all.chaptersButton());
        QCOMPARE(all.chaptersButton()->label(), QStringLiteral("3"));
        QCOMPARE(all.chaptersButton()->toolTip(), QStringLiteral("Copy chapters: 3 chapters, as YouTube timestamps"));
        menu.reset(all.menu(nullptr));
        QCOMPARE(menuTexts(*menu), (QStringList{"Open", "Show in File Manager", "Show iPhone Originals in File Manager",
                                                "Show Cut-out in File Manager", "Copy Chapters", "—", "Rename\u2026",
                                                "Move to Trash"}));
        // The cut-out is asked for before the originals, the reverse of the menu's order, and the
        // manager's entries 1 and 2 follow the order of asking.
        item(*menu, QStringLiteral("Show Cut-out in File Manager"))->trigger();
        item(*menu, QStringLiteral("Show iPhone Originals in File Manager"))->trigger();
        QVERIFY(waitUntil([&] { return manager.shown().size() == 3; }, 3000));
        QCOMPARE(manager.shown()[1], FileReveal::uris({rig.takes() / "Full take cut-out.mov"}));
        QCOMPARE(manager.shown()[2], FileReveal::uris({rig.takes() / "iPhone originals" / "Full take"}));
        // A known text goes in first, so the comparison below cannot pass on something already on
        // the clipboard.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        item(*menu, QStringLiteral("Copy Chapters"))->trigger();
        // Fractions are dropped, not rounded: 0.4 is 0:00 and 75.9 is 1:15. 3723 seconds are 3600
        // + 2 × 60 + 3, so 1:02:03, with the hour appearing once it is needed.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("0:00 Intro\n1:15 Demo\n1:02:03 Questions"));

        // The menu reads the tags again as it opens: the cut-out gone, its item goes.
        fs::remove(rig.takes() / "Full take cut-out.mov");
        menu.reset(all.menu(nullptr));
        QVERIFY(!item(*menu, QStringLiteral("Show Cut-out in File Manager")));
        // The subtitle has dropped the cut-out too, so opening the menu refreshed the row as well
        // as the items.
        QCOMPARE(all.subtitleLabel()->text(), QStringLiteral("50 minutes ago \u00B7 3 chapters"));
    }

    void tagsChangedOnDiskShowAtTheRowsNextDrawingWithoutARescan() {
        TakesListRig rig;
        rig.f.add(talk);
        const fs::path take = rig.add(talk, "Talk 2026-03-03 at 14.00.00.mov", 60);
        rig.open(std::string(talk));
        rig.rescan();
        TakeRow& row = rig.row(0);
        QCOMPARE(rig.titles(), (Titles{"Take 1"}));
        QVERIFY(!row.chaptersButton());

        // The two overloads write different tags: a string names the chapter the take was recorded
        // for, and a list holds the marks inside it. Both are written after the rescan, so the row
        // still holds the old ones.
        RecordingChapter::tag(take, "Intro");
        RecordingChapter::tag(take, std::vector<ChapterMark>{{"Intro", 0}, {"Demo", 75.9}});
        // Drawing is what makes the row look at the file again. The title is then waited for,
        // because the new tags need not be shown by the time repaint() returns.
        row.repaint();
        QTRY_COMPARE(row.titleLabel()->text(), QStringLiteral("Intro \u00B7 Take 1"));
        QVERIFY(row.chaptersButton());
        QCOMPARE(&rig.row(0), &row);  // the same row, not a rescan's
    }

    // The timeline is moved by hand, so the limit can be tried from both sides, at 1.49 and 1.51
    // seconds, without real waiting.
    void theChapterButtonSaysCopiedFor1point5SecondsAfterTheFirstClick() {
        TakesListRig rig;
        rig.f.add(talk);
        rig.add(talk, "Take.mov", 60, {.marks = {{"Intro", 0}, {"Demo", 75.9}}});
        rig.open(std::string(talk));
        rig.rescan();
        TakeChaptersButton& button = *rig.row(0).chaptersButton();
        QTest::mouseClick(&button, Qt::LeftButton);
        QVERIFY(button.copied());
        QCOMPARE(button.label(), QStringLiteral("Copied"));
        QCOMPARE(button.toolTip(), QStringLiteral("Copied"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("0:00 Intro\n1:15 Demo"));
        rig.f.timeline->advanceSeconds(1.0);
        // The second click comes at 1.0 seconds. If it started the time afresh, the label would
        // stay until 2.5, but it is gone at 1.51, counted from the first click.
        QTest::mouseClick(&button, Qt::LeftButton);
        rig.f.timeline->advanceSeconds(0.49);
        QVERIFY(button.copied());
        rig.f.timeline->advanceSeconds(0.02);
        QVERIFY(!button.copied());
        QCOMPARE(button.label(), QStringLiteral("2"));
        // At 3.01 seconds the end of a period begun by the second click would have passed too;
        // nothing may have brought the label back.
        rig.f.timeline->advanceSeconds(1.5);
        QVERIFY(!button.copied());
    }

    void theMenuButtonComesWithThePointerAndGoesWithItOrWithARename() {
        TakesListRig rig;
        rig.f.add(talk);
        rig.add(talk, "Take.mov", 60);
        rig.open(std::string(talk));
        rig.rescan();
        TakeRow& row = rig.row(0);
        QVERIFY(!row.moreButton()->isVisible());
        QCOMPARE(row.cursor().shape(), Qt::PointingHandCursor);
        // The pointer's entry is sent by hand, as its leaving is below, so the result does not
        // depend on the real pointer.
        QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), row.mapToGlobal(QPointF(10, 10)));
        QApplication::sendEvent(&row, &enter);
        QVERIFY(row.hovering());
        QVERIFY(row.moreButton()->isVisible());
        QCOMPARE(plain(row.moreButton()->toolTip()), QStringLiteral("More actions for Take"));
        QVERIFY(waitUntil([&] { return row.hoverValue() == 1.0; }, 3000));
        // A rename takes the button away although the pointer is still over the row. Cancelling
        // brings it back with no new enter event, so the row must remember the hover in the
        // meantime.
        row.beginRename();
        QVERIFY(!row.moreButton()->isVisible());
        row.cancelRename();
        QVERIFY(row.moreButton()->isVisible());
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&row, &leave);
        QVERIFY(!row.hovering());
        // hovering() turns false at once, but the button goes later, as the hover fades, so its
        // disappearance is waited for.
        QVERIFY(waitUntil([&] { return !row.moreButton()->isVisible(); }, 3000));
    }

    void aDoubleClickOpensTheTakeUnlessItIsGone() {
        TakesListRig rig;
        rig.f.add(talk);
        const fs::path file = rig.add(talk, "A take #2.mov", 60);
        rig.open(std::string(talk));
        rig.rescan();
        // Collects the addresses that are opened, and has to exist before the first double click
        // for that one to be recorded.
        OpenedUrls opened;
        QTest::mouseDClick(&rig.row(0), Qt::LeftButton, {}, QPoint(100, 10));
        QCOMPARE(opened.urls, (std::vector<QUrl>{QUrl::fromLocalFile(QString::fromStdString(file.string()))}));
        // The file goes without a rescan, so its row is still there to be clicked. The row has to
        // look for the file itself, and the count stays at the one address from before.
        fs::remove(file);
        QTest::mouseDClick(&rig.row(0), Qt::LeftButton, {}, QPoint(100, 10));
        QCOMPARE(opened.urls.size(), std::size_t(1));
    }

    void aPhoneTakesPreviewShowsItsCopyAsThePhoneSideReportsIt() {
        TakesListRig rig;
        rig.f.add(talk);
        const Uuid previewed = *Uuid::parse("0F0E0D0C-0000-4000-8000-000000000002");
        const Uuid arriving = *Uuid::parse("0F0E0D0C-0000-4000-8000-000000000003");
        rig.add(talk, "Talk 2026-03-03 at 14.00.00.mov", 60, {.marks = {{"Intro", 0}, {"Demo", 60}}, .phoneTake = previewed});
        // Two files carry the same phone take, so one report must reach both rows. By age the rows
        // are 0 for the take without a phone mark, 1 for this copy and 2 for the preview.
        rig.add(talk, "Copy of the preview.mov", 50, {.phoneTake = previewed});
        rig.add(talk, "Mac take.mov", 40);
        SidebarTakes& list = rig.open(std::string(talk));
        rig.rescan();
        TakeRow& mac = rig.row(0);
        TakeRow& preview = rig.row(2);
        QCOMPARE(preview.subtitleLabel()->text(), QStringLiteral("Preview \u00B7 waiting for the full file from iPhone"));
        QVERIFY(!preview.copyRing()->indicator());
        QVERIFY(preview.chaptersButton());  // its marks still count

        TransferProgress progress(1000, 0, 0);
        // 420 of 1000 in one second is 42%. The remaining 580 at that speed need about 1.4
        // seconds, which the tooltip gives as 2s. The accessible name leaves the time out.
        progress.record(420, 1);
        rig.phone.setCopy(previewed, progress);
        QCOMPARE(preview.subtitleLabel()->text(), QStringLiteral("Preview \u00B7 copying the full file from iPhone \u00B7 42%"));
        QVERIFY(preview.copyRing()->indicator());
        QCOMPARE(preview.copyRing()->indicator()->toolTip(), QStringLiteral("Copying from iPhone \u00B7 42% \u00B7 about 2s left"));
        QCOMPARE(preview.copyRing()->indicator()->accessibleName(), QStringLiteral("Copying from iPhone \u00B7 42%"));
        QVERIFY(rig.row(1).copyRing()->indicator());  // the same take, the same copy
        QVERIFY(!mac.copyRing()->indicator());
        // This copy already shows in the rows, so it is not listed a second time above them.
        QVERIFY(!list.copies()->isVisible());

        // A copy of the script's take that has no preview row is listed above the rows.
        rig.phone.scripts[arriving] = "Talk";
        // With a total of 0 there is no percentage to work out, yet the copy still has to be
        // listed.
        rig.phone.setCopy(arriving, TransferProgress(0, 0, 0));
        QVERIFY(list.copies()->isVisible());
        QCOMPARE(list.copies()->shown().size(), std::size_t(1));
        QCOMPARE(list.copies()->shown()[0].first, arriving);
        rig.phone.scripts[arriving] = "Another script";
        // Changing the map alone tells nobody. The copy is reported again so that the list looks
        // up the script and finds that it is no longer this one.
        rig.phone.setCopy(arriving, TransferProgress(0, 0, 0));
        QVERIFY(!list.copies()->isVisible());

        // No value means that no copy is running. The ring loses its indicator and is hidden too,
        // so it takes up no room in the row.
        rig.phone.setCopy(previewed, std::nullopt);
        QVERIFY(!preview.copyRing()->indicator());
        QVERIFY(!preview.copyRing()->isVisible());
        rig.phone.failed.insert(previewed);
        // The failure was entered into a plain set, which sends no word of it. Reporting on the
        // other take makes the list look again, and the preview's row then finds its own failure.
        rig.phone.setCopy(arriving, std::nullopt);
        QCOMPARE(preview.subtitleLabel()->text(), QStringLiteral("Preview only \u00B7 the full file couldn\u2019t be finished"));
    }

    void aFinishedPhoneTakeLeavesItsPreviewOnceTheLedgerHasIt() {
        TakesListRig rig;
        rig.f.add(talk);
        const Uuid phoneTake = *Uuid::parse("0F0E0D0C-0000-4000-8000-000000000004");
        const fs::path file = rig.add(talk, "Talk 2026-03-03 at 14.00.00.mov", 60, {.phoneTake = phoneTake}, QSize(320, 180));
        rig.open(std::string(talk));
        rig.rescan();
        // The row is fetched anew at each try, so the wait also holds if the list replaces it
        // meanwhile. Both the size and the end of loading are asked for, since an old frame may
        // still be there while the new one is read.
        const auto thumbnailIs = [&](QSize size) {
            return waitUntil([&] { return !rig.row(0).thumbnail()->isLoading() && rig.row(0).thumbnail()->frame().size() == size; },
                             10000);
        };
        QVERIFY(thumbnailIs(QSize(132, 74)));
        const QString waiting = QStringLiteral("Preview \u00B7 waiting for the full file from iPhone");
        QCOMPARE(rig.row(0).subtitleLabel()->text(), waiting);

        // As the finisher goes: the full file takes the preview's name, and the list looks while
        // it still carries the preview's mark; the mark goes; then the ledger has the take.
        const fs::path full = rig.f.path() / "full.mov";
        QVERIFY(makeMovie(full, 640, 480));
        // The tags are written before the rename, so the file carries its script and phone mark
        // from the first moment it stands in the takes folder.
        tag(full, {.script = ScriptIdentity::identifier(rig.f.file(talk)), .phoneTake = phoneTake});
        fs::rename(full, file);
        rig.rescan();
        // The full file is in place but still bears the mark, so the row goes on calling it a
        // preview. The mark decides, not the size or content of the file.
        QCOMPARE(rig.row(0).subtitleLabel()->text(), waiting);
        PhoneTakeMark::clear(file);
        // No rescan follows the clearing of the mark; the report from the phone side has to be
        // enough to make the row read the file again.
        rig.phone.setCopy(phoneTake, std::nullopt);
        QVERIFY(!rig.row(0).subtitleLabel()->text().startsWith(QStringLiteral("Preview")));
        QVERIFY(!rig.row(0).copyRing()->isVisible());
        // 640 × 480 fitted into 132 by 84 gives 84 / 480 × 640 = 112. The preview's frame was 132
        // by 74, so this size shows that the picture was read again although the path did not
        // change.
        QVERIFY(thumbnailIs(QSize(112, 84)));
    }

    void withoutAPhoneSideAPreviewWaitsAndNothingIsCopied() {
        TakesListRig rig;
        rig.f.add(talk);
        rig.add(talk, "Preview.mov", 60, {.phoneTake = *Uuid::parse("0F0E0D0C-0000-4000-8000-000000000002")});
        rig.f.open(std::string(talk));
        // The list is built by hand to pass null for the phone side. The language and time zone
        // are fixed, so texts made from dates do not vary with the machine.
        auto* list = new SidebarTakes(*rig.f.store, nullptr, SidebarTakes::Services{FileReveal(), rig.f.timeline, rig.clock, "en_US", "Europe/Berlin"});
        rig.f.sidebar->setTakesList(list);
        // The rig's row() and rescan() work on the list it knows, so it has to be told about this
        // one before they are used.
        rig.list = list;
        rig.rescan();
        QCOMPARE(rig.row(0).subtitleLabel()->text(), QStringLiteral("Preview \u00B7 waiting for the full file from iPhone"));
        QVERIFY(!rig.row(0).copyRing()->indicator());
        QVERIFY(!list->copies()->isVisible());
    }
};

QUILLARO_WIDGET_TEST_MAIN(SidebarTakesTests)
#include "SidebarTakesTests.moc"
