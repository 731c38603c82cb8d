// The AI settings tab on the real store, the test keyring (read back with secret-tool) and the
// local server: saving, showing and removing the key, refreshing the models, showing the tab
// starting nothing, closing it mid-refresh, a keyring that stalls, an unsaved key on no disk, no Secret Service at all,
// and its screenshots.

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "KeyringStall.h"
#include "PaneRig.h"
#include "quillaro/ai/AISettingsTab.h"
#include "quillaro/kit/FormSection.h"
#include "quillaro/kit/KitLabel.h"
#include "quillaro/kit/ProgressSpinner.h"
#include "quillaro/kit/testing/Screenshots.h"

using namespace quillaro;
using namespace quillaro::test;

namespace {

// Four ids go in, but the tests below expect three in the picker and in the store, so a refresh
// has to drop one. gpt-4o-mini stands third here, so finding it selected shows that it was
// preferred and not simply taken as the first entry.
const QByteArray modelList =
    R"({"object":"list","data":[{"id":"gpt-4o"},{"id":"text-embedding-3-small"},{"id":"gpt-4o-mini"},{"id":"o3"}]})";

// Declare it after the PaneRig whose store it is given: the tab works on that store by reference,
// and locals are destroyed in reverse order, so the window goes first. The tab is a raw pointer
// that this struct never deletes.
struct TabWindow {
    AISettingsTab* tab;
    std::unique_ptr<Host> host;
    // Members are initialised in the order they are declared, so tab has to stay above host, whose
    // initialiser already uses it.
    explicit TabWindow(AIStore& ai) : tab(new AISettingsTab(ai)), host(std::make_unique<Host>(tab, QSize(460, 420))) {}
};

}  // namespace

// Qt Test runs the private slots as tests and can run a single one by name. The last test depends
// on that, passing its own name to a child process, so renaming it means changing the command
// string too.
class AISettingsTabTests : public QObject {
    Q_OBJECT
private slots:
    void theKeyIsStoredTrimmedShownAndRemoved() {
        PaneRig rig;
        rig.open("", "");
        TabWindow w(*rig.store);
        QCOMPARE(w.tab->keyField()->echoMode(), QLineEdit::Password);
        QCOMPARE(w.tab->keyField()->placeholderText(), QStringLiteral("sk-…"));
        QVERIFY(!w.tab->saveButton()->isEnabled());
        QVERIFY(!w.tab->removeButton()->isEnabled());
        QVERIFY(!w.tab->storedMark()->isVisible());
        // Blanks alone must not count as a key, so Save stays disabled.
        QTest::keyClicks(w.tab->keyField(), " \t ");
        QVERIFY(!w.tab->saveButton()->isEnabled());
        w.tab->keyField()->clear();
        QTest::keyClicks(w.tab->keyField(), "  sk-test-1234  ");
        // The draft keeps the spaces exactly as typed; they are gone only from what is saved, as
        // the keyring lookup below shows.
        QCOMPARE(rig.store->draftKey(), std::string("  sk-test-1234  "));
        QVERIFY(w.tab->saveButton()->isEnabled());
        QVERIFY(!w.tab->refreshButton()->isEnabled());  // a typed key is not a stored one
        QTest::mouseClick(w.tab->saveButton(), Qt::LeftButton);
        // Saving finishes later, from the event loop. No status has been set so far, so the first
        // one marks the end of the save.
        QVERIFY(rig.waitUntil([&] { return rig.store->status().has_value(); }));
        QCOMPARE(quillaro::test::SecretTool::lookup(rig.service), std::optional<std::string>("sk-test-1234"));
        QVERIFY(w.tab->storedMark()->isVisible());
        QCOMPARE(w.tab->keyField()->text(), QString());
        QVERIFY(w.tab->removeButton()->isEnabled());
        QVERIFY(w.tab->refreshButton()->isEnabled());
        QVERIFY(w.tab->statusSection()->isVisible());
        QCOMPARE(w.tab->statusText()->text(), QStringLiteral("Key saved to your keychain."));
        captureLightAndDark(w.host->window, "ai", "settings-stored");

        QTest::mouseClick(w.tab->removeButton(), Qt::LeftButton);
        // The status still holds the text from the save, so waiting for a status would return at
        // once; the key itself is watched instead.
        QVERIFY(rig.waitUntil([&] { return rig.store->hasKey() == false; }));
        QCOMPARE(quillaro::test::SecretTool::lookup(rig.service), std::nullopt);
        QVERIFY(!w.tab->storedMark()->isVisible());
        QVERIFY(!w.tab->removeButton()->isEnabled());
        QCOMPARE(w.tab->statusText()->text(), QStringLiteral("Key removed."));
    }

