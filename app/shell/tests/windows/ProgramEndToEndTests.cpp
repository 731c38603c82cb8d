// The whole program as a presenter uses it: the real application object and its stores over a
// library on disk, driven through the main window's widgets on the test X server, checked
// against the files, their tags and the version index.

#include <QAction>
#include <QMenu>
#include <QProcess>

#include <fstream>
#include <sstream>

#include "McpProcess.h"
#include "quillaro/core/LibraryTree.h"
#include "quillaro/editor/EditorToolbar.h"
#include "quillaro/editor/PageTextView.h"
#include "quillaro/editor/SidePane.h"
#include "quillaro/editor/SidePaneRow.h"
#include "quillaro/editor/ScriptPage.h"
#include "quillaro/kit/InlineTextField.h"
#include "quillaro/kit/KitButton.h"
#include "quillaro/kit/KitLabel.h"
#include "quillaro/kit/ToolbarIconButton.h"
#include "quillaro/librarybrowser/DeletionToast.h"
#include "quillaro/librarybrowser/LibraryOutline.h"
#include "quillaro/librarybrowser/LibraryTexts.h"
#include "quillaro/library/ScriptIdentity.h"
#include "quillaro/display/CuelineSettings.h"
#include "quillaro/shell/ShellTexts.h"
#include "support/ProgramRig.h"

using namespace quillaro;
using namespace quillaro::test;

namespace {

// Runs the event loop until the condition holds, at most `timeoutMs`.
bool until(const std::function<bool()>& done, int timeoutMs = 5000) { return quillaro::test::waitUntil(done, timeoutMs); }

std::string fileText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// What a command line prints, or nothing when it fails.
std::optional<QString> output(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(10000) || process.exitCode() != 0) return std::nullopt;
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// The identity tag as getfattr reads it off the file.
std::optional<QString> tagOf(const fs::path& file) {
    return output(QStringLiteral("getfattr"), {QStringLiteral("--only-values"), QStringLiteral("-n"),
                                               QStringLiteral("user.com.brennovar.cueline.id"),
                                               QString::fromStdString(file.string())});
}

// The labels of a script's versions as sqlite3 reads them off the index, newest first.
QStringList indexedLabels(const ProgramRig& rig, const QString& identity) {
    const auto labels =
        output(QStringLiteral("sqlite3"), {QStringLiteral("-readonly"), QString::fromStdString(rig.index().string()),
                                           QStringLiteral("SELECT label FROM versions WHERE script_id = '%1' "
                                                          "ORDER BY saved_at DESC;")
                                               .arg(identity)});
    return labels && !labels->isEmpty() ? labels->split(QLatin1Char('\n')) : QStringList();
}

bool lists(const ProgramRig& rig, const std::string& id) { return LibraryTree::find(id, rig.store().items()).has_value(); }

PageTextView& page(const ProgramRig& rig) { return *rig.editor().page()->text()->page(); }

// A script made with File ▸ New Script, once the library is open; its identifier.
std::string newScriptFromTheMenu(const ProgramRig& rig) {
    until([&] { return rig.store().selection().has_value(); });
    const auto before = rig.store().selection();
    rig.menus().action(MenuCommand::newScript)->trigger();
    until([&] { return rig.store().selection() != before; });
    return rig.store().selection().value_or("");
}

// The program started on its welcome script, which assistants may read and write.
bool openWelcomeForAssistants(ProgramRig& rig) {
    if (!rig.start() || !until([&] { return rig.store().selection() == std::optional<std::string>("Welcome.txt"); }))
        return false;
    rig.defaults().set("mcpEnabled", true);
    rig.defaults().set("mcpAllowsWrites", true);
    return true;
}

QPoint rowCentre(const ProgramRig& rig, const std::string& id) {
    return rig.sidebar().outline()->rowRect(id).value_or(QRect()).center();
}

}  // namespace

class ProgramEndToEndTests : public QObject {
    Q_OBJECT

private slots:
    void theFirstStartOpensTheWelcomeScript() {
        ProgramRig rig;
        QVERIFY(rig.start());
        const fs::path welcome = rig.scripts() / "Welcome.txt";
        QVERIFY(until([&] { return rig.store().selection() == std::optional<std::string>("Welcome.txt"); }));
        QCOMPARE(fileText(welcome), std::string(texts::welcomeText));
        QVERIFY(until([&] { return page(rig).toPlainText().toStdString() == texts::welcomeText; }));
        QVERIFY(rig.sidebar().outline()->rowRect("Welcome.txt").has_value());
        QCOMPARE(rig.editor().title(), QStringLiteral("Welcome"));
        rig.shoot("first-start");
    }

