// Typing into the real program's page through the test X server, checked in the script's file:
// breaks and their undo steps, a script that another process renames while it is open, a script
// of megabytes, and keys typed right before another script opens and right before quitting.

#include <QJsonObject>

#include "McpProcess.h"
#include "quillaro/kit/testing/WidgetTest.h"
#include "support/ProgramProcess.h"

using namespace quillaro;
using namespace quillaro::test;

namespace {

// The program with one script open, its page clicked into; the window is named after the script.
bool openOn(ProgramProcess& run, const QString& name, const QByteArray& text, QJsonObject defaults = {}) {
    defaults.insert(QStringLiteral("completedOnboarding"), true);
    defaults.insert(QStringLiteral("sendsAnalytics"), false);
    defaults.insert(QStringLiteral("lastOpenScript"), name);
    run.writeDefaults(defaults);
    run.writeScript(name, text);
    run.start(QString());
    if (run.windowGeometry().isEmpty()) return false;
    const QString window = QLatin1Char('^') + QString(name).remove(QStringLiteral(".txt")) + QLatin1Char('$');
    // Below the text, on the page: the caret goes to the end.
    return run.act(window, {QStringLiteral("mousemove"), QStringLiteral("--window"), QStringLiteral("%1"),
                            QStringLiteral("760"), QStringLiteral("460"), QStringLiteral("click"), QStringLiteral("1")})
        .isEmpty();
}

bool holds(const ProgramProcess& run, const QString& name, const QByteArray& text, int deadlineMs = 10000) {
    return waitUntil([&] { return run.script(name) == std::optional<QByteArray>(text); }, deadlineMs);
}

}  // namespace

class ProgramTypingTests : public QObject {
    Q_OBJECT

private slots:
    void breaksAndTheirUndoStepsReachTheFile_data() {
        QTest::addColumn<QByteArray>("start");
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QByteArray>("written");
        const auto keys = [](std::initializer_list<const char*> keys) {
            QStringList out{QStringLiteral("key")};
            for (const char* k : keys) out << QString::fromLatin1(k);
            return out;
        };
        const auto text = [](const char* t) { return QStringList{QStringLiteral("type"), QString::fromUtf8(t)}; };
        QTest::newRow("a blank line in a text without one")
            << QByteArray("First line.") << keys({"ctrl+End", "Return", "Return"}) + text("Second.")
            << QByteArray("First line.\n\nSecond.");
        QTest::newRow("a blank line above a new heading, text below")
            << QByteArray("Intro.\nBody.") << keys({"ctrl+Home", "End", "Return", "Return"}) + text("# Two")
            << QByteArray("Intro.\n\n# Two\nBody.");
        QTest::newRow("Shift+Return is a line feed")
            << QByteArray("First line.") << keys({"ctrl+End", "shift+Return"}) + text("Second.")
            << QByteArray("First line.\nSecond.");
        QTest::newRow("undo takes back one Return")
            << QByteArray("First line.") << keys({"ctrl+End", "Return", "Return", "Return", "ctrl+z"})
            << QByteArray("First line.\n\n");
        QTest::newRow("undo twice, redo twice")
            << QByteArray("First line.")
            << keys({"ctrl+End", "Return", "Return", "ctrl+z", "ctrl+z", "ctrl+shift+z", "ctrl+shift+z"})
            << QByteArray("First line.\n\n");
    }

    void breaksAndTheirUndoStepsReachTheFile() {
        QFETCH(QByteArray, start);
        QFETCH(QStringList, typed);
        QFETCH(QByteArray, written);
        ProgramProcess run;
        QVERIFY(openOn(run, QStringLiteral("Notes.txt"), start));
        QCOMPARE(run.act(QStringLiteral("^Notes$"), typed), QString());
        QVERIFY2(holds(run, QStringLiteral("Notes.txt"), written), run.script(QStringLiteral("Notes.txt")).value_or("(none)").toPercentEncoding().constData());
        run.stop();
    }

    void aLargeScriptOpensWholeAndTakesKeysAtOnce_data() {
        QTest::addColumn<int>("mebibytes");
        QTest::addColumn<bool>("types");
        QTest::newRow("4 MiB, typed at both ends") << 4 << true;
        QTest::newRow("20 MiB") << 20 << false;
    }

