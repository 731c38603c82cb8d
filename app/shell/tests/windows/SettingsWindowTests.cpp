// The settings window on the test display with its window manager: one window, opening on
// General, as wide as ever and as tall as the selected tab; a screenshot of every tab.

#include <QLayout>
#include <QLineEdit>
#include <QSlider>
#include <QTest>


#include "PhoneLinkTestSupport.h"
#include "quillaro/display/CuelineSettings.h"
#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/KitAppearance.h"
#include "quillaro/kit/testing/Screenshots.h"
#include "quillaro/kit/testing/WidgetTest.h"
#include "quillaro/shell/CuelineApp.h"
#include "quillaro/shell/SettingsScene.h"
#include "quillaro/kit/FormSection.h"
#include "quillaro/phone/PhoneSettingsTab.h"
#include "quillaro/shell/UpdateController.h"
#include "support/AppFakes.h"
#include "support/FeedSigner.h"

using namespace quillaro;
using namespace quillaro::test;

namespace {

// Each test builds a whole application on fakes, opens its settings window through the scene, and
// reads sizes, selection and pixels back from the real widgets. Changes of tab, window size,
// connection and closing are awaited by polling with a deadline, because the window manager and
// the event loop finish them later. The application is made from services the fakes hand out, so
// the fakes are declared first and destroyed last. The phone test wires its own application
// instead, to put the link rig's parts into the services before they are moved in.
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
    // The wait's result is dropped: after five seconds the size is returned whatever it is, so a
    // caller that depends on it must compare it.
    waitUntil([&] { return window.size() == expected; }, 5000);
    return window.size();
}

}  // namespace

// Qt Test runs the private slots as tests, with a `_data` slot supplying the rows of its namesake.
// No test leaves a window or setting to the next, as each makes its own application.
class SettingsWindowTests : public QObject {
    Q_OBJECT
private slots:
    void itOpensOnGeneralKeepsItsWidthAndTakesTheHeightOfTheTab() {
        Stores stores;
        SettingsWindow& window = stores.app->settingsScene().show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.currentIndex(), 0);
        QCOMPARE(window.windowTitle(), QStringLiteral("General"));
        QCOMPARE(window.count(), 8);
        QCOMPARE(window.tabButton(3)->text(), QStringLiteral("iPhone"));
        QCOMPARE(window.tabButton(4)->text(), QStringLiteral("AI"));
        // Taken on General before any other tab is selected, as the baseline for the widths below.
        const int width = window.width();
        // As wide as the 460-wide form, or as the tab bar once its tabs need more.
        int bar = -2;
        // Starting at -2 cancels the gap added after the last tab: eight tabs get seven gaps, 14
        // pixels in all. Tabs totalling 500 make a bar of 514, which then wins over 460.
        for (int i = 0; i < window.count(); ++i) bar += window.tabButton(i)->sizeHint().width() + 2;
        QCOMPARE(width, std::max(460, bar) + 2 * SettingsWindow::padding);
        QCOMPARE(window.page(0)->width(), 460);

        window.select(window.indexOf(QStringLiteral("Privacy")));
        // The hint is read after the selection, so it is the new tab's size that is waited for.
        const QSize privacy = settledSize(window, window.sizeHint());
        window.select(window.indexOf(QStringLiteral("Speech")));
        const QSize speech = settledSize(window, window.sizeHint());
        QCOMPARE(privacy.width(), width);
        QCOMPARE(speech.width(), width);
        // Heights of 300 and 400 would fail, 300 and 401 pass: the two tabs must differ clearly
        // for this to show that the height follows the tab.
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

