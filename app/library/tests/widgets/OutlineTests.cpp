// The sidebar's tree over the real store and a real library folder: search, keys, clicks,
// expansion, creating and renaming.

#include <QAccessible>
#include <QLineEdit>
#include <QMenu>
#include <QToolTip>

#include "quillaro/kit/InlineTextField.h"
#include "quillaro/kit/KitButton.h"
#include "quillaro/librarybrowser/SidebarSearchField.h"
#include "support/SidebarFixture.h"

using namespace quillaro;
using namespace quillaro::test;
using IDs = std::vector<std::string>;

namespace {

// Talks/ (Intro, Keynote/ (Opening, Q&A), Archive/ (empty)), Ideas/ (Draft), Notes
void addLibrary(SidebarFixture& f) {
    // The id ending in a slash makes a folder with nothing in it, which the outline shows as one
    // "(empty)" placeholder row once opened. With all folders open these six ids give ten rows, a
    // number the search test relies on.
    for (const char* id : {"Talks/Intro.txt", "Talks/Keynote/Opening.txt", "Talks/Keynote/Q&A.txt", "Talks/Archive/",
                           "Ideas/Draft.txt", "Notes.txt"}) {
        f.add(id);
    }
}

// Pops up the row menu of the item with this id and hands it back still open, so the caller can
// trigger an entry. The result of find() is dereferenced unchecked, so the id must be in the store
// at that moment.
QMenu* openMenu(SidebarFixture& f, const std::string& id) {
    const auto item = LibraryTree::find(id, f.store->items());
    return f.outline().popUpMenu(*item, f.outline().mapToGlobal(f.nameOf(id)));
}

// The pointer moving over the outline with no button held.
void pointAt(QWidget& w, QPoint at) {
    // NoButton is passed both as the button that changed and as the buttons held, which makes this
    // a plain hover and not a drag. sendEvent delivers synchronously, so the outline has handled
    // the move when the function returns.
    QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(w.mapToGlobal(at)), Qt::NoButton, Qt::NoButton, {});
    QApplication::sendEvent(&w, &move);
}

// Matches the entry by its exact text and stops at the first match. Triggering an action from code
// does not close its menu the way a click does, so the menu is closed by hand; otherwise it would
// stay the active popup.
void trigger(QMenu* menu, const QString& title) {
    for (QAction* action : menu->actions()) {
        if (action->text() == title) {
            action->trigger();
            menu->close();
            return;
        }
    }
    // QFAIL returns from this helper alone: the test is marked as failed, but the calling test
    // function goes on with its next statement.
    QFAIL(qPrintable("no menu entry " + title));
}

}  // namespace