    // A long last open script (three chapters) opens with its window, whole, while the page is
    // still laying it out and parsing it, and takes keys at its start and its end at once.
    void aLargeScriptOpensWholeAndTakesKeysAtOnce() {
        QFETCH(int, mebibytes);
        QFETCH(bool, types);
        QByteArray text;
        for (int part = 1; text.size() < mebibytes * 1024 * 1024; ++part) {
            if (part <= 3) text += "# Chapter " + QByteArray::number(part) + "\n\n";
            for (int line = 0; line < 50; ++line) text += "The presenter reads this line of the long script aloud.\n";
            text += "\n";
        }
        text += "Last line.";
        ProgramProcess run;
        // The window and its page come first: the script's parse waits for no one.
        QVERIFY(openOn(run, QStringLiteral("Long.txt"), text));
        if (!types) {
            run.stop();
            return;
        }
        // xdotool's type takes all that follows as its text.
        QCOMPARE(run.act(QStringLiteral("^Long$"), {QStringLiteral("key"), QStringLiteral("ctrl+Home"),
                                                    QStringLiteral("type"), QStringLiteral("Start. ")}),
                 QString());
        QCOMPARE(run.act(QStringLiteral("^Long$"), {QStringLiteral("key"), QStringLiteral("ctrl+End"),
                                                    QStringLiteral("type"), QStringLiteral(" End.")}),
                 QString());
        const QByteArray written = "Start. " + text + " End.";
        QVERIFY2(holds(run, QStringLiteral("Long.txt"), written, 30000),
                 qPrintable(QStringLiteral("%1 bytes of %2; starts %3, ends %4")
                                .arg(run.script(QStringLiteral("Long.txt")).value_or(QByteArray()).size())
                                .arg(written.size())
                                .arg(QString::fromUtf8(run.script(QStringLiteral("Long.txt")).value_or(QByteArray()).left(20)),
                                     QString::fromUtf8(run.script(QStringLiteral("Long.txt")).value_or(QByteArray()).right(20)))));
        run.stop();
    }

    // Every key is in the file, byte for byte (in a text of several-byte letters and CRLF breaks), when
    // another script opens right after it, and when the program quits right after it.
    void keysTypedRightBeforeSwitchingOrQuittingAreInTheFile() {
        ProgramProcess run;
        const QByteArray start = "Caf\xc3\xa9 \xe2\x80\x94 first.\r\nSecond line.";
        QVERIFY(openOn(run, QStringLiteral("Notes.txt"), start));
        QCOMPARE(run.act(QStringLiteral("^Notes$"), {QStringLiteral("key"), QStringLiteral("ctrl+Home"),
                                                     QStringLiteral("type"), QStringLiteral("Ja, ")}),
                 QString());
        QCOMPARE(run.act(QStringLiteral("^Notes$"), {QStringLiteral("key"), QStringLiteral("ctrl+End"), QStringLiteral("Return"),
                                                     QStringLiteral("type"), QStringLiteral("Fin.")}),
                 QString());
        QCOMPARE(run.typeInto(QStringLiteral("^Notes$"), {QStringLiteral("ctrl+n")}), QString());
        QVERIFY(waitUntil([&] { return !run.windows(QStringLiteral("^Untitled$")).isEmpty(); }, 10000));
        QVERIFY2(holds(run, QStringLiteral("Notes.txt"), "Ja, " + start + "\r\nFin."),
                 run.script(QStringLiteral("Notes.txt")).value_or("(none)").toPercentEncoding().constData());
        QCOMPARE(run.act(QStringLiteral("^Untitled$"),
                         {QStringLiteral("mousemove"), QStringLiteral("--window"), QStringLiteral("%1"), QStringLiteral("760"),
                          QStringLiteral("460"), QStringLiteral("click"), QStringLiteral("1"), QStringLiteral("type"),
                          QStringLiteral("New one.")}),
                 QString());
        run.stop();
        QCOMPARE(run.script(QStringLiteral("Untitled.txt")), std::optional<QByteArray>("New one."));
    }

    // quillaro-mcp renames the open script while the presenter types: the page stays open under
    // the new name, and every key reaches the renamed file.
    void aScriptRenamedByAnAssistantStaysOpenAndTakesTheKeys() {
        ProgramProcess run;
        QVERIFY(openOn(run, QStringLiteral("Notes.txt"), "One.",
                       {{QStringLiteral("mcpEnabled"), true}, {QStringLiteral("mcpAllowsWrites"), true}}));
        QCOMPARE(run.act(QStringLiteral("^Notes$"), {QStringLiteral("key"), QStringLiteral("ctrl+End"),
                                                     QStringLiteral("type"), QStringLiteral(" Two.")}),
                 QString());
        testing::McpProcess mcp(run.home.path().toStdString());
        const auto answer =
            testing::toolAnswer(mcp.call(testing::toolCall(1, "rename", {{"id", "Notes.txt"}, {"name", "Talk"}})));
        QVERIFY2(!answer.isError, answer.text.c_str());
        QCOMPARE(mcp.finish(), 0);
        QVERIFY(waitUntil([&] { return !run.windows(QStringLiteral("^Talk$")).isEmpty(); }, 10000));
        QCOMPARE(run.act(QStringLiteral("^Talk$"), {QStringLiteral("type"), QStringLiteral(" Three.")}), QString());
        QVERIFY(holds(run, QStringLiteral("Talk.txt"), "One. Two. Three."));
        QCOMPARE(run.script(QStringLiteral("Notes.txt")), std::nullopt);
        run.stop();
    }
};

QUILLARO_WIDGET_TEST_MAIN(ProgramTypingTests)
#include "ProgramTypingTests.moc"
