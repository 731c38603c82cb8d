/*
 * Drives a rename field as a user would and counts how it ends. A small window holds the field and
 * another line edit to move the focus to; both callbacks record the outcome and then take the
 * field away. Since removing the field also takes its focus, the tests check that Return or Escape
 * is not followed by a further commit.
 */
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include "quillaro/kit/InlineTextField.h"
#include "quillaro/kit/testing/WidgetTest.h"

using namespace quillaro;
using namespace quillaro::test;

namespace {

// A row that renames in place, with somewhere else to click.
struct Row {
    QWidget window;
    QLineEdit* elsewhere;
    // Null until rename() is called, and not to be relied on after finish(), which leaves its
    // deletion to the event loop.
    InlineTextField* field = nullptr;
    std::vector<QString> commits;
    int cancels = 0;

    Row() {
        auto* column = new QVBoxLayout(&window);
        elsewhere = new QLineEdit(&window);
        column->addWidget(elsewhere);
        window.resize(300, 100);
        window.show();
        window.activateWindow();
    }
    // Shows the field; the owner removes it in either callback, as the library's rows do.
    void rename(const QString& text) {
        field = new InlineTextField(
            text, [this](const QString& t) { commits.push_back(t); finish(); }, [this] { ++cancels; finish(); },
            &window);
        window.layout()->addWidget(field);
        field->show();
    }
    // Runs from inside the field's own callback, so the field is hidden now and deleted later;
    // deleting it here would destroy an object whose code is still running.
    void finish() {
        field->hide();
        field->deleteLater();
    }
};

}  // namespace

class InlineTextFieldTests : public QObject {
    Q_OBJECT
private slots:
    void init() {}

    void theFieldTakesTheFocusWithoutAClick() {
        Row row;
        // Qt gives a widget the keyboard focus only in the active window, so hasFocus() could not
        // come true before this.
        QVERIFY(QTest::qWaitForWindowActive(&row.window));
        row.rename("Keynote");
        QVERIFY(waitUntil([&] { return row.field->hasFocus(); }));
        QCOMPARE(row.field->selectedText(), QStringLiteral("Keynote"));  // ready to be typed over
        // End drops the selection, so the typing goes after the name instead of replacing it.
        QTest::keyClick(row.field, Qt::Key_End);
        QTest::keyClicks(row.field, " draft");
        QCOMPARE(row.field->text(), QStringLiteral("Keynote draft"));
    }

    void returnThenClickingElsewhereCommitsOnce() {
        Row row;
        QVERIFY(QTest::qWaitForWindowActive(&row.window));
        row.rename("Keynote");
        QVERIFY(waitUntil([&] { return row.field->hasFocus(); }));
        QTest::keyClick(row.field, Qt::Key_End);
        QTest::keyClicks(row.field, " v2 ");
        QTest::keyClick(row.field, Qt::Key_Return);
        // Return has already committed and hidden the field, so this focus change must not add a
        // second entry.
        row.elsewhere->setFocus();
        QApplication::processEvents();
        QCOMPARE(row.commits, std::vector<QString>{QStringLiteral("Keynote v2 ")});  // as typed, not trimmed
        QCOMPARE(row.cancels, 0);
    }

    void escapeCancelsAndTheFocusLossAfterItCommitsNothing() {
        Row row;
        QVERIFY(QTest::qWaitForWindowActive(&row.window));
        row.rename("Keynote");
        QVERIFY(waitUntil([&] { return row.field->hasFocus(); }));
        QTest::keyClick(row.field, Qt::Key_Escape);
        QApplication::processEvents();
        QCOMPARE(row.cancels, 1);
        QVERIFY(row.commits.empty());
    }

    void clickingAwayCommitsTheTextAsItStands() {
        Row row;
        QVERIFY(QTest::qWaitForWindowActive(&row.window));
        row.rename("Keynote");
        QVERIFY(waitUntil([&] { return row.field->hasFocus(); }));
        // With everything selected, the typing replaces the old name.
        QTest::keyClick(row.field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(row.field, "Launch");
        QTest::mouseClick(row.elsewhere, Qt::LeftButton);
        QVERIFY(waitUntil([&] { return !row.commits.empty(); }));
        QCOMPARE(row.commits, std::vector<QString>{QStringLiteral("Launch")});
    }
};

QUILLARO_WIDGET_TEST_MAIN(InlineTextFieldTests)
#include "InlineTextFieldTests.moc"