    // A new script from the menu, typed, renamed in the sidebar, dragged into a folder, deleted
    // and brought back: the window, the files and their tags agree at each step.
    void writingFilingDeletingAndUndoingAgreeWithTheDisk() {
        ProgramRig rig;
        QVERIFY(rig.start());
        const std::string created = newScriptFromTheMenu(rig);
        QVERIFY(created != "Welcome.txt");
        QVERIFY(fs::exists(rig.scripts() / created));
        // The new script's name is being edited in the sidebar: put it down, then write.
        if (InlineTextField* field = rig.sidebar().outline()->renameField(); field && field->isVisible()) {
            QTest::keyClick(field, Qt::Key_Escape);
        }
        page(rig).setFocus();
        QVERIFY(until([&] { return page(rig).hasFocus(); }));
        QTest::keyClicks(&page(rig), QStringLiteral("Good evening. Tonight we talk about tides."));
        QVERIFY(until(
            [&] { return fileText(rig.scripts() / created) == "Good evening. Tonight we talk about tides."; }, 5000));
        const auto identity = tagOf(rig.scripts() / created);
        QVERIFY(identity.has_value());

        // Renamed with a double-click on its row.
        QTest::mouseClick(rig.sidebar().outline(), Qt::LeftButton, {}, rowCentre(rig, created));
        QTest::mouseDClick(rig.sidebar().outline(), Qt::LeftButton, {}, rowCentre(rig, created));
        InlineTextField* field = rig.sidebar().outline()->renameField();
        QVERIFY(until([&] { return field && field->isVisible(); }));
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("Tides"));
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY(until([&] { return rig.store().selection() == std::optional<std::string>("Tides.txt"); }));
        QVERIFY(fs::exists(rig.scripts() / "Tides.txt"));
        QVERIFY(!fs::exists(rig.scripts() / created));
        QCOMPARE(tagOf(rig.scripts() / "Tides.txt"), identity);
        QCOMPARE(rig.editor().title(), QStringLiteral("Tides"));

        // Into a new folder with a real drag of the pointer.
        rig.menus().action(MenuCommand::newFolder)->trigger();
        const std::string folder(texts::newFolderName);
        QVERIFY(until([&] { return lists(rig, folder); }));
        if (InlineTextField* open = rig.sidebar().outline()->renameField(); open && open->isVisible()) {
            QTest::keyClick(open, Qt::Key_Escape);
        }
        QVERIFY(until([&] { return rig.sidebar().outline()->rowRect(folder).has_value(); }));
        const std::string moved = folder + "/Tides.txt";
        QVERIFY(Pointer::drag(
            rig.sidebar().outline()->mapToGlobal(rowCentre(rig, "Tides.txt")),
            rig.sidebar().outline()->mapToGlobal(rowCentre(rig, folder)),
            [&] { return rig.sidebar().state().dropTarget() == std::optional<std::string>(folder); },
            [&] { return lists(rig, moved); }));
        QVERIFY(fs::exists(rig.scripts() / moved));
        QCOMPARE(tagOf(rig.scripts() / moved), identity);
        QVERIFY(until([&] { return !rig.sidebar().outline()->animating(); }));
        rig.shoot("filed");

