// The main window of the application's stores, over fakes at their edges: its observers keep
// clap listening in step with the settings while the window lives.

#include <QTest>

#include <gtest/gtest.h>

#include "quillaro/camera/ClapControl.h"
#include "quillaro/display/CuelineSettings.h"
#include "quillaro/engine/ClapListener.h"
#include "quillaro/kit/testing/WidgetTest.h"
#include "quillaro/shell/MainWindow.h"
#include "quillaro/shell/MainWindowContent.h"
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
};

QUILLARO_WIDGET_TEST_MAIN(MainWindowContentTests)
#include "MainWindowContentTests.moc"