// Qt Test runs each private slot as a test. The tests share no state, since each builds its own
// SidebarFixture, adds files, opens a script and then drives the outline by events or through the
// state object. Most outcomes are read back in three places: the store's selection, the expanded
// set and the rename field.
class OutlineTests : public QObject {
    Q_OBJECT
private slots:
    // Types each query into the real search field and compares the ids of the rows left visible,
    // in order. Matching ignores case, as "q&A" finding "Q&A" and "RAF" finding "Draft" show.
    void searchFiltersAndOpensTheFoldersOnTheWay() {
        SidebarFixture f;
        addLibrary(f);
        f.open("Notes.txt");
        struct Case {
            QString query;
            IDs rows;
        };
        const Case cases[] = {
            // Only spaces: the whole tree, every folder opened.
            {"  \t", {"Ideas", "Ideas/Draft.txt", "Talks", "Talks/Archive", "(empty)", "Talks/Keynote",
                      "Talks/Keynote/Opening.txt", "Talks/Keynote/Q&A.txt", "Talks/Intro.txt", "Notes.txt"}},
            // A folder's name: the folder with all it holds.
            {"keyn", {"Talks", "Talks/Keynote", "Talks/Keynote/Opening.txt", "Talks/Keynote/Q&A.txt"}},
            // Deep inside: only the chain of folders down to it.
            {"q&A", {"Talks", "Talks/Keynote", "Talks/Keynote/Q&A.txt"}},
            {"RAF", {"Ideas", "Ideas/Draft.txt"}},
            {"nothing like it", {}},
        };
        for (const auto& c : cases) {
            // Each case starts with no query and every folder collapsed, so a folder seen open
            // afterwards was opened by the search and not left over from the case before.
            f.state().setQuery({});
            // The ids are copied into a vector first because toggle() changes the expanded set,
            // and walking the set itself while it changes would invalidate the iterators.
            for (const auto& id : IDs(f.state().expanded().begin(), f.state().expanded().end())) f.state().toggle(id);
            // The text of the previous case is removed before typing, or the new keys would be
            // added to it.
            f.sidebar->search()->field()->clear();
            QTest::keyClicks(f.sidebar->search()->field(), c.query);
            QCOMPARE(f.visibleIDs(), c.rows);
            for (const auto& id : c.rows) QCOMPARE(f.outline().rowOpacity(id), 1.0);  // searching is not animated
        }
        // The store's tree never changes by searching; the clear button empties the search.
        QCOMPARE(f.store->items().size(), std::size_t(3));  // Ideas, Talks, Notes
        // The last query matched no row, yet the button shows: it depends on the field having text
        // and not on there being results.
        QVERIFY(f.sidebar->search()->clearButton()->isVisible());
        f.sidebar->search()->clearButton()->click();
        QCOMPARE(f.sidebar->search()->field()->text(), QString());
        QVERIFY(!f.sidebar->search()->clearButton()->isVisible());
        // Ten rows are the whole tree with the "(empty)" placeholder, so emptying the search
        // leaves every folder open, although all were collapsed before the last query was typed.
        QCOMPARE(f.outline().rows().size(), std::size_t(10));
    }

    // Sets a selection, sends one key to the scroll area and checks where the selection lands.
    // Within each level folders come before scripts, so Talks lists Archive and Keynote ahead of
    // Intro.
    void upAndDownWalkTheVisibleRows() {
        SidebarFixture f;
        addLibrary(f);
        f.open("Notes.txt");
        f.sidebar->scrollArea()->setFocus();
        struct Case {
            std::optional<std::string> from;
            Qt::Key key;
            std::optional<std::string> to;
        };
        // Talks open, Talks/Keynote closed: Ideas, Talks, Archive, (empty), Keynote, Intro, Notes.
        f.state().expand({"Talks", "Talks/Archive"});
        // Take the third case: Talks/Archive is the third row, its placeholder the fourth and
        // Talks/Keynote the fifth. One press of Down goes from the third to the fifth, because a
        // placeholder cannot be selected.
        const Case cases[] = {
            {"Ideas", Qt::Key_Down, "Talks"},
            {"Talks", Qt::Key_Down, "Talks/Archive"},
            {"Talks/Archive", Qt::Key_Down, "Talks/Keynote"},  // over the placeholder
            {"Talks/Intro.txt", Qt::Key_Up, "Talks/Keynote"},
            {"Notes.txt", Qt::Key_Down, "Notes.txt"},           // the last row stays
            {"Ideas", Qt::Key_Up, "Ideas"},                     // the first row stays
            {std::nullopt, Qt::Key_Up, "Ideas"},                // no selection: the first row
            {"Talks/Keynote/Opening.txt", Qt::Key_Down, "Ideas"},  // hidden: the first row
        };
        for (const auto& c : cases) {
            // The selection has to be set before the toggle that follows. Selecting a script
            // inside a closed folder opens that folder, so Keynote can be collapsed over its
            // selected script only afterwards.
            f.store->setSelection(c.from);
            if (c.from == "Talks/Keynote/Opening.txt") f.state().toggle("Talks/Keynote");  // collapsed again
            QTest::keyClick(f.sidebar->scrollArea(), c.key);
            QCOMPARE(f.store->selection(), c.to);
        }
        // The last case left "Ideas" selected, and Right leaves it selected: it does not step into
        // the folder.
        QTest::keyClick(f.sidebar->scrollArea(), Qt::Key_Right);
        QCOMPARE(f.store->selection(), std::optional<std::string>("Ideas"));
        // With nothing visible, a move clears the selection.
        f.state().setQuery("no such script");
        QTest::keyClick(f.sidebar->scrollArea(), Qt::Key_Down);
        QCOMPARE(f.store->selection(), std::nullopt);
    }

