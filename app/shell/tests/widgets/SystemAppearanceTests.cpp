/*
 * Checks how the desktop's colour scheme travels from a fake portal on a private bus, through the
 * desktop settings reader and SystemAppearance, to the application's shared appearance. The bus
 * delivers changes later, so the tests wait for a state or a signal before checking what follows
 * from it. An appearance forced on the application hides the desktop's mode without stopping it
 * from being tracked. The shared appearance outlives each test, so it is put back afterwards.
 */
#include <QSignalSpy>
#include <QTest>

#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/DesktopSettings.h"
#include "quillaro/kit/KitAppearance.h"
#include "quillaro/kit/testing/FakePortal.h"
#include "quillaro/kit/testing/WidgetTest.h"
#include "quillaro/shell/ApplyAppearance.h"
#include "quillaro/shell/SystemAppearance.h"

using namespace quillaro;
using namespace quillaro::test;

class SystemAppearanceTests : public QObject {
    Q_OBJECT
    std::unique_ptr<PrivateBus> bus_;
    // Built on the bus, so it is declared after it and released before it.
    std::unique_ptr<FakePortal> portal_;

private slots:
    void init() {
        bus_ = std::make_unique<PrivateBus>();
        QVERIFY2(bus_->isRunning(), "dbus-daemon did not start");
        portal_ = std::make_unique<FakePortal>(*bus_);
    }
    void cleanup() {
        // KitAppearance is one object for the whole process. Without these two resets, a forced
        // scheme or a dark desktop left by one test would colour the next.
        KitAppearance::shared().setForced(std::nullopt);
        KitAppearance::shared().setSystemIsDark(false);
        portal_.reset();
        bus_.reset();
    }

    void itStartsFromTheDesktopsMode() {
        for (uint scheme : {1u, 0u}) {
            // Set before the reader connects, so it is found as the starting value and not heard
            // as a change. Scheme 1 is dark; 0 states no preference and counts as light.
            portal_->presetColourScheme(scheme);
            SystemDesktopSettings desktop(bus_->connect(QStringLiteral("reader-%1").arg(scheme)));
            SystemAppearance system(desktop);
            QVERIFY(waitUntil([&] { return system.isDark() == (scheme == 1); }, 10000));
        }
    }

    void aDesktopSwitchReachesTheObserversOnce() {
        portal_->presetColourScheme(1);
        SystemDesktopSettings desktop(bus_->connect("reader"));
        SystemAppearance system(desktop);
        QVERIFY(waitUntil([&] { return system.isDark(); }, 10000));
        // Created only once dark has arrived, so the change at startup is not counted.
        QSignalSpy notified(&system, &SystemAppearance::isDarkChanged);
        portal_->setColourScheme(0);
        QVERIFY(notified.wait(3000));
        QCOMPARE(notified.count(), 1);
        QVERIFY(!system.isDark());
        // The portal signals a rewrite of the same value too: nobody hears of it.
        QSignalSpy reread(&desktop, &DesktopSettings::changed);
        // Going from 0 to 2 changes the portal's number but not the answer, as neither is dark.
        // Waiting for the reader's own signal first shows that the news came in, so the count of 1
        // is not merely early.
        portal_->setColourScheme(2);
        QVERIFY(reread.wait(3000));
        QCOMPARE(notified.count(), 1);
    }

    void aForcedLightAppKeepsTellingTheDarkDesktop() {
        portal_->presetColourScheme(1);
        SystemDesktopSettings desktop(bus_->connect("reader"));
        SystemAppearance system(desktop);
        // Forced before the dark mode is waited for, so the desktop's value arrives while the
        // application is held light.
        apply(AppAppearance::light, system);
        QVERIFY(waitUntil([&] { return system.isDark(); }, 10000));
        QVERIFY(!KitAppearance::shared().isDark());
        apply(AppAppearance::system, system);
        // Checked without waiting: going back to system must take up the dark mode already known,
        // as no new signal comes from the desktop.
        QVERIFY(KitAppearance::shared().isDark());
        // Under system, the application follows the desktop live.
        portal_->setColourScheme(0);
        QVERIFY(waitUntil([] { return !KitAppearance::shared().isDark(); }));
    }

    void lightThenDarkThenSystemSetsTheApplicationsAppearance() {
        // No portal is needed here, since only the forced scheme is under test.
        FakeDesktopSettings desktop;
        SystemAppearance system(desktop);
        apply(AppAppearance::light, system);
        QCOMPARE(KitAppearance::shared().forced(), AppAppearanceScheme::light);
        apply(AppAppearance::dark, system);
        QCOMPARE(KitAppearance::shared().forced(), AppAppearanceScheme::dark);
        // The forced scheme must also reach Qt's application palette, not just the shared object.
        QCOMPARE(QApplication::palette().color(QPalette::Window), AppPalette::window.resolved(AppAppearanceScheme::dark));
        apply(AppAppearance::system, system);
        // Following the system is stored as no forced scheme at all, not as the desktop's current
        // one.
        QCOMPARE(KitAppearance::shared().forced(), std::nullopt);
    }
};

QUILLARO_WIDGET_TEST_MAIN(SystemAppearanceTests)
#include "SystemAppearanceTests.moc"
