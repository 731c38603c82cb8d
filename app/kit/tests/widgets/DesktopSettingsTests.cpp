#include <QSignalSpy>
#include <QTest>

#include "quillaro/kit/DesktopSettings.h"
#include "quillaro/kit/KitAppearance.h"
#include "quillaro/kit/testing/FakePortal.h"
#include "quillaro/kit/testing/WidgetTest.h"

using namespace quillaro;
using namespace quillaro::test;

class DesktopSettingsTests : public QObject {
    Q_OBJECT
    std::unique_ptr<PrivateBus> bus_;

private slots:
    void init() {
        bus_ = std::make_unique<PrivateBus>();
        QVERIFY2(bus_->isRunning(), "dbus-daemon did not start");
    }
    void cleanup() {
        KitAppearance::shared().setDesktopSettings(nullptr);
        qunsetenv("QUILLARO_REDUCE_MOTION");
        bus_.reset();
    }

    void onlyAColourSchemeOfOneIsDark() {
        FakePortal portal(*bus_);
        SystemDesktopSettings desktop(bus_->connect("reader"));
        // Each case turns the answer over, so waiting for it shows the change was taken, whatever
        // the start's own read answers and whenever.
        const std::pair<QVariant, bool> cases[] = {
            {QVariant::fromValue(uint(1)), true},   // dark
            {QVariant::fromValue(uint(0)), false},  // no preference
            {QVariant::fromValue(uint(1)), true},
            {QVariant::fromValue(uint(2)), false},  // light
            {QVariant::fromValue(uint(1)), true},
            {QVariant::fromValue(QStringLiteral("1")), false},  // not the portal's type
        };
        for (const auto& [value, dark] : cases) {
            portal.change("org.freedesktop.appearance", "color-scheme", value);
            QVERIFY2(waitUntil([&] { return desktop.isDark() == dark; }, 5000), qPrintable(value.toString()));
        }
    }

    // The portal is asked once at the start, without waiting; after that its signal is followed
    // and reading a value never goes to the bus, so a slow portal cannot hold the caller.
    void theStartReadsOnceAndEveryLaterValueComesFromTheSignal() {
        FakePortal portal(*bus_);
        portal.presetColourScheme(1);
        portal.settings().set("org.gnome.desktop.interface", "enable-animations", false);
        SystemDesktopSettings desktop(bus_->connect("reader"));
        QVERIFY2(!desktop.isDark(), "the answer is not waited for");
        QVERIFY(waitUntil([&] { return desktop.isDark() && !desktop.animationsEnabled(); }, 10000));
        KitAppearance::shared().setDesktopSettings(&desktop);
        for (int i = 0; i < 10; ++i) {
            QVERIFY(desktop.isDark());
            QVERIFY(KitAppearance::shared().reduceMotion());
        }
        QCOMPARE(portal.settings().reads(), 2);
        QSignalSpy changed(&desktop, &DesktopSettings::changed);
        portal.setAnimations(true);
        QVERIFY(changed.wait(5000));
        QVERIFY(!KitAppearance::shared().reduceMotion());
        QCOMPARE(portal.settings().reads(), 2);
    }

    void withoutAPortalTheDesktopIsLight() {
        // The GNOME settings of this test run come from GLib's memory backend: the defaults.
        SystemDesktopSettings desktop(bus_->connect("reader"));
        QVERIFY(!desktop.isDark());
        QVERIFY(desktop.animationsEnabled());
    }

    void aPortalChangePromptsAReRead() {
        FakePortal portal(*bus_);
        portal.presetColourScheme(0);
        SystemDesktopSettings desktop(bus_->connect("reader"));
        QSignalSpy changed(&desktop, &DesktopSettings::changed);
        QVERIFY(changed.wait(5000));  // the answer to the start's read
        changed.clear();
        portal.setColourScheme(1);
        QVERIFY(changed.wait(3000));
        QVERIFY(desktop.isDark());
        // Other settings of the portal do not concern the appearance.
        portal.change("org.gnome.desktop.interface", "clock-format", QStringLiteral("24h"));
        QVERIFY(!changed.wait(300));
    }

    void reduceMotionFollowsTheDesktopUnlessTheEnvironmentSays() {
        FakePortal portal(*bus_);
        SystemDesktopSettings desktop(bus_->connect("reader"));
        KitAppearance::shared().setDesktopSettings(&desktop);
        // The start's own read may answer before or after the change: wait for what it says.
        portal.setAnimations(false);
        QVERIFY(waitUntil([] { return KitAppearance::shared().reduceMotion(); }, 5000));
        qputenv("QUILLARO_REDUCE_MOTION", "0");
        QVERIFY(!KitAppearance::shared().reduceMotion());
        qunsetenv("QUILLARO_REDUCE_MOTION");
        portal.setAnimations(true);
        QVERIFY(waitUntil([] { return !KitAppearance::shared().reduceMotion(); }, 5000));
        qputenv("QUILLARO_REDUCE_MOTION", "1");
        QVERIFY(KitAppearance::shared().reduceMotion());
    }
};

int main(int argc, char** argv) {
    qputenv("GSETTINGS_BACKEND", "memory");
    QApplication app(argc, argv);
    quillaro::test::prepareWidgetTestApplication();
    DesktopSettingsTests test;
    return QTest::qExec(&test, argc, argv);
}
#include "DesktopSettingsTests.moc"