    // Covers the three gestures on a row: a click selects, the triangle opens or closes, and a
    // double click selects and starts a rename.
    void clicksSelectAndDoubleClicksRename() {
        SidebarFixture f;
        addLibrary(f);
        f.open("Notes.txt");
        f.click("Ideas");
        QCOMPARE(f.store->selection(), std::optional<std::string>("Ideas"));
        QVERIFY(!f.state().expanded().contains("Ideas"));  // a click selects, never toggles

        f.toggle("Talks");
        QVERIFY(f.state().expanded().contains("Talks"));
        QCOMPARE(f.store->selection(), std::optional<std::string>("Ideas"));  // the triangle does not select
        // Checked straight after the toggle, before the event loop has had time to finish the
        // fade. Talks itself was already on screen, so it keeps full opacity.
        QVERIFY(f.outline().rowOpacity("Talks/Intro.txt") < 1);  // the rows it opens fade in
        QCOMPARE(f.outline().rowOpacity("Talks"), 1.0);
        // The animation needs a running event loop to finish, so the test waits for the outline to
        // report that it is still before it reads the final opacity.
        QVERIFY(waitUntil([&] { return !f.outline().animating(); }));
        QCOMPARE(f.outline().rowOpacity("Talks/Intro.txt"), 1.0);
        f.toggle("Talks");
        QVERIFY(!f.state().expanded().contains("Talks"));

        f.doubleClick("Notes.txt");
        QCOMPARE(f.store->selection(), std::optional<std::string>("Notes.txt"));
        QCOMPARE(f.state().renamingID(), std::optional<std::string>("Notes.txt"));
        QVERIFY(f.outline().renameField());
        // The field offers the name without its ".txt" extension, although the id being renamed
        // carries it.
        QCOMPARE(f.outline().renameField()->text(), QStringLiteral("Notes"));
        // Both rectangles are in the outline's coordinates, so this shows that the field sits
        // inside the row it renames.
        QVERIFY(f.row("Notes.txt").contains(f.outline().renameField()->geometry()));
        QTest::keyClick(f.outline().renameField(), Qt::Key_Escape);
        QVERIFY(!f.outline().renameField());

        // A double click contains two single clicks. Ideas was closed before and is still closed
        // after, so neither of them toggled it.
        f.doubleClick("Ideas");  // a folder renames too, and stays as it was
        QCOMPARE(f.state().renamingID(), std::optional<std::string>("Ideas"));
        QVERIFY(!f.state().expanded().contains("Ideas"));
    }

    // Selecting an item opens the folders above it, but only at the moment the selection or the
    // tree changes. Between those moments the user may collapse them freely.
    void theSelectionOpensTheFoldersAboveIt() {
        SidebarFixture f;
        addLibrary(f);
        f.open("Talks/Keynote/Opening.txt");
        QVERIFY(f.state().expanded().contains("Talks"));  // on appearing
        QVERIFY(f.state().expanded().contains("Talks/Keynote"));
        f.toggle("Talks/Keynote");
        // Keynote is not above Talks/Intro.txt, so this new selection gives no reason to open it
        // again. Selecting Q&A, which lies inside Keynote, does.
        f.click("Talks/Intro.txt");
        QVERIFY(!f.state().expanded().contains("Talks/Keynote"));  // collapsed stays collapsed
        f.store->setSelection("Talks/Keynote/Q&A.txt");
        QVERIFY(f.state().expanded().contains("Talks/Keynote"));
        QVERIFY(f.row("Talks/Keynote/Q&A.txt").isValid());

        // Opened and closed again by hand, so Ideas is known to be collapsed when the script is
        // moved into it.
        f.toggle("Ideas");
        f.toggle("Ideas");
        f.store->setSelection("Notes.txt");
        // The tree changing: the selected script moved into a collapsed folder is shown again.
        f.store->move(*LibraryTree::find("Notes.txt", f.store->items()), std::string("Ideas"));
        // An id is the path within the library, so moving the script changes it from "Notes.txt"
        // to "Ideas/Notes.txt", and the selection follows to the new id.
        QCOMPARE(f.store->selection(), std::optional<std::string>("Ideas/Notes.txt"));
        QVERIFY(f.state().expanded().contains("Ideas"));
    }