    void aStalledKeyringLeavesTheTabAnswering() {
        PaneRig rig;
        rig.open("", "");
        TabWindow w(*rig.store);
        QTest::keyClicks(w.tab->keyField(), "sk-held");
        // Held by pointer so that the stall can be ended halfway with reset(). A failing check
        // returns from the test early, and the pointer then ends the stall as well.
        auto stall = std::make_unique<KeyringStall>();
        QTest::mouseClick(w.tab->saveButton(), Qt::LeftButton);
        bool answered = false;
        // A zero timer fires only when the event loop turns, so its flag shows that the main
        // thread is free while the save is still pending.
        QTimer::singleShot(0, [&] { answered = true; });
        QVERIFY(rig.waitUntil([&] { return answered; }));
        QVERIFY(!w.tab->storedMark()->isVisible());
        // Until the keyring has answered, the typed key stays in the field and nothing claims it
        // was stored.
        QCOMPARE(w.tab->keyField()->text(), QStringLiteral("sk-held"));
        QCOMPARE(quillaro::test::SecretTool::lookup(rig.service), std::nullopt);
        stall.reset();
        QVERIFY(rig.waitUntil([&] { return w.tab->storedMark()->isVisible(); }));
        QCOMPARE(w.tab->statusText()->text(), QStringLiteral("Key saved to your keychain."));
        QCOMPARE(quillaro::test::SecretTool::lookup(rig.service), std::optional<std::string>("sk-held"));
    }

    void refreshPicksTheMiniModelAndThePickerTakesTheFieldsPlace() {
        PaneRig rig;
        QPointer<QTcpSocket> waiting;
        // The handler only remembers the socket and sends nothing, which holds the request open so
        // the loading state can be checked. The QPointer turns null if the socket is deleted.
        rig.server.answer = [&](const quillaro::testing::HttpRequest&, QTcpSocket& socket) { waiting = &socket; };
        rig.open("sk-key", "");
        TabWindow w(*rig.store);
        QVERIFY(w.tab->modelField()->isVisible());
        QVERIFY(!w.tab->picker()->isVisible());
        QTest::mouseClick(w.tab->refreshButton(), Qt::LeftButton);
        QVERIFY(rig.waitUntil([&] { return !waiting.isNull(); }));
        QCOMPARE(rig.server.requests.last().path, QByteArray("/v1/models"));
        QVERIFY(!w.tab->refreshButton()->isEnabled());
        QVERIFY(w.tab->rowSpinner()->isActive());
        QVERIFY(w.tab->statusSpinner()->isVisible());
        QCOMPARE(w.tab->statusText()->text(), QStringLiteral("Loading models…"));
        captureLightAndDark(w.host->window, "ai", "settings-refreshing");
        quillaro::testing::answerWith(*waiting, 200, modelList);
        QVERIFY(rig.waitUntil([&] { return !rig.store->isWorking(); }));
        QVERIFY(w.tab->picker()->isVisible());
        QVERIFY(!w.tab->modelField()->isVisible());
        QCOMPARE(w.tab->picker()->count(), 3);
        QCOMPARE(w.tab->picker()->currentText(), QStringLiteral("gpt-4o-mini"));
        // No step in this test has picked a model, so the refresh itself set it in the store.
        QCOMPARE(rig.store->model(), std::string("gpt-4o-mini"));
        QCOMPARE(w.tab->statusText()->text(), QStringLiteral("3 models available."));
        QVERIFY(w.tab->refreshButton()->isEnabled());
        QVERIFY(!w.tab->rowSpinner()->isActive());
        w.tab->picker()->setCurrentIndex(0);
        // setCurrentIndex() called from code does not emit activated(), which Qt keeps for a
        // user's choice, so the signal is sent by hand. Index 0 is gpt-4o, the first id in the
        // list.
        emit w.tab->picker()->activated(0);
        QCOMPARE(rig.store->model(), std::string("gpt-4o"));
        QCOMPARE(rig.defaults.stringValue(AIStore::modelKey), std::optional<std::string>("gpt-4o"));
        // The spinner is inactive at once but fades afterwards; without this wait the screenshot
        // could catch it half faded.
        QVERIFY(rig.waitUntil([&] { return w.tab->rowSpinner()->opacity() == 0; }));  // faded out
        captureLightAndDark(w.host->window, "ai", "settings-models");
    }