    void theIPhoneTabShowsAConnectedANearbyAndANotNearbyPhone() {
        PairedPhone connected("Ana’s iPhone");
        const Date now = SystemClock::shared()->wallNow();
        const PairedPeer nearby{Uuid::random(), "Bo’s iPhone", SymmetricKey(Bytes(32, 2)), now};
        // Paired like the others but left out of the sightings given to the link below, which
        // makes it the phone that is not nearby.
        const PairedPeer away{Uuid::random(), "Cy’s iPhone", SymmetricKey(Bytes(32, 3)), now};
        // The phone link's network and keyring, as the phone tests have them.
        LinkRig link({connected.peer, nearby, away});
        // The rig's own phone link is let go before the application builds one on the same keyring
        // prefix, browsing and resolver.
        link.phone.reset();
        link.reach(connected);
        quillaro::testing::AppFakes fakes;
        CuelineApp::Services services = fakes.services();
        services.phone.keyringPrefix = link.prefix;
        services.phone.browsing = link.browsing;
        services.phone.connections.timer = link.timer;
        services.phone.connections.resolver = link.resolver;
        services.phone.timeline = link.timeline;
        // A plain pointer into the rig, which therefore has to outlive the application; being
        // declared earlier, it does.
        services.phone.interfaces = &link.interfaces;
        CuelineApp app(std::move(services));
        SettingsWindow& window = app.settingsScene().show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The window is already open on General here, so the start checked next can only come from
        // selecting the tab.
        QVERIFY(!app.phone().isStarted());
        window.select(window.indexOf(QStringLiteral("iPhone")));
        QVERIFY2(app.phone().isStarted(), "showing the tab starts the phone link");
        link.show({connected.seenOn(loopback),
                   FakeBrowsing::seen("Bo’s iPhone", LinkService::paired, loopback, nearby.id.text())});
        QVERIFY(waitUntil([&] { return app.phone().connection() && !app.phone().isConnecting(); }, 20000));
        auto* tab = qobject_cast<PhoneSettingsTab*>(window.page(window.currentIndex()));
        QVERIFY(tab);
        QCOMPARE(tab->pairedRows().size(), std::size_t(3));
        settledSize(window, window.sizeHint());
        const auto shots = captureLightAndDark(window, "shell", "settings-iphone-phones");
        const QRect rows(tab->pairedSection()->box()->mapTo(&window, QPoint(0, 0)), tab->pairedSection()->box()->size());
        // Only the box of the paired section is searched, so ink drawn elsewhere in the window
        // cannot satisfy the check.
        QVERIFY(pixelsLike(shots.light, rows, AppPalette::ink.resolved(AppAppearanceScheme::light)) > 50);
        QVERIFY(pixelsLike(shots.dark, rows, AppPalette::ink.resolved(AppAppearanceScheme::dark)) > 50);
        window.close();
    }

    void thereIsOneWindowAndClosingItFreesIt() {
        Stores stores;
        SettingsScene& scene = stores.app->settingsScene();
        SettingsWindow* first = &scene.show();
        // A tab other than the opening one, so that a kept window can be told from a fresh one.
        first->select(2);
        QCOMPARE(&scene.show(), first);
        QCOMPARE(first->currentIndex(), 2);  // brought forward as it was
        QVERIFY(QTest::qWaitForWindowActive(first));
        first->close();
        // From here on `first` may dangle and must not be used.
        QVERIFY(waitUntil([&] { return scene.window() == nullptr; }, 5000));
        // Index 0 instead of 2 shows a new window; comparing addresses would not, since memory can
        // be reused.
        QCOMPARE(scene.show().currentIndex(), 0);
    }

    // Keys typed on the X server close it wherever its focus is: on a tab, in a field.
    void escapeAndCtrlWCloseIt_data() {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("focus");
        // Two keys by two places of focus give four rows, named like "Escape on a tab".
        for (const char* keys : {"Escape", "ctrl+w"}) {
            QTest::addRow("%s on a tab", keys) << QString::fromLatin1(keys) << QStringLiteral("tab");
            QTest::addRow("%s in a field", keys) << QString::fromLatin1(keys) << QStringLiteral("field");
        }
    }

    void escapeAndCtrlWCloseIt() {
        QFETCH(QString, keys);
        QFETCH(QString, focus);
        Stores stores;
        SettingsScene& scene = stores.app->settingsScene();
        SettingsWindow& window = scene.show();
        // Keys from the X server go to whichever window has the focus, so the window must be
        // active before they are sent.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        if (focus == QStringLiteral("field")) {
            window.select(window.indexOf(QStringLiteral("AI")));
            auto* field = window.page(window.currentIndex())->findChild<QLineEdit*>();
            QVERIFY(field);
            field->setFocus(Qt::TabFocusReason);
        } else {
            window.tabButton(1)->setFocus(Qt::TabFocusReason);
        }
        QVERIFY(Pointer::run({QStringLiteral("key"), keys}));
        QVERIFY(waitUntil([&] { return scene.window() == nullptr; }, 5000));
    }

    void aChangeInATabIsSeenByTheWholeApplication() {
        Stores stores;
        SettingsWindow& window = stores.app->settingsScene().show();
        window.select(window.indexOf(QStringLiteral("General")));
        // Set through the application with the window already open, so the slider has to follow a
        // change it did not make.
        stores.app->settings().setEditorTextSize(24);
        auto* slider = window.page(0)->findChild<QSlider*>();
        QVERIFY(slider);
        // The slider holds a position, not a size: 24 sits at position 4, and position 0 gives 15.
        QCOMPARE(slider->value(), 4);
        slider->setValue(0);
        QCOMPARE(stores.app->settings().editorTextSize(), 15.0);
    }
};

// The class is declared in a source file, so its generated moc code has to be included after it.
QUILLARO_WIDGET_TEST_MAIN(SettingsWindowTests)
#include "SettingsWindowTests.moc"