    // Each way of creating an item must select it and open its name for editing at once. Escape
    // ends the rename but keeps the item, which is why its name is taken afterwards.
    void newItemsOpenInRenameMode() {
        SidebarFixture f;
        f.add("Talks/Intro.txt");
        f.open("Talks/Intro.txt");
        f.sidebar->newScriptButton()->click();
        // The new script lands at the top level even though the selected script is inside Talks.
        QCOMPARE(f.store->selection(), std::optional<std::string>("Untitled.txt"));
        QCOMPARE(f.state().renamingID(), std::optional<std::string>("Untitled.txt"));
        QCOMPARE(f.outline().renameField()->text(), QStringLiteral("Untitled"));
        QTest::keyClick(f.outline().renameField(), Qt::Key_Escape);
        f.sidebar->newScriptButton()->click();
        // "Untitled.txt" still exists from the first click, so the next free name is "Untitled
        // 2.txt".
        QCOMPARE(f.store->selection(), std::optional<std::string>("Untitled 2.txt"));
        QCOMPARE(f.outline().renameField()->text(), QStringLiteral("Untitled 2"));
        QTest::keyClick(f.outline().renameField(), Qt::Key_Escape);

        // A copy of the set, not a reference, so it can be compared with the set after the folder
        // has been created.
        const auto before = f.state().expanded();
        f.sidebar->newFolderButton()->click();
        QCOMPARE(f.store->selection(), std::optional<std::string>("New Folder"));
        QCOMPARE(f.outline().renameField()->text(), QStringLiteral("New Folder"));
        QCOMPARE(f.state().expanded(), before);  // the top level needs no opening
        QTest::keyClick(f.outline().renameField(), Qt::Key_Escape);

        // From the row menu, inside a collapsed folder: the folder opens on the new item.
        f.toggle("Talks");
        // Talks was open because the script opened at the start lies inside it, so the single
        // toggle above closed it.
        QVERIFY(!f.state().expanded().contains("Talks"));
        trigger(openMenu(f, "Talks"), "New Script Here");
        // No number is added here: "Untitled.txt" exists at the top level, but names have to
        // differ only within one folder.
        QCOMPARE(f.store->selection(), std::optional<std::string>("Talks/Untitled.txt"));
        QVERIFY(f.state().expanded().contains("Talks"));
        QCOMPARE(f.outline().renameField()->text(), QStringLiteral("Untitled"));
        QVERIFY(f.row("Talks/Untitled.txt").contains(f.outline().renameField()->geometry()));
    }

    // Renames while an edit is still waiting to be saved, then renames to an empty name, then
    // cancels. The first part guards the order of steps: the waiting text must reach the disk
    // along with the rename.
    void aCommitWritesTheEditFirstAndEscapeLeavesTheStoreAlone() {
        SidebarFixture f;
        f.add("Talks/Intro.txt", "Old words.");
        f.open("Talks/Intro.txt");
        f.store->edit("New words.");  // waiting for its 0.5 s
        f.doubleClick("Talks/Intro.txt");
        // This pointer is good only until the rename ends. After Return the outline no longer has
        // a field, so later steps ask renameField() again.
        QLineEdit* field = f.outline().renameField();
        field->selectAll();
        QTest::keyClicks(field, "Opening");
        // The draft name in the state follows the field key by key, before anything is committed.
        QCOMPARE(f.state().draftName(), std::string("Opening"));
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY(!f.outline().renameField());
        QCOMPARE(f.state().renamingID(), std::nullopt);
        QVERIFY(f.exists("Talks/Opening.txt"));
        // The file is read right after Return with no wait for the save delay, so finding the new
        // words shows that the commit itself wrote them.
        std::ifstream in(f.file("Talks/Opening.txt"));
        QCOMPARE(std::string(std::istreambuf_iterator<char>(in), {}), std::string("New words."));

        // A name with nothing left once cleaned: the library names the script "Untitled".
        f.doubleClick("Talks/Opening.txt");
        f.outline().renameField()->clear();
        QTest::keyClick(f.outline().renameField(), Qt::Key_Return);
        QVERIFY(!f.outline().renameField());
        QVERIFY(f.exists("Talks/Untitled.txt"));
        // An empty name is not reported as an error; the rename simply goes through with the
        // fallback name.
        QCOMPARE(f.store->failure(), std::nullopt);

        // Escape: nothing happens to the store.
        f.doubleClick("Talks/Untitled.txt");
        QTest::keyClicks(f.outline().renameField(), "Closing");
        QTest::keyClick(f.outline().renameField(), Qt::Key_Escape);
        QVERIFY(f.exists("Talks/Untitled.txt"));
        QCOMPARE(f.store->failure(), std::nullopt);
    }

