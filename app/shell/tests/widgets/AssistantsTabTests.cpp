// The Assistants tab over the assistant-access store, with configuration files in a home of the
// test's own.

#include <QPushButton>
#include <QTest>

#include <cstdlib>

#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/OverlayRow.h"
#include "quillaro/kit/testing/Screenshots.h"
#include "quillaro/kit/testing/WidgetTest.h"
#include "quillaro/shell/ClientRow.h"
#include "quillaro/shell/MCPSettingsTab.h"
#include "quillaro/shell/ShellTexts.h"
#include "support/AssistantHome.h"

using namespace quillaro;
using namespace quillaro::test;
using Client = MCPStore::Client;
using State = ClientRowLook::State;

namespace {

// The store over the test's home and its tab, shown.
struct ShownTab {
    // The tab holds a reference to the store, so the store must be declared first: members are
    // built in this order and destroyed in reverse. The constructor shows the tab at once, so each
    // test writes its configuration files and defaults before it builds this.
    MCPStore store;
    MCPSettingsTab tab;
    explicit ShownTab(quillaro::testing::AssistantHome& home) : store(home.services()), tab(store) { tab.show(); }
};

}  // namespace

// Each slot builds its own home, store and tab, so no slot depends on what another left behind.
class AssistantsTabTests : public QObject {
    Q_OBJECT
private slots:
    // An existing entry for Claude stands beside a Codex installation without one, so the two rows
    // show both sides of the rule: removing stays possible while sharing is off, setting up
    // doesn't.
    void withSharingOffOnlyRemovingIsPossible() {
        quillaro::testing::AssistantHome home;
        home.installClaude();
        home.installCodex();
        home.write(home.locations().claudeFile(),
                   R"({"mcpServers":{"quillaro":{"args":[],"command":"/opt/Quillaro/bin/quillaro-mcp"}}})");
        // Only the permission to write is stored. The key for sharing is left unset, which means
        // off, and the click further down turns it on.
        home.defaults.set(MCPStore::allowsWritesKey, true);
        ShownTab shown(home);
        // The names are bound by reference to the members in their declared order, so these are
        // the shown store and tab, not copies.
        auto& [store, tab] = shown;
        ClientRow* claude = tab.rows()[0];
        ClientRow* chatGPT = tab.rows()[1];
        QCOMPARE(claude->look().state, State::setUp);
        QVERIFY(claude->button()->isEnabled());
        QCOMPARE(chatGPT->look().state, State::notSetUp);
        QCOMPARE(chatGPT->button()->text(), QStringLiteral("Set up"));
        QVERIFY(!chatGPT->button()->isEnabled());
        QVERIFY(!tab.writes()->row()->toggle()->isEnabled());
        QVERIFY2(tab.writes()->row()->toggle()->isChecked(), "it keeps and shows its value");

        // One click must reach the store, the other row and the writes toggle before it returns,
        // as nothing below waits. The rows are the same objects as before, so they are updated in
        // place.
        QTest::mouseClick(tab.sharing()->row()->toggle(), Qt::LeftButton);
        QVERIFY(store.isEnabled());
        QVERIFY(chatGPT->button()->isEnabled());
        QVERIFY(tab.writes()->row()->toggle()->isEnabled());
        captureLightAndDark(tab, "shell", "assistants-tab");
    }

    void settingUpChangesTheRowAtOnce() {
        quillaro::testing::AssistantHome home;
        home.installClaude();
        home.defaults.set(MCPStore::enabledKey, true);
        ShownTab shown(home);
        auto& [store, tab] = shown;
        ClientRow* claude = tab.rows()[0];
        ClientRow* chatGPT = tab.rows()[1];
        // Without installCodex() the ChatGPT row has nothing to set up, so it explains itself and
        // hides its button.
        QCOMPARE(chatGPT->look().state, State::notInstalled);
        QCOMPARE(chatGPT->label()->text(), QStringLiteral("ChatGPT isn't installed on this computer."));
        QVERIFY(chatGPT->button()->isHidden());

        QTest::mouseClick(claude->button(), Qt::LeftButton);
        QCOMPARE(claude->look().state, State::setUp);
        QCOMPARE(claude->label()->text(), QStringLiteral("Claude Desktop knows about Quillaro"));
        QCOMPARE(claude->button()->text(), QStringLiteral("Remove"));
        const auto shots = captureLightAndDark(tab, "shell", "assistants-tab-set-up");
        // The images are of the whole tab, so the label's rectangle is mapped from the label to
        // the tab before its pixels are counted.
        const QRect label(claude->label()->mapTo(&tab, QPoint(0, 0)), claude->label()->size());
        for (const QImage& image : {shots.light, shots.dark}) {
            QVERIFY(pixelsLike(image, label, AppPalette::green.colour(), 60) > 20);
        }
        // A change made by another program shows the next time the row is shown.
        home.write(home.locations().claudeFile(), R"({"mcpServers":{"quillaro":{"args":[],"command":"/old/q"}}})");
        // The file was changed behind the store's back. Showing the tab again makes the row read
        // it, and an entry whose command is another path than the application's own counts as a
        // moved copy.
        tab.hide();
        tab.show();
        QCOMPARE(claude->look().state, State::movedCopy);
        QVERIFY(claude->movedNote()->isVisible());
    }

