// The takes list with the desktop around it, on the test X server: the chapters on the X
// clipboard as another program reads them, a take opened through the desktop's own opener, and a
// rename committed by clicking elsewhere.

#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>

#include "quillaro/kit/InlineTextField.h"
#include "quillaro/kit/testing/WidgetTest.h"
#include "quillaro/librarybrowser/SidebarSearchField.h"
#include "quillaro/takes/TakeChaptersButton.h"
#include "support/TakesListRig.h"

using namespace quillaro;
using namespace quillaro::test;

namespace {

// Drives the takes list by mouse, keyboard and menu, and reads the results outside the widgets.
// Each test adds takes to one text document, opens it and rescans so the rows exist before it acts
// on them. The outcome then comes from an xclip process, from the log of a stand-alone opener
// script, or from the file system. Other processes take part, so the helpers and tests poll with a
// time limit instead of blocking.
const char* const talk = "Talk.txt";

// What another program reads from the clipboard; the application answers it meanwhile.
QString clipboardSeenByXclip() {
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-o")});
    // This process owns the clipboard while xclip asks for it, so the wait must keep events
    // running; a blocking wait would leave the request unanswered. If xclip can't start, it also
    // counts as not running and the text comes back empty.
    waitUntil([&] { return xclip.state() == QProcess::NotRunning; }, 10000);
    return QString::fromUtf8(xclip.readAllStandardOutput());
}

// A desktop of its own: an application for movies and plain files that writes down each file it
// is given, one line each, made the default for them.
struct LoggingOpener {
    // Each opener gets a directory of its own under the scratch folder, removed with its contents
    // when the opener is destroyed.
    QTemporaryDir home{QString::fromLocal8Bit(qgetenv("QUILLARO_SCRATCH")) + QStringLiteral("/opener-XXXXXX")};
    fs::path log() const { return fs::path(home.path().toStdString()) / "opened.log"; }

    LoggingOpener() {
        const fs::path root = home.path().toStdString();
        const fs::path script = root / "log-open";
        // Quoting "$@" and "$file" and printing with '%s\n' keeps leading dashes and double spaces
        // exactly as they were received.
        std::ofstream(script) << "#!/bin/sh\nfor file in \"$@\"; do printf '%s\\n' \"$file\" >> '" << log().string()
                              << "'; done\n";
        // The desktop entry runs the script directly, so it needs the execute permission.
        fs::permissions(script, fs::perms::owner_all);
        fs::create_directories(root / "data" / "applications");
        // The file name doubles as the id that mimeapps.list refers to, so the two must match. %f
        // hands over one local path per launch, not a URL.
        std::ofstream(root / "data" / "applications" / "quillaro-test-opener.desktop")
            << "[Desktop Entry]\nType=Application\nName=Opener\nNoDisplay=true\nExec=" << script.string()
            << " %f\nMimeType=video/quicktime;text/plain;application/octet-stream;\n";
        fs::create_directories(root / "config");
        // Whichever of the three types a test file is taken for, it reaches the same script.
        std::ofstream(root / "config" / "mimeapps.list")
            << "[Default Applications]\nvideo/quicktime=quillaro-test-opener.desktop\n"
               "text/plain=quillaro-test-opener.desktop\napplication/octet-stream=quillaro-test-opener.desktop\n";
        // The old values are kept before being overwritten, so the destructor can put them back
        // for the tests that follow.
        dataHome_ = qgetenv("XDG_DATA_HOME");
        configHome_ = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString((root / "data").string()));
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((root / "config").string()));
    }
    ~LoggingOpener() {
        qputenv("XDG_DATA_HOME", dataHome_);
        qputenv("XDG_CONFIG_HOME", configHome_);
    }
    // Before the first launch there is no log; the read then fails at once and the list is empty,
    // so callers can poll this from the start.
    std::vector<std::string> opened() const {
        std::vector<std::string> lines;
        std::ifstream in(log());
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

private:
    QByteArray dataHome_, configHome_;
};

}  // namespace

