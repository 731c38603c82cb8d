/*
 * Checks a menu bar built from a map of commands to actions and a function that returns the
 * current state. Ordinary commands without an action get no entry, while the chapter commands
 * exist anyway and are sent by slot name to the focused widget or one of its parents. Enabled and
 * checked marks are taken from the state on refresh. The last test puts the bar into the main
 * window and looks for ink where the titles are.
 */
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QVBoxLayout>

#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/testing/Screenshots.h"
#include "quillaro/kit/testing/WidgetTest.h"
#include "quillaro/shell/MainWindow.h"
#include "quillaro/shell/MenuBar.h"

using namespace quillaro;
using namespace quillaro::test;

namespace {

// A page that takes the chapter commands, as the script page does.
class ChapterPage : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    // Counters instead of flags, so that a command delivered twice would fail as well.
    int added = 0;
    int marked = 0;
public slots:
    // The menu finds this slot by its name, with no connection to the page, so renaming it would
    // cut the page off.
    void addChapter() { ++added; }
    void markAsChapter() { ++marked; }
};

QStringList menuTitles(const QMenuBar& bar) {
    QStringList titles;
    for (QAction* action : bar.actions()) titles << action->text();
    return titles;
}

}  // namespace

class MenuBarTests : public QObject {
    Q_OBJECT

private slots:
    void commandsWithoutAnActionAreLeftOut() {
        int made = 0;
        MenuBar bar({{MenuCommand::newScript, [&] { ++made; }}}, {});
        QCOMPARE(menuTitles(bar), (QStringList{"File", "Edit"}));
        QVERIFY(bar.action(MenuCommand::newScript));
        QVERIFY(!bar.action(MenuCommand::newFolder));
        QVERIFY(!bar.action(MenuCommand::textBigger));
        // No action was passed for this one; it is there because focus decides who receives it.
        QVERIFY(bar.action(MenuCommand::addChapter));
        bar.action(MenuCommand::newScript)->trigger();
        QCOMPARE(made, 1);
        QCOMPARE(bar.action(MenuCommand::newScript)->shortcut(), QKeySequence(QStringLiteral("Ctrl+N")));
    }

    void theEnabledStatesFollowTheState() {
        MenuState state;
        // The lambda holds the state by reference, so the changes made below reach the bar when
        // refresh asks again.
        MenuBar bar({{MenuCommand::actualSize, [] {}}, {MenuCommand::mirror, [] {}}}, [&] { return state; });
        QVERIFY(!bar.action(MenuCommand::actualSize)->isEnabled());
        state.editorTextSize = 21;
        state.mirrored = true;
        bar.refresh();
        QVERIFY(bar.action(MenuCommand::actualSize)->isEnabled());
        QVERIFY(bar.action(MenuCommand::mirror)->isChecked());
    }

    void chapterCommandsGoToTheFocusedWidgetOrItsParents() {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* page = new ChapterPage;
        auto* field = new QLineEdit;
        // A child of the page without chapter slots of its own, so the command has to climb to the
        // parent.
        auto* inner = new QLineEdit(page);
        layout->addWidget(page);
        layout->addWidget(field);
        MenuBar bar({}, {});
        layout->setMenuBar(&bar);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // A widget has focus only inside the active window, so the window is exposed and activated
        // before any focus is set.
        window.activateWindow();

        inner->setFocus();
        QVERIFY(waitUntil([&] { return inner->hasFocus(); }));
        bar.action(MenuCommand::addChapter)->trigger();
        bar.action(MenuCommand::markAsChapter)->trigger();
        QCOMPARE(page->added, 1);
        QCOMPARE(page->marked, 1);

        // A field outside the page has no chapter commands: nothing happens.
        field->setFocus();
        QVERIFY(waitUntil([&] { return field->hasFocus(); }));
        // The page is a sibling of this field, not a parent, so the climb finds no receiver and
        // returns false.
        QVERIFY(!MenuBar::sendToFocus("addChapter"));
        QCOMPARE(page->added, 1);
        // The editing group reaches the field itself.
        field->setText(QStringLiteral("Intro"));
        bar.action(MenuCommand::selectAll)->trigger();
        QCOMPARE(field->selectedText(), QStringLiteral("Intro"));
        // The bar is a local destroyed before the window, so the layout lets go of it first.
        layout->setMenuBar(nullptr);
    }

    void theMainWindowCarriesTheMenuBar() {
        MainWindow window;
        auto* bar = new MenuBar({{MenuCommand::newScript, [] {}}, {MenuCommand::newFolder, [] {}},
                                 {MenuCommand::saveVersion, [] {}}, {MenuCommand::quit, [] {}}},
                                {}, &window);
        window.setMenuBar(bar);
        const auto shots = captureLightAndDark(window, "shell", "main-window-menus");
        QVERIFY(bar->height() > 0);
        const QRect titles(0, 0, 120, bar->height());
        // Counting ink pixels shows that text was painted without depending on the exact shapes of
        // the font.
        QVERIFY(pixelsLike(shots.light, titles, AppPalette::ink.resolved(AppAppearanceScheme::light)) > 10);
        QVERIFY(pixelsLike(shots.dark, titles, AppPalette::ink.resolved(AppAppearanceScheme::dark)) > 10);
        // The first size, within the screen it opens on.
        QCOMPARE(window.size(), QSize(1180, 720).boundedTo(window.screen()->availableGeometry().size()));
    }
};

QUILLARO_WIDGET_TEST_MAIN(MenuBarTests)
#include "MenuBarTests.moc"
