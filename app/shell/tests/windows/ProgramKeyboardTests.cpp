// The real program used without a pointer: keys typed on the test X server by xdotool, and what a
// screen reader reads of it over AT-SPI (the accessibility bus of the test's D-Bus session, the
// program started with its accessibility bridge on).

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

#include "quillaro/kit/testing/LocalHttpServer.h"
#include "quillaro/kit/testing/WidgetTest.h"
#include "support/ProgramProcess.h"

using namespace quillaro;
using Run = quillaro::test::ProgramProcess;
using quillaro::test::waitUntil;

namespace {

const QString reader = QStringLiteral(QUILLARO_SOURCE_DIR "/app/shell/tests/support/accessible-tree.py");
const QString python = QStringLiteral("/usr/bin/python3");

// One object of the tree as the reader prints it.
struct Accessible {
    QString path;
    QString role;
    QString name;
    QStringList states;
    QStringList actions;
    bool is(const char* state) const { return states.contains(QLatin1String(state)); }
    QString text() const { return QStringLiteral("%1 \"%2\" at %3 [%4]").arg(role, name, path, states.join(',')); }
};

// Whether this machine can read a tree over AT-SPI at all: the reader's library and the bus.
bool readerRuns() {
    QProcess probe;
    probe.start(python, {QStringLiteral("-c"), QStringLiteral("import pyatspi; pyatspi.Registry.getDesktop(0).childCount")});
    return probe.waitForFinished(20000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
}

// The program's showing objects (or only the focused ones); empty while it is not on the bus.
QList<Accessible> treeOf(const QProcess& program, bool focusedOnly = false) {
    QProcess read;
    QStringList arguments{reader, QString::number(program.processId())};
    if (focusedOnly) arguments << QStringLiteral("focused");
    read.start(python, arguments);
    if (!read.waitForFinished(60000) || read.exitCode() != 0) return {};
    QList<Accessible> tree;
    for (const QByteArray& line : read.readAllStandardOutput().split('\n')) {
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        if (o.isEmpty()) continue;
        QStringList path;
        for (const QJsonValue& i : o.value("path").toArray()) path << QString::number(i.toInt());
        const auto list = [&](const char* key) {
            QStringList out;
            for (const QJsonValue& v : o.value(QLatin1String(key)).toArray()) out << v.toString();
            return out;
        };
        tree.append({path.join('/'), o.value("role").toString(), o.value("name").toString(), list("states"), list("actions")});
    }
    return tree;
}

// The program's showing window of that title.
bool hasWindow(const QList<Accessible>& tree, const QString& title) {
    return std::any_of(tree.begin(), tree.end(), [&](const Accessible& a) { return !a.path.contains('/') && a.name == title; });
}

// The focused objects that are not inside another focused one (a scroll area's viewport says it
// has its area's focus).
QList<Accessible> outermost(const QList<Accessible>& focused) {
    QList<Accessible> out;
    for (const Accessible& a : focused) {
        const bool inside = std::any_of(focused.begin(), focused.end(), [&](const Accessible& b) {
            return a.path.startsWith(b.path + QLatin1Char('/'));
        });
        if (!inside) out << a;
    }
    return out;
}

std::optional<Accessible> find(const QList<Accessible>& tree, const QString& role, const QString& name) {
    for (const Accessible& a : tree) {
        if (a.role == role && a.name == name) return a;
    }
    return std::nullopt;
}

// What a screen reader needs of every object: a focusable one says what it is, a button can take
// the focus. Returns the objects that fail.
QStringList unreadable(const QList<Accessible>& tree) {
    QStringList wrong;
    for (const Accessible& a : tree) {
        if (a.is("focusable") && a.name.isEmpty()) wrong << QStringLiteral("unnamed: ") + a.text();
        const bool button = a.role == QStringLiteral("push button") || a.role == QStringLiteral("toggle button") ||
                            a.role == QStringLiteral("check box");
        if (button && !a.is("focusable")) wrong << QStringLiteral("not focusable: ") + a.text();
    }
    return wrong;
}

// The program with a two-chapter script open, its accessibility bridge on.
struct Program {
    quillaro::testing::LocalHttpServer server;
    Run run;

    bool start(const QJsonObject& extra = {}) {
        QJsonObject defaults{{QStringLiteral("completedOnboarding"), true}, {QStringLiteral("sendsAnalytics"), false},
                             {QStringLiteral("lastOpenScript"), QStringLiteral("Talk.txt")}};
        for (auto it = extra.begin(); it != extra.end(); ++it) defaults.insert(it.key(), it.value());
        run.writeDefaults(defaults);
        QDir().mkpath(run.path(QStringLiteral("data/Quillaro/Scripts")));
        QFile script(run.path(QStringLiteral("data/Quillaro/Scripts/Talk.txt")));
        if (!script.open(QIODevice::WriteOnly)) return false;
        script.write("# Welcome\nGood evening, and thank you for joining us.\n\n# Goodbye\nThank you for listening.\n");
        script.close();
        run.environment[QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON")] = QStringLiteral("1");
        run.start(server.address());
        if (run.windowGeometry().isEmpty()) return false;
        return waitUntil([&] { return hasWindow(treeOf(run.process), QStringLiteral("Talk")); }, 30000);
    }

    QString keys(const QStringList& keys) { return run.typeInto(QStringLiteral("^Talk$"), keys); }

    std::optional<Accessible> focused() {
        const QList<Accessible> now = outermost(treeOf(run.process, true));
        return now.size() == 1 ? std::optional(now.front()) : std::nullopt;
    }

    // One Tab (or Shift+Tab) from `at`, with Ctrl out of a text area where Tab is written; the
    // object focused then, once it is another.
    std::optional<Accessible> tab(const std::optional<Accessible>& at, bool back) {
        QString key = back ? QStringLiteral("shift+Tab") : QStringLiteral("Tab");
        if (at && at->is("multi line")) key.prepend(QStringLiteral("ctrl+"));
        if (!keys({key}).isEmpty()) return std::nullopt;
        std::optional<Accessible> now;
        waitUntil([&] {
            now = focused();
            if (now && at && now->path == at->path) now.reset();
            return now.has_value();
        }, 10000);
        return now;
    }

    // Tabs until the focus is on the object of that role and name; the objects on the way, it last.
    QList<Accessible> tabTo(const QString& role, const QString& name) {
        QList<Accessible> passed;
        std::optional<Accessible> at = focused();
        for (int press = 0; press < 60; ++press) {
            at = tab(at, false);
            if (!at) break;
            passed << *at;
            if (at->role == role && at->name == name) break;
        }
        return passed;
    }

    bool showing(const QString& role, const QString& name) { return find(treeOf(run.process), role, name).has_value(); }
};

QString names(const QList<Accessible>& objects) {
    QStringList out;
    for (const Accessible& a : objects) out << a.role + QStringLiteral(" \"") + a.name + QLatin1Char('"');
    return out.join(QStringLiteral(" | "));
}

bool reached(const QList<Accessible>& passed, const QString& role, const QString& name) {
    return !passed.isEmpty() && passed.back().role == role && passed.back().name == name;
}

}  // namespace

class ProgramKeyboardTests : public QObject {
    Q_OBJECT
private slots:
    void init() {
        if (!readerRuns()) QSKIP("AT-SPI cannot be read here (python3-pyatspi and a session bus: run through scripts/test-env)");
    }

    // Every control of the main window with its sound pane open, and of the settings, can be told
    // apart and reached; the page, the take bar and the chapter rail say what they are.
    void aScreenReaderNamesEveryControl() {
        Program program;
        QVERIFY(program.start());
        const QString combo = QStringLiteral("combo box"), button = QStringLiteral("push button");
        QList<Accessible> tree;
        QVERIFY(waitUntil([&] {
            tree = treeOf(program.run.process);
            return find(tree, button, QStringLiteral("Chapter 2: Goodbye")).has_value();
        }, 20000));
        QVERIFY2(unreadable(tree).isEmpty(), qPrintable(unreadable(tree).join(QLatin1Char('\n'))));
        const auto page = find(tree, QStringLiteral("text"), QStringLiteral("Talk"));
        QVERIFY(page);
        QVERIFY(page->is("editable"));
        for (const char* name : {"Record", "Record a chapter", "Practice", "Show Cueline",
                                 "Which screen, and whether it takes the screen over", "New Script", "New Folder",
                                 "Chapter 1: Welcome", "Chapter 2: Goodbye"}) {
            const auto found = find(tree, button, QString::fromLatin1(name));
            QVERIFY2(found, name);
            QVERIFY2(found->actions.contains(QStringLiteral("Press")), qPrintable(found->text()));
        }

        // The sound pane, opened from its toolbar toggle, reads the same way.
        const QList<Accessible> toSound = program.tabTo(QStringLiteral("check box"), QStringLiteral("Sound"));
        QVERIFY2(reached(toSound, QStringLiteral("check box"), QStringLiteral("Sound")), qPrintable(names(toSound)));
        QCOMPARE(program.keys({QStringLiteral("space")}), QString());
        QVERIFY(waitUntil([&] {
            tree = treeOf(program.run.process);
            return find(tree, combo, QStringLiteral("Record")).has_value();
        }, 20000));
        QVERIFY2(unreadable(tree).isEmpty(), qPrintable(unreadable(tree).join(QLatin1Char('\n'))));

        // The pop-up button opened from the keyboard and closed again: the focus is where the keys
        // take it, and nothing else says it has it.
        const QList<Accessible> toCombo = program.tabTo(combo, QStringLiteral("Record"));
        QVERIFY2(reached(toCombo, combo, QStringLiteral("Record")), qPrintable(names(toCombo)));
        QCOMPARE(program.keys({QStringLiteral("space")}), QString());
        QVERIFY(waitUntil([&] {
            const auto box = find(treeOf(program.run.process), combo, QStringLiteral("Record"));
            return box && box->is("expanded");
        }, 10000));
        QCOMPARE(program.keys({QStringLiteral("Escape")}), QString());
        QVERIFY(waitUntil([&] {
            const auto now = program.focused();
            return now && now->role == combo && !now->is("expanded");
        }, 10000));
        QVERIFY(program.tab(toCombo.back(), false));
        // The bridge reports the move a moment after it: wait for it to settle.
        QList<Accessible> focused;
        waitUntil([&] {
            focused = outermost(treeOf(program.run.process, true));
            return focused.size() == 1 && focused.front().name != QStringLiteral("Record");
        }, 10000);
        QVERIFY2(focused.size() == 1, qPrintable(names(focused)));
        // Left behind: the control before it (the microphone picker, itself a pop-up button).
        QVERIFY2(focused.front().name != QStringLiteral("Record"), qPrintable(names(focused)));

        // The settings, from the keyboard, read the same way, and gone again with Escape.
        QCOMPARE(program.keys({QStringLiteral("ctrl+comma")}), QString());
        QVERIFY(waitUntil([&] {
            tree = treeOf(program.run.process);
            return hasWindow(tree, QStringLiteral("General"));
        }, 20000));
        QVERIFY2(unreadable(tree).isEmpty(), qPrintable(unreadable(tree).join(QLatin1Char('\n'))));
        QVERIFY(find(tree, QStringLiteral("check box"), QStringLiteral("Recording")));
        // The window goes before the key's release reaches it, which xdotool reports as an error:
        // only the window's end counts, and the key is let go of.
        program.run.typeInto(QStringLiteral("^General$"), {QStringLiteral("Escape")});
        QVERIFY(waitUntil([&] { return program.run.windows(QStringLiteral("^General$")).isEmpty(); }, 10000));
        test::Pointer::run({QStringLiteral("keyup"), QStringLiteral("Escape")});
        program.run.stop();
    }

    // Keys alone: Tab reaches Practice, Shift+Tab goes back the way Tab came; Space on Practice
    // starts it and Escape ends it; Space on the cue display button puts the cue window on its
    // screen and takes it off again.
    void keysAlonePractiseAndPutTheCueWindowOnItsScreen() {
        Program program;
        QVERIFY(program.start());
        const QString button = QStringLiteral("push button");
        const QList<Accessible> forward = program.tabTo(button, QStringLiteral("Practice"));
        QVERIFY2(reached(forward, button, QStringLiteral("Practice")), qPrintable(names(forward)));
        std::optional<Accessible> at = forward.back();
        for (qsizetype i = forward.size() - 2; i >= 0; --i) {
            at = program.tab(at, true);
            QVERIFY2(at && at->path == forward[i].path,
                     qPrintable(QStringLiteral("back from %1 came to %2, Tab had come from %3")
                                    .arg(forward[i + 1].text(), at ? at->text() : QStringLiteral("nothing"), forward[i].text())));
        }
        const QList<Accessible> again = program.tabTo(button, QStringLiteral("Practice"));
        QVERIFY2(reached(again, button, QStringLiteral("Practice")), qPrintable(names(again)));

        QCOMPARE(program.keys({QStringLiteral("space")}), QString());
        const QString top = QStringLiteral("Back to the top of the script");
        QVERIFY(waitUntil([&] { return program.showing(button, top); }, 20000));
        QCOMPARE(program.keys({QStringLiteral("Escape")}), QString());
        QVERIFY(waitUntil([&] { return program.showing(button, QStringLiteral("Practice")); }, 20000));

        const QList<Accessible> toCue = program.tabTo(button, QStringLiteral("Show Cueline"));
        QVERIFY2(reached(toCue, button, QStringLiteral("Show Cueline")), qPrintable(names(toCue)));
        QCOMPARE(program.keys({QStringLiteral("space")}), QString());
        QVERIFY(waitUntil([&] { return !program.run.windows(QStringLiteral("^Cueline$")).isEmpty(); }, 10000));
        // The main window keeps its focus on the button, which now takes the cue window off.
        QVERIFY(waitUntil([&] { return program.showing(button, QStringLiteral("Hide Cueline")); }, 10000));
        QCOMPARE(program.keys({QStringLiteral("space")}), QString());
        QVERIFY(waitUntil([&] { return program.run.windows(QStringLiteral("^Cueline$")).isEmpty(); }, 10000));
        program.run.stop();
    }
};

QUILLARO_WIDGET_TEST_MAIN(ProgramKeyboardTests)
#include "ProgramKeyboardTests.moc"