    void showingTheTabStartsNothingAndClosingItMidRefreshIsSafe() {
        PaneRig rig;
        QPointer<QTcpSocket> waiting;
        rig.server.answer = [&](const quillaro::testing::HttpRequest&, QTcpSocket& socket) { waiting = &socket; };
        rig.open("sk-key", "typed-model");
        auto w = std::make_unique<TabWindow>(*rig.store);
        // Gives the event loop time to deliver a request, had showing the tab started one;
        // checking straight away could miss it.
        QTest::qWait(50);
        QCOMPARE(rig.server.requests.size(), 0);
        QVERIFY(!rig.store->status());
        QVERIFY(!w->tab->statusSection()->isVisible());
        QCOMPARE(w->tab->modelField()->text(), QStringLiteral("typed-model"));
        // Typing in the model field is the model, unchanged.
        w->tab->modelField()->clear();
        QTest::keyClicks(w->tab->modelField(), " my-model");
        QCOMPARE(rig.store->model(), std::string(" my-model"));

        QTest::mouseClick(w->tab->refreshButton(), Qt::LeftButton);
        QVERIFY(rig.waitUntil([&] { return !waiting.isNull(); }));
        w.reset();  // the window closes while the refresh waits
        // The answer arrives after the tab is gone. The refresh belongs to the store, so it still
        // completes there and the three models are kept.
        quillaro::testing::answerWith(*waiting, 200, modelList);
        QVERIFY(rig.waitUntil([&] { return !rig.store->isWorking(); }));
        QCOMPARE(rig.store->models().size(), 3u);
    }

    void anUnsavedKeyIsInNoFile() {
        PaneRig rig;
        // A home of the test's own, so that all of it can be searched.
        std::filesystem::create_directories(rig.scratch / "home");
        // Set before the store is opened, so that everything the store and tab do happens under
        // this home.
        rig.environment.set("HOME", (rig.scratch / "home").string());
        rig.open("", "gpt-4o-mini");
        TabWindow w(*rig.store);
        // A random part makes the key unique, so a match can only come from this run.
        const std::string key = "sk-unsaved-" + Uuid::random().text();
        QTest::keyClicks(w.tab->keyField(), QString::fromStdString(key));
        // A key carried along with the other settings would reach the disk in this write.
        rig.store->setModel("gpt-4o");  // the settings document is written meanwhile
        for (const char* variable : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
            const char* folder = std::getenv(variable);
            // getenv() gives null for an unset variable; this fails with the variable's name
            // before the null is used as a path.
            QVERIFY2(folder, variable);
            QVERIFY2(!quillaro::testing::anyFileHolds(folder, key), variable);
        }
        QVERIFY(!quillaro::testing::anyFileHolds(rig.scratch.path(), key));
    }

    // Run in a child process whose session bus does not exist.
    void withoutASecretServiceTheTabSaysWhyAndKeepsTheKey() {
        // The variable does two jobs: its presence selects the child's branch, and its value
        // becomes part of the key, so the parent knows what to search for.
        if (const char* marker = std::getenv("QUILLARO_AI_WITHOUT_KEYRING")) {
            PaneRig rig;
            rig.store = std::make_unique<AIStore>(rig.services());
            TabWindow w(*rig.store);
            QTest::keyClicks(w.tab->keyField(), QStringLiteral("sk-%1").arg(marker));
            QTest::mouseClick(w.tab->saveButton(), Qt::LeftButton);
            QVERIFY(rig.waitUntil([&] { return rig.store->status().has_value(); }));
            QVERIFY(w.tab->statusText()->text().startsWith(QStringLiteral("Could not use the keychain: ")));
            // The prefix alone is 28 characters, so more than 30 means that a reason follows it.
            QVERIFY(w.tab->statusText()->text().size() > 30);
            // The long sentence wraps onto the lines it needs, none cut off.
            QApplication::processEvents();
            KitLabel* status = w.tab->statusText();
            // Taller than one line of the font means the text wraps at this width; the next check
            // then asks that the label really has that height.
            QVERIFY(status->heightForWidth(status->width()) > QFontMetrics(status->font()).height());
            QVERIFY(status->height() >= status->heightForWidth(status->width()));
            QCOMPARE(w.tab->keyField()->text(), QStringLiteral("sk-%1").arg(marker));  // the key is kept
            QVERIFY(!w.tab->storedMark()->isVisible());
            captureLightAndDark(w.host->window, "ai", "settings-no-keyring");
            // Without this return the child would go on to start a child of its own, and so on.
            return;
        }
        const std::string marker = Uuid::random().text();
        // On Linux this link names the running executable, so the child is this same test program.
        const auto self = std::filesystem::read_symlink("/proc/self/exe").string();
        // The bus address points at a socket path that does not exist, and the offscreen platform
        // needs no display. Error output is merged in, so a failure below prints all the child
        // wrote.
        const auto child = run("env QT_QPA_PLATFORM=offscreen DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/quillaro-no-bus QUILLARO_AI_WITHOUT_KEYRING=" +
                               marker + " " + shellQuoted(self) + " withoutASecretServiceTheTabSaysWhyAndKeepsTheKey 2>&1");
        // Qt Test exits with a nonzero status when a check fails, which carries the child's result
        // over to the parent.
        QVERIFY2(child.status == 0, child.output.c_str());
        for (const char* variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
            QVERIFY(!quillaro::testing::anyFileHolds(std::getenv(variable), "sk-" + marker));
        }
    }
};

QUILLARO_WIDGET_TEST_MAIN(AISettingsTabTests)
#include "AISettingsTabTests.moc"
