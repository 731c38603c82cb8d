// The settings window on the test display with its window manager: one window, opening on
// General, as wide as ever and as tall as the selected tab; a screenshot of every tab.

#include <QLayout>
#include <QSlider>
#include <QTest>


#include "quillaro/display/CuelineSettings.h"
#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/KitAppearance.h"
#include "quillaro/kit/testing/Screenshots.h"
#include "quillaro/kit/testing/WidgetTest.h"
#include "quillaro/shell/CuelineApp.h"
#include "quillaro/shell/SettingsScene.h"
#include "quillaro/shell/UpdateController.h"
#include "support/AppFakes.h"
#include "support/FeedSigner.h"

using namespace quillaro;
using namespace quillaro::test;

namespace {

struct Stores {
    quillaro::testing::AppFakes fakes;
    std::unique_ptr<CuelineApp> app;
    Stores() {
        CuelineApp::Services services = fakes.services();
        services.updateSettings = UpdateSettings::from("http://127.0.0.1:9/feed.json", "tovanely.com",
                                                       quillaro::testing::FeedSigner().publicKeyBase64());
        app = std::make_unique<CuelineApp>(std::move(services));
    }
};

// The window's frame as the window manager has it, once it has settled on a size.
QSize settledSize(QWidget& window, QSize expected) {
    waitUntil([&] { return window.size() == expected; }, 5000);
    return window.size();
}

}  // namespace

class SettingsWindowTests : public QObject {
    Q_OBJECT
private slots:
    void itOpensOnGeneralKeepsItsWidthAndTakesTheHeightOfTheTab() {
        Stores stores;
        SettingsWindow& window = stores.app->settingsScene().show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.currentIndex(), 0);
        QCOMPARE(window.windowTitle(), QStringLiteral("General"));
        QCOMPARE(window.count(), 6);
        const int width = window.width();
        QCOMPARE(width, 460 + 2 * SettingsWindow::padding);

        window.select(window.indexOf(QStringLiteral("Privacy")));
        const QSize privacy = settledSize(window, window.sizeHint());
        window.select(window.indexOf(QStringLiteral("Speech")));
        const QSize speech = settledSize(window, window.sizeHint());
        QCOMPARE(privacy.width(), width);
        QCOMPARE(speech.width(), width);
        QVERIFY2(speech.height() > privacy.height() + 100,
                 qPrintable(QStringLiteral("%1 then %2").arg(privacy.height()).arg(speech.height())));
        QCOMPARE(window.windowTitle(), QStringLiteral("Speech"));
        // The page is as tall as the tab, not as the tallest one.
        QCOMPARE(window.page(window.currentIndex())->height(), window.page(window.currentIndex())->minimumHeight());

        for (int i = 0; i < window.count(); ++i) {
            window.select(i);
            settledSize(window, window.sizeHint());
            const QString name = QStringLiteral("settings-") + window.tabButton(i)->text().toLower();
            const auto shots = captureLightAndDark(window, "shell", name);
            // The selected tab is drawn in the tint of the main window.
            const QRect tab(window.tabButton(i)->mapTo(&window, QPoint(0, 0)), window.tabButton(i)->size());
            QVERIFY(pixelsLike(shots.light, tab, AppPalette::accent.resolved(AppAppearanceScheme::light), 40) > 20);
            QVERIFY(pixelsLike(shots.dark, tab, AppPalette::accent.resolved(AppAppearanceScheme::dark), 40) > 20);
        }
    }

    void thereIsOneWindowAndClosingItFreesIt() {
        Stores stores;
        SettingsScene& scene = stores.app->settingsScene();
        SettingsWindow* first = &scene.show();
        first->select(2);
        QCOMPARE(&scene.show(), first);
        QCOMPARE(first->currentIndex(), 2);  // brought forward as it was
        QVERIFY(QTest::qWaitForWindowActive(first));
        first->close();
        QVERIFY(waitUntil([&] { return scene.window() == nullptr; }, 5000));
        QCOMPARE(scene.show().currentIndex(), 0);
    }

    void aChangeInATabIsSeenByTheWholeApplication() {
        Stores stores;
        SettingsWindow& window = stores.app->settingsScene().show();
        window.select(window.indexOf(QStringLiteral("General")));
        stores.app->settings().setEditorTextSize(24);
        auto* slider = window.page(0)->findChild<QSlider*>();
        QVERIFY(slider);
        QCOMPARE(slider->value(), 4);
        slider->setValue(0);
        QCOMPARE(stores.app->settings().editorTextSize(), 15.0);
    }
};

QUILLARO_WIDGET_TEST_MAIN(SettingsWindowTests)
#include "SettingsWindowTests.moc"