    void aMovedCopyIsSetUpAgainAndAFailureStaysUntilTheNextSuccess() {
        quillaro::testing::AssistantHome home;
        home.installCodex();
        home.write(home.locations().codexFile(), "[mcp_servers.quillaro]\nargs = []\ncommand = \"/old/quillaro-mcp\"\n");
        home.installClaude();
        home.defaults.set(MCPStore::enabledKey, true);
        ShownTab shown(home);
        auto& [store, tab] = shown;
        ClientRow* claude = tab.rows()[0];
        ClientRow* chatGPT = tab.rows()[1];
        QCOMPARE(chatGPT->look().state, State::movedCopy);
        QVERIFY(chatGPT->movedNote()->isVisible());
        QCOMPARE(chatGPT->movedNote()->text(),
                 QStringLiteral("Pointing at a copy of Quillaro that has moved. Setting it up again will fix it."));
        captureLightAndDark(tab, "shell", "assistants-tab-moved");
        // Taken while the note is still visible, as the height the form must drop below once the
        // note goes.
        const int moved = tab.height();
        QTest::mouseClick(chatGPT->button(), Qt::LeftButton);
        QCOMPARE(chatGPT->look().state, State::setUp);
        QVERIFY(!chatGPT->movedNote()->isVisible());

        // The row changes within the click, but the new height comes through the event loop, so it
        // is waited for.
        QVERIFY2(waitUntil([&] { return tab.height() < moved; }), "the form loses the note's line");
        const int before = tab.height();
        // The immutable attribute stops files being created or replaced in the folder, which makes
        // the next setup fail. Setting it needs the privilege and a file system that supports it;
        // otherwise the test ends here, before the click.
        QVERIFY(std::system(("chattr +i '" + home.locations().claudeFolder().string() + "'").c_str()) == 0);
        QTest::mouseClick(claude->button(), Qt::LeftButton);
        // Cleared before the outcome is checked, because a failed check returns from the slot and
        // would leave a folder whose contents can't be deleted.
        QVERIFY(std::system(("chattr -i '" + home.locations().claudeFolder().string() + "'").c_str()) == 0);
        QCOMPARE(claude->look().state, State::notSetUp);
        QVERIFY(tab.failure()->isVisible());
        QCOMPARE(tab.failure()->text().toStdString(), *store.failure());
        QVERIFY2(waitUntil([&] { return tab.height() > before; }), "the form grows by the failure line");
        // It wraps over the lines it needs, inside the form.
        QVERIFY(tab.failure()->heightForWidth(tab.failure()->width()) > tab.failure()->fontMetrics().height());
        // The label has exactly the height its wrapped text needs at this width, so no line is cut
        // and no room is left over.
        QCOMPARE(tab.failure()->height(), tab.failure()->heightForWidth(tab.failure()->width()));
        QVERIFY(tab.failure()->geometry().bottom() < tab.height());
        const auto shots = captureLightAndDark(tab, "shell", "assistants-tab-failure");
        const QRect line(tab.failure()->mapTo(&tab, QPoint(0, 0)), tab.failure()->size());
        QVERIFY(pixelsLike(shots.light, line, AppPalette::orange.colour(), 60) > 20);

        // The folder can be written again, so the same button now succeeds. That clears the
        // failure line, and the form returns to the height it had before the failure.
        QTest::mouseClick(claude->button(), Qt::LeftButton);
        QCOMPARE(claude->look().state, State::setUp);
        QVERIFY(!tab.failure()->isVisible());
        QVERIFY(waitUntil([&] { return tab.height() == before; }));
    }
};

QUILLARO_WIDGET_TEST_MAIN(AssistantsTabTests)
#include "AssistantsTabTests.moc"