    // Names are cleaned before they become a path. For example, "../x" loses its dots and slash
    // and gives "x", "a/b" gives "ab", and "intro" shows that a change of case alone is carried
    // out too.
    void typedNamesStayInsideTheirFolder() {
        struct Case {
            QString typed;
            std::string becomes;
        };
        // A name with nothing left once cleaned becomes "Untitled".
        const Case cases[] = {
            {"../x", "Talks/x.txt"}, {"a/b", "Talks/ab.txt"}, {"..", "Talks/Untitled.txt"},
            {".hidden", "Talks/hidden.txt"}, {"", "Talks/Untitled.txt"}, {"intro", "Talks/intro.txt"},
        };
        // Each case gets a new library, so the names made by one case, such as the two that become
        // "Untitled", cannot collide with another's.
        for (const auto& c : cases) {
            SidebarFixture f;
            f.add("Talks/Intro.txt");
            f.add("Talks/Other.txt");
            f.open("Talks/Intro.txt");
            f.doubleClick("Talks/Intro.txt");
            f.outline().renameField()->setText(c.typed);
            QTest::keyClick(f.outline().renameField(), Qt::Key_Return);
            QVERIFY2(f.exists(c.becomes), qPrintable(c.typed));
            // Looks at the disk itself, so the rename is known to have reached the file and not
            // just the tree in memory.
            QVERIFY2(fs::exists(f.file(c.becomes)), qPrintable(c.typed));
            QCOMPARE(f.store->failure(), std::nullopt);
            // Nothing left the folder: two scripts in it, none beside it.
            QCOMPARE(std::distance(fs::directory_iterator(f.root() / "Talks"), fs::directory_iterator()), 2L);
            // The one entry is the Talks folder. A name that had climbed out of it would add a
            // second entry here and leave one script too few inside.
            QCOMPARE(std::distance(fs::directory_iterator(f.root()), fs::directory_iterator()), 1L);
        }
    }

    // Only one rename field is open at a time. Starting the next rename must save the text typed
    // so far under the item it was typed for, and not under the item being started.
    void startingAnotherRenameCommitsTheOpenFieldForItsOwnItem() {
        SidebarFixture f;
        f.add("Alpha.txt");
        f.add("Beta.txt");
        f.add("Gamma.txt");
        f.open("Alpha.txt");
        f.doubleClick("Alpha.txt");
        f.outline().renameField()->setText("Alpha 2");
        // The field keeps the focus here, so only the rename's own start can save the text.
        f.state().startRename(*LibraryTree::find("Beta.txt", f.store->items()));
        QVERIFY(f.exists("Alpha 2.txt"));
        QVERIFY(f.exists("Beta.txt"));
        // Beta.txt keeps its name while its field opens with "Beta", so neither the file nor the
        // new field picked up the text typed for Alpha.
        QCOMPARE(f.state().renamingID(), std::optional<std::string>("Beta.txt"));
        QCOMPARE(f.outline().renameField()->text(), QStringLiteral("Beta"));

        // The row menu's Rename on another row, typed text and all.
        f.outline().renameField()->setText("Beta 2");
        // The same handover, started from the menu: "Beta 2" has to be saved before the field
        // moves on to Gamma.
        trigger(openMenu(f, "Gamma.txt"), "Rename");
        QVERIFY(f.exists("Beta 2.txt"));
        QVERIFY(f.exists("Gamma.txt"));
        QCOMPARE(f.outline().renameField()->text(), QStringLiteral("Gamma"));
        QTest::keyClick(f.outline().renameField(), Qt::Key_Return);
        QVERIFY(f.exists("Gamma.txt"));  // committed unchanged
        IDs names;
        // Comparing the whole list also catches a stray extra file or a rename applied to the
        // wrong script, which the single checks above could miss.
        for (const auto& item : f.store->items()) names.push_back(item.id);
        QCOMPARE(names, (IDs{"Alpha 2.txt", "Beta 2.txt", "Gamma.txt"}));
    }