class TakesOnTheDesktopTests : public QObject {
    Q_OBJECT
private slots:
    void theChaptersReachOtherProgramsAsPlainText() {
        TakesListRig rig;
        rig.f.add(talk);
        // Times are cut to whole seconds, not rounded: 0.4 becomes 0:00 and 75.9 becomes 1:15.
        // 3723 is 3600 + 120 + 3, so it gains an hours part and reads 1:02:03.
        rig.add(talk, "Take.mov", 60, {.marks = {{"Intro", 0.4}, {"Demo", 75.9}, {"Questions", 3723}}});
        rig.open(std::string(talk));
        rig.rescan();
        QVERIFY(QTest::qWaitForWindowExposed(rig.f.sidebar.get()));
        TakeChaptersButton& button = *rig.row(0).chaptersButton();
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(clipboardSeenByXclip(), QStringLiteral("0:00 Intro\n1:15 Demo\n1:02:03 Questions"));
        QVERIFY(button.copied());
        // The rig's timeline is moved by hand, so the copied state runs out without a real wait.
        rig.f.timeline->advanceSeconds(1.5);
        QVERIFY(!button.copied());

        // The menu's item puts the same text there.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        // Replacing the text first matters, as the button's copy would otherwise still be there
        // and the menu item could do nothing unnoticed.
        QCOMPARE(clipboardSeenByXclip(), QStringLiteral("before"));
        // The menu is built without a parent, so the test owns it.
        std::unique_ptr<QMenu> menu(rig.row(0).menu(nullptr));
        for (QAction* action : menu->actions()) {
            if (action->text() == QStringLiteral("Copy Chapters")) action->trigger();
        }
        QCOMPARE(clipboardSeenByXclip(), QStringLiteral("0:00 Intro\n1:15 Demo\n1:02:03 Questions"));
    }

    void aDoubleClickHandsTheFileToItsApplicationAsItIsNamed() {
        TakesListRig rig;
        rig.f.add(talk);
        // Each name tests a different hazard: a leading dash can pass for an option, # can start a
        // URL fragment, and double spaces can collapse when a command line is split.
        const std::vector<std::string> names{"-Take #1 of the talk.mov", "Take #2.mov", "A take with  two spaces.mov"};
        for (std::size_t i = 0; i < names.size(); ++i) rig.add(talk, names[i], int(10 * (i + 1)));
        rig.open(std::string(talk));
        rig.rescan();
        QVERIFY(QTest::qWaitForWindowExposed(rig.f.sidebar.get()));
        LoggingOpener opener;
        std::vector<std::string> expected;
        for (const TakeRow* row : rig.list->rows()) {
            QTest::mouseDClick(const_cast<TakeRow*>(row), Qt::LeftButton, {}, QPoint(100, 12));
            expected.push_back(row->take().url.string());
            // Each launch is awaited before the next double click. The openers are separate
            // processes, and started together they could write their lines in any order.
            QVERIFY2(waitUntil([&] { return opener.opened().size() == expected.size(); }, 15000), row->take().url.c_str());
        }
        QCOMPARE(opener.opened(), expected);
    }

    void clickingElsewhereCommitsARename() {
        TakesListRig rig;
        rig.f.add(talk);
        rig.add(talk, "Talk 2026-03-03 at 14.00.00.mov", 60);
        rig.open(std::string(talk));
        rig.rescan();
        // The rename depends on keyboard focus, and a field has focus only in the active window.
        rig.f.sidebar->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(rig.f.sidebar.get()));
        rig.row(0).beginRename();
        InlineTextField* field = rig.row(0).renameField();
        QVERIFY(waitUntil([&] { return field->hasFocus(); }, 3000));
        // End drops any selection and puts the caret last, so the typing extends the title instead
        // of replacing it: "Take 1" becomes "Take 1 redo".
        QTest::keyClick(field, Qt::Key_End);
        QTest::keyClicks(field, QStringLiteral(" redo"));
        QWidget* search = rig.f.sidebar->search()->field();
        // No Return is pressed; moving to the search field is what ends the edit.
        QTest::mouseClick(search, Qt::LeftButton);
        QVERIFY(rig.showsTitles({"Take 1 redo"}));
        // The title alone could change in the list, so the renamed file is looked for on disk too,
        // with its extension kept.
        QVERIFY(fs::exists(rig.takes() / "Take 1 redo.mov"));
    }
};

QUILLARO_WIDGET_TEST_MAIN(TakesOnTheDesktopTests)
#include "TakesOnTheDesktopTests.moc"
