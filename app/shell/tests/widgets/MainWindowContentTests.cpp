// The main window of the application's stores, over fakes at their edges: its observers keep
// clap listening in step with the settings while the window lives.

#include <QTest>

#include <gtest/gtest.h>

#include "quillaro/camera/ClapControl.h"
#include "quillaro/display/CuelineSettings.h"
#include "quillaro/engine/ClapListener.h"
#include "quillaro/kit/testing/WidgetTest.h"
#include "quillaro/librarybrowser/LibrarySidebar.h"
#include "quillaro/librarybrowser/LibraryStore.h"
#include "quillaro/shell/MainWindow.h"
#include "quillaro/shell/MainWindowContent.h"
#include "quillaro/takes/SidebarTakes.h"
#include "support/AppFakes.h"

using namespace quillaro;

class MainWindowContentTests : public QObject {
    Q_OBJECT
private slots:
    void clapListeningIsDecidedOnShowingAndOnEachChangeOfItsSettings() {
        quillaro::testing::AppFakes fakes;
        fakes.defaults.set("clapToStartAndStop", true);
        fakes.defaults.set("showSound", true);
        CuelineApp app(fakes.services());
        const ClapListener& listener = app.claps().listener();
        CuelineSettings& settings = app.settings();
        auto window = makeMainWindow(app);
        QVERIFY(!listener.isListening());
        window->show();
        QVERIFY(listener.isListening());  // the value at first showing
        QVERIFY(fakes.capture->running);

        settings.setShowSound(false);
        QVERIFY(!listener.isListening());
        settings.setShowCamera(true);
        QVERIFY(listener.isListening());
        settings.setClapToStartAndStop(false);
        QVERIFY(!listener.isListening());
        QVERIFY(!fakes.capture->running);

        // The observers go with the window.
        window.reset();
        settings.setClapToStartAndStop(true);
        QVERIFY(!listener.isListening());
    }

    void theLibrarySidebarHoldsTheTakesOfTheSelectedScript() {
        quillaro::testing::AppFakes fakes;
        CuelineApp app(fakes.services());
        auto window = makeMainWindow(app);
        window->show();
        auto* sidebar = window->findChild<LibrarySidebar*>();
        QVERIFY(sidebar);
        auto* takes = sidebar->findChild<SidebarTakes*>();
        QVERIFY(takes);
        const auto selected = app.store().selectedItem();
        QCOMPARE(takes->showsScript(), selected && !selected->isFolder());

        // It follows the application's store: a new script is selected, and has no takes yet.
        QVERIFY(app.store().createScript("Talk", std::nullopt));
        QVERIFY(takes->showsScript());
        QVERIFY(takes->rows().empty());
        QVERIFY(!takes->emptyState()->isHidden());
    }
};

QUILLARO_WIDGET_TEST_MAIN(MainWindowContentTests)
#include "MainWindowContentTests.moc"