    // Follows the pointer across rows. The tooltip depends on the row and on where in the row the
    // pointer is: over the actions button it names the button, elsewhere it describes the item.
    void thePointersRowOffersItsActions() {
        SidebarFixture f;
        addLibrary(f);
        f.open("Notes.txt");
        auto& outline = f.outline();
        pointAt(outline, f.nameOf("Notes.txt"));
        QCOMPARE(outline.hovered(), std::optional<std::string>("Notes.txt"));
        // actionsRect works out the button's place from the row's rectangle and stays in the same
        // coordinates, so its centre can be used directly for events sent to the outline.
        const QRect actions = LibraryRow::actionsRect(f.row("Notes.txt"));
        QHelpEvent help(QEvent::ToolTip, actions.center(), outline.mapToGlobal(actions.center()));
        QApplication::sendEvent(&outline, &help);
        QCOMPARE(QToolTip::text(), QStringLiteral("More actions for Notes"));
        QHelpEvent rowHelp(QEvent::ToolTip, f.nameOf("Ideas"), outline.mapToGlobal(f.nameOf("Ideas")));
        pointAt(outline, f.nameOf("Ideas"));
        QApplication::sendEvent(&outline, &rowHelp);
        QCOMPARE(QToolTip::text(),
                 QStringLiteral("Folder \u2014 Ideas. Drag scripts here to file them. Double-click to rename."));

        // The ellipsis opens the row's menu without selecting the row.
        pointAt(outline, f.nameOf("Notes.txt"));
        QTest::mouseClick(&outline, Qt::LeftButton, {}, actions.center());
        // The menu opens without blocking, so the click has already returned and the menu is found
        // as the active popup.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QCOMPARE(menu->actions().first()->text(), QStringLiteral("New Script Here"));
        menu->close();
        QCOMPARE(f.store->selection(), std::optional<std::string>("Notes.txt"));

        // While renaming, the row has no actions menu, even under the pointer.
        f.doubleClick("Ideas");
        // Pointing at the very spot where the button would be shows that the row counts as hovered
        // and still offers no button while its name is edited.
        pointAt(outline, LibraryRow::actionsRect(f.row("Ideas")).center());
        QCOMPARE(outline.hovered(), std::optional<std::string>("Ideas"));
        const auto look = LibraryRowLook::trailing(*LibraryTree::find("Ideas", f.store->items()),
                                                   outline.fields(outline.rows()[*outline.rowIndex("Ideas")]), true);
        QCOMPARE(look, LibraryRowLook::Trailing(LibraryRowLook::NoMarks{}));
        QTest::keyClick(outline.renameField(), Qt::Key_Escape);

        // With no real pointer in the test, the leave event is sent by hand. It must clear the
        // hovered row, or a row would keep its hover look after the pointer had gone.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&outline, &leave);
        QCOMPARE(outline.hovered(), std::nullopt);
    }