        // Deleted from its row menu, then back with the toast's Undo.
        const auto item = LibraryTree::find(moved, rig.store().items());
        QVERIFY(item.has_value());
        QMenu* menu = rig.sidebar().outline()->popUpMenu(*item, rig.window->geometry().center());
        QAction* remove = nullptr;
        for (QAction* action : menu->actions()) {
            if (action->text() == QString::fromUtf8(texts::deleteItem.data(), texts::deleteItem.size())) remove = action;
        }
        QVERIFY(remove);
        remove->trigger();
        menu->close();
        QVERIFY(until([&] { return !lists(rig, moved); }));
        QVERIFY(!fs::exists(rig.scripts() / moved));
        QVERIFY(until([&] { return rig.sidebar().toast()->shown().has_value(); }));
        QVERIFY(until([&] { return rig.sidebar().toast()->presence() == 1.0; }));
        rig.shoot("deleted");
        QTest::mouseClick(rig.sidebar().toast()->undoButton(), Qt::LeftButton);
        QVERIFY(until([&] { return lists(rig, moved); }));
        QCOMPARE(fileText(rig.scripts() / moved), std::string("Good evening. Tonight we talk about tides."));
        QCOMPARE(tagOf(rig.scripts() / moved), identity);
        // Every version the index holds for it is one the store lists.
        QStringList listed;
        rig.store().setSelection(moved);
        QVERIFY(until([&] { return rig.store().selection() == std::optional<std::string>(moved); }));
        for (const auto& version : rig.store().history()) listed << QString::fromStdString(version.label);
        QCOMPARE(indexedLabels(rig, *identity), listed);
    }

    // Save a Version from the menu, an edit, then a restore: the index, the store and the page agree,
    // and the text the restore replaced is kept as a version of its own.
    void savedVersionsAreListedAndARestoreKeepsTheCurrentText() {
        ProgramRig rig;
        QVERIFY(rig.start());
        QVERIFY(until([&] { return rig.store().selection() == std::optional<std::string>("Welcome.txt"); }));
        const fs::path welcome = rig.scripts() / "Welcome.txt";
        const int before = static_cast<int>(rig.store().history().size());

        rig.menus().action(MenuCommand::saveVersion)->trigger();
        QVERIFY(until([&] { return static_cast<int>(rig.store().history().size()) == before + 1; }));
        // The first version tags the script with the identity its versions are kept under.
        const auto tag = tagOf(welcome);
        QVERIFY(tag.has_value());
        const QString identity = *tag;
        QCOMPARE(identity, QString::fromStdString(ScriptIdentity::identifier(welcome)));
        page(rig).setFocus();
        page(rig).moveCursor(QTextCursor::End);
        QTest::keyClicks(&page(rig), QStringLiteral(" One more line."));
        const std::string edited = std::string(texts::welcomeText) + " One more line.";
        QVERIFY(until([&] { return fileText(welcome) == edited; }, 5000));

        const auto first = rig.store().history().front();
        QCOMPARE(first.label, std::string(ShellTexts::manualSaveLabel));
        QVERIFY(rig.store().restoreVersion(first));
        QVERIFY(until([&] { return page(rig).toPlainText().toStdString() == texts::welcomeText; }));
        QVERIFY(until([&] { return fileText(welcome) == texts::welcomeText; }, 5000));
        // The edited text is a version now, so nothing typed is lost.
        bool kept = false;
        for (const auto& version : rig.store().history()) {
            if (rig.store().versions().read(version, welcome) == std::optional<std::string>(edited)) kept = true;
        }
        QVERIFY(kept);
        QStringList listed;
        for (const auto& version : rig.store().history()) listed << QString::fromStdString(version.label);
        QCOMPARE(indexedLabels(rig, identity), listed);
    }

    // quillaro-mcp, started the way an assistant starts it, rewrites the open script.
    void anAssistantsRewriteShowsInTheEditorAndKeepsTheOldText() {
        ProgramRig rig;
        QVERIFY(openWelcomeForAssistants(rig));
        testing::McpProcess mcp(rig.path());
        const auto answer = testing::toolAnswer(mcp.call(testing::toolCall(
            1, "update_script", {{"id", "Welcome.txt"}, {"text", "Rewritten by the assistant."}, {"note", "shorter"}})));
        QVERIFY2(!answer.isError, answer.text.c_str());
        QVERIFY(until([&] { return page(rig).toPlainText() == QStringLiteral("Rewritten by the assistant."); }, 10000));
        const fs::path welcome = rig.scripts() / "Welcome.txt";
        bool kept = false;
        QVERIFY(until([&] {
            for (const auto& version : rig.store().history()) {
                if (rig.store().versions().read(version, welcome) == std::optional<std::string>(texts::welcomeText)) {
                    kept = true;
                }
            }
            return kept;
        }));
        QCOMPARE(fileText(welcome), std::string("Rewritten by the assistant."));
        QCOMPARE(mcp.finish(), 0);
    }

    // quillaro-mcp rewrites the open script above the caret: the next key, typed through the X
    // server, lands where the presenter left off.
    void theCaretKeepsItsPlaceWhenAnAssistantRewritesTheScript() {
        ProgramRig rig;
        QVERIFY(openWelcomeForAssistants(rig));
        testing::McpProcess mcp(rig.path());
        const auto rewrite = [&](int id, const std::string& text) {
            const auto answer = testing::toolAnswer(
                mcp.call(testing::toolCall(id, "update_script", {{"id", "Welcome.txt"}, {"text", text}, {"note", "tighter"}})));
            return !answer.isError && until([&] { return page(rig).scriptText() == text; }, 10000);
        };
        QVERIFY(rewrite(1, "Alpha line.\nBeta line."));
        page(rig).setFocus();
        QVERIFY(until([&] { return page(rig).hasFocus(); }));
        QVERIFY(Pointer::run({QStringLiteral("key"), QStringLiteral("ctrl+End")}));
        QVERIFY(until([&] { return page(rig).selectedRange() == UTF16Range{22, 0}; }));
        QVERIFY(rewrite(2, "A new first line.\nAlpha line.\nBeta line."));
        QVERIFY(Pointer::run({QStringLiteral("type"), QStringLiteral("!")}));
        QVERIFY(until([&] { return fileText(rig.scripts() / "Welcome.txt") == "A new first line.\nAlpha line.\nBeta line.!"; }));
        QCOMPARE(mcp.finish(), 0);
    }

    // Each toolbar button opens its pane beside the page, and a second press closes it.
    void theToolbarOpensAndClosesTheSidePanes() {
        ProgramRig rig;
        QVERIFY(rig.start());
        QVERIFY(until([&] { return rig.store().selection() == std::optional<std::string>("Welcome.txt"); }));
        EditorToolbar& toolbar = *rig.editor().toolbar();
        const std::vector<std::tuple<ToolbarIconButton*, SidePane, const char*>> panes{
            {toolbar.ai(), SidePane::ai, "pane-ai"},
            {toolbar.versions(), SidePane::history, "pane-history"},
            {toolbar.sound(), SidePane::sound, "pane-sound"},
            {toolbar.appearance(), SidePane::appearance, "pane-appearance"}};
        for (const auto& [button, kind, shot] : panes) {
            QTest::mouseClick(button, Qt::LeftButton);
            QVERIFY(until([&, kind = kind] {
                QWidget* pane = rig.editor().paneRow()->content(kind);
                if (!pane || !pane->isVisible() || pane->width() < 200) return false;
                // In the window once it has slid in: its right edge on the window's.
                const QRect shown(pane->mapTo(rig.window.get(), QPoint(0, 0)), pane->size());
                return rig.window->rect().contains(shown);
            }));
            rig.shoot(shot);
            QTest::mouseClick(button, Qt::LeftButton);
            // Gone once it has slid out too, so the next picture shows only the next pane.
            QVERIFY(until([&, kind = kind] {
                QWidget* pane = rig.editor().paneRow()->content(kind);
                const auto frames = rig.editor().paneRow()->findChildren<ResizablePane*>();
                const bool anyShown = std::any_of(frames.begin(), frames.end(), [](auto* f) { return f->isVisible(); });
                return (!pane || !pane->isVisible()) && !anyShown;
            }));
        }
    }

    // Every side pane left open is open at the next start.
    void thePanesLeftOpenAreOpenAfterARestart() {
        ProgramRig rig;
        QVERIFY(rig.start());
        EditorToolbar& toolbar = *rig.editor().toolbar();
        for (ToolbarIconButton* button : {toolbar.appearance(), toolbar.versions()}) QTest::mouseClick(button, Qt::LeftButton);
        const auto open = [&] {
            for (SidePane kind : {SidePane::appearance, SidePane::history}) {
                QWidget* pane = rig.editor().paneRow()->content(kind);
                if (!pane || !pane->isVisible()) return false;
            }
            return true;
        };
        QVERIFY(until(open));
        rig.quit();
        QVERIFY(rig.start());
        QVERIFY(until(open));
        rig.shoot("panes-after-restart");
    }

    void aSecondStartOpensTheScriptLeftOpen() {
        ProgramRig rig;
        QVERIFY(rig.start());
        const std::string created = newScriptFromTheMenu(rig);
        QVERIFY(!created.empty() && created != "Welcome.txt");
        rig.quit();
        QVERIFY(rig.start());
        QVERIFY(until([&] { return rig.store().selection() == std::optional<std::string>(created); }));
        QCOMPARE(rig.editor().title(), QString::fromStdString(fs::path(created).stem().string()));
    }

    // The library folder made unwritable while a script is edited: the failure shows on the page,
    // the typed text stays, and it is written once the folder can be written again.
    void anUnwritableFolderKeepsTheTextAndSaysSo() {
        ProgramRig rig;
        QVERIFY(rig.start());
        QVERIFY(until([&] { return rig.store().selection() == std::optional<std::string>("Welcome.txt"); }));
        const fs::path welcome = rig.scripts() / "Welcome.txt";
        QCOMPARE(output(QStringLiteral("chattr"), {QStringLiteral("+i"), QString::fromStdString(rig.scripts().string())}),
                 std::optional<QString>(QString()));
        page(rig).setFocus();
        page(rig).moveCursor(QTextCursor::End);
        QTest::keyClicks(&page(rig), QStringLiteral(" Kept."));
        const bool failed = until([&] { return rig.store().failure().has_value(); });
        output(QStringLiteral("chattr"), {QStringLiteral("-i"), QString::fromStdString(rig.scripts().string())});
        QVERIFY(failed);
        QVERIFY(until([&] { return rig.editor().page()->status()->text().contains(QString::fromStdString(*rig.store().failure())); }));
        rig.shoot("unwritable-folder");
        QCOMPARE(fileText(welcome), std::string(texts::welcomeText));
        QVERIFY(page(rig).toPlainText().endsWith(QStringLiteral(" Kept.")));
        QVERIFY(rig.store().hasPendingEdit("Welcome.txt"));
        QTest::keyClicks(&page(rig), QStringLiteral(" Twice."));
        QVERIFY(until([&] { return fileText(welcome) == std::string(texts::welcomeText) + " Kept. Twice."; }));
        QVERIFY(until([&] { return !rig.store().failure().has_value(); }));
    }

    // The open script's file replaced by a folder of that name behind the program's back.
    void aScriptReplacedByAFolderEndsInAMessageNotACrash() {
        ProgramRig rig;
        QVERIFY(rig.start());
        QVERIFY(until([&] { return rig.store().selection() == std::optional<std::string>("Welcome.txt"); }));
        const fs::path welcome = rig.scripts() / "Welcome.txt";
        page(rig).setFocus();
        page(rig).moveCursor(QTextCursor::End);
        QTest::keyClicks(&page(rig), QStringLiteral(" Typed."));
        fs::remove(welcome);
        fs::create_directory(welcome);
        QVERIFY(until([&] { return lists(rig, "Welcome.txt") && LibraryTree::find("Welcome.txt", rig.store().items())->isFolder(); }));
        QTest::qWait(1000);
        rig.shoot("script-replaced-by-folder");
        QVERIFY(fs::is_directory(welcome));
        // The typed words still wait to be written, and the store says why they cannot be.
        QVERIFY(rig.store().hasPendingEdit("Welcome.txt"));
        QCOMPARE(rig.store().failure(), std::optional<std::string>("\u201CWelcome\u201D is no longer in the script library."));
    }

    // Settings that cannot be read or written: the program starts, says so under its toolbar
    // naming the file, and keeps what the presenter changes for the rest of the run.
    void unusableSettingsNeverStopTheProgram() {
        ProgramRig rig;
        fs::create_directories(rig.defaultsFile());  // a folder where the file should be
        QVERIFY(rig.start(false));
        QVERIFY(until([&] { return rig.store().selection() == std::optional<std::string>("Welcome.txt"); }));
        auto* notice = rig.window->findChild<KitLabel*>(QStringLiteral("settingsFileNotice"));
        QVERIFY(notice);
        QVERIFY(until([&] { return notice->isVisible(); }));
        QCOMPARE(notice->text(), QStringLiteral("The settings file ") + QString::fromStdString(rig.defaultsFile().string()) +
                                     QStringLiteral(" can't be read (it is a folder, not a file). Settings changed now "
                                                    "last only until Quillaro quits."));
        rig.menus().action(MenuCommand::textBigger)->trigger();
        rig.menus().action(MenuCommand::newScript)->trigger();
        QVERIFY(until([&] { return rig.store().selection() != std::optional<std::string>("Welcome.txt"); }));
        QVERIFY(rig.window->isVisible());
        rig.app->settings().flush();
        QCOMPARE(rig.defaults().numberValue("editorTextSize"), std::optional<double>(21));
        QVERIFY(fs::is_directory(rig.defaultsFile()));
        QCOMPARE(notice->text().count(QStringLiteral("settings file")), 1);
        rig.quit();

        // A document that is not JSON is put aside and the program starts on fresh settings.
        fs::remove_all(rig.defaultsFile());
        std::ofstream(rig.defaultsFile()) << "{\"completedOnboarding\": tru";
        QVERIFY(rig.start(false));
        QVERIFY(until([&] { return rig.store().selection().has_value(); }));
        bool aside = false;
        for (const auto& entry : fs::directory_iterator(rig.defaultsFile().parent_path())) {
            if (entry.path().filename().string().find(".corrupt-") != std::string::npos) aside = true;
        }
        QVERIFY(aside);
    }
};

QUILLARO_WIDGET_TEST_MAIN(ProgramEndToEndTests)
#include "ProgramEndToEndTests.moc"
