// The clap switch, bound to its setting both ways.

#include <QTest>

#include "PaneHost.h"
#include "SoundPaneRig.h"
#include "quillaro/camera/ClapToggle.h"
#include "quillaro/kit/testing/Screenshots.h"
#include "quillaro/kit/testing/WidgetTest.h"

using namespace quillaro;
using namespace quillaro::test;

// Drives one switch over a settings rig in both directions. A mouse click has to reach the
// settings object and the stored values, then a change made through the setter has to turn the
// switch off again and be stored as well. The screenshot is taken between the two, because its
// colour check needs the switch to be on.
class ClapToggleTests : public QObject {
    Q_OBJECT
private slots:
    void theSwitchWritesTheSettingAndFollowsIt() {
        SettingsRig rig;
        auto* toggle = new ClapToggle(rig.settings);
        PaneHost host({toggle});
        host.show();
        QCOMPARE(toggle->label()->text(), QStringLiteral("Clap twice to start and stop recording"));
        QCOMPARE(toggle->toolTip(), QStringLiteral("Listens while the camera or sound pane is showing. The claps that "
                                                   "stop a take are cut from its end."));
        QVERIFY(!toggle->toggle()->isChecked());
        QTest::mouseClick(toggle->toggle(), Qt::LeftButton);
        QVERIFY(rig.settings.clapToStartAndStop());
        // The fallback is the opposite of the expected value, here and in the last check, so a key
        // that was never written fails instead of passing by luck.
        QCOMPARE(rig.stored().value("clapToStartAndStop", false), true);
        QTest::qWait(300);  // the knob has slid over
        const auto shots = captureLightAndDark(host, "camera", "clap-toggle");
        const QRect knob(toggle->toggle()->mapTo(&host, QPoint()), toggle->toggle()->size());
        QVERIFY(pixelsLike(shots.light, knob, AppPalette::accent.resolved(AppAppearanceScheme::light), 30) > 20);

        rig.settings.setClapToStartAndStop(false);
        QVERIFY(!toggle->toggle()->isChecked());
        QCOMPARE(rig.stored().value("clapToStartAndStop", true), false);
    }
};

QUILLARO_WIDGET_TEST_MAIN(ClapToggleTests)
#include "ClapToggleTests.moc"