    // Expansion is remembered by id, and a folder's id is its path. Renaming Ideas to Thoughts
    // gives an id that the expanded set does not hold, so the folder shows as closed.
    void aRenamedFolderStartsCollapsed() {
        SidebarFixture f;
        addLibrary(f);
        f.open("Notes.txt");
        f.toggle("Ideas");
        f.doubleClick("Ideas");
        f.outline().renameField()->setText("Thoughts");
        QTest::keyClick(f.outline().renameField(), Qt::Key_Return);
        QVERIFY(f.exists("Thoughts/Draft.txt"));
        QVERIFY(!f.state().expanded().contains("Thoughts"));  // the set still holds the old id
        // The renamed folder also moves in the order: Ideas stood before Talks, Thoughts comes
        // after it.
        QCOMPARE(f.visibleIDs(), (IDs{"Talks", "Thoughts", "Notes.txt"}));
    }

    // Reads the outline through Qt's accessibility interface, the way a screen reader does, and
    // then acts through it to check that the store and the state follow.
    void screenReadersHearRowsAndTheirStates() {
        SidebarFixture f;
        addLibrary(f);
        f.open("Talks/Intro.txt");
        f.store->setSelection("Talks/Intro.txt");
        QAccessibleInterface* tree = QAccessible::queryAccessibleInterface(&f.outline());
        QVERIFY(tree);
        QCOMPARE(tree->role(), QAccessible::Tree);
        QCOMPARE(tree->childCount(), int(f.outline().rows().size()));
        // Children are numbered like the outline's rows, so a row index can be used as a child
        // index and indexOfChild gives it back.
        const int intro = int(*f.outline().rowIndex("Talks/Intro.txt"));
        QAccessibleInterface* row = tree->child(intro);
        QCOMPARE(row->text(QAccessible::Name), QStringLiteral("Intro"));
        QCOMPARE(row->text(QAccessible::Description), QStringLiteral("Script \u2014 Intro. Double-click to rename."));
        QVERIFY(row->state().selected);
        QCOMPARE(tree->indexOfChild(row), intro);

        QAccessibleInterface* talks = tree->child(int(*f.outline().rowIndex("Talks")));
        QVERIFY(!talks->state().selected);
        QVERIFY(talks->state().expanded);
        auto* actions = talks->actionInterface();
        QVERIFY(actions);
        // The description names what the action will do next. Talks is open here, so it says
        // "Collapse".
        QCOMPARE(actions->localizedActionDescription(QAccessibleActionInterface::toggleAction()),
                 QStringLiteral("Collapse Talks"));
        QCOMPARE(actions->localizedActionDescription(QAccessibleActionInterface::showMenuAction()),
                 QStringLiteral("More actions for Talks"));

        f.click("Talks/Archive");
        // The same interface object is asked again after the click, so it has to report the
        // current selection and not the one from when it was obtained.
        QVERIFY(!row->state().selected);
        QVERIFY(tree->child(int(*f.outline().rowIndex("Talks/Archive")))->state().selected);

        // Its actions do what the row's click, triangle and actions button do.
        row->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(f.store->selection(), std::optional<std::string>("Talks/Intro.txt"));
        actions->doAction(QAccessibleActionInterface::toggleAction());
        // Collapsing Talks hides the selected script, but the selection stays on it, as the last
        // selection check below confirms.
        QVERIFY(!f.state().expanded().contains("Talks"));
        QVERIFY(!talks->state().expanded);
        actions->doAction(QAccessibleActionInterface::showMenuAction());
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QCOMPARE(menu->actions().first()->text(), QStringLiteral("New Script Here"));
        menu->close();
        QCOMPARE(f.store->selection(), std::optional<std::string>("Talks/Intro.txt"));

        // These controls are read by their accessible names, which is what a screen reader
        // announces for them.
        const auto named = [](QWidget* w) { return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name); };
        QCOMPARE(named(f.sidebar->search()->field()), QStringLiteral("Search scripts"));
        QCOMPARE(named(f.sidebar->search()->clearButton()), QStringLiteral("Clear search"));
        QCOMPARE(named(f.sidebar->newScriptButton()), QStringLiteral("New Script"));
        QCOMPARE(named(f.sidebar->newFolderButton()), QStringLiteral("New Folder"));
    }
};

// The class uses Q_OBJECT inside a .cpp file, so its moc code has to be included after the class
// definition, as the next line does.
QUILLARO_WIDGET_TEST_MAIN(OutlineTests)
#include "OutlineTests.moc"
