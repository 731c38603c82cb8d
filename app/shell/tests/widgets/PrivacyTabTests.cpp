// The Privacy tab over the real usage-event client, sending to a local HTTP server on 127.0.0.1.

#include <QTest>

#include "ScratchFolder.h"
#include "quillaro/kit/OverlayRow.h"
#include "quillaro/kit/testing/LocalHttpServer.h"
#include "quillaro/kit/testing/Screenshots.h"
#include "quillaro/kit/testing/WidgetTest.h"
#include "quillaro/platform/UserDefaults.h"
#include "quillaro/shell/Analytics.h"
#include "quillaro/shell/HttpAnalyticsClient.h"
#include "quillaro/shell/PrivacySettingsTab.h"

using namespace quillaro;
using namespace quillaro::test;

namespace {

// Member order carries the wiring: the defaults are built from the folder's path, and the
// analytics from the defaults and the server's address. Destruction runs the other way, so the
// analytics goes before the server and the stored values it was built over.
struct Rig {
    ScratchFolder folder;
    UserDefaults defaults{folder.path(), std::string(UserDefaults::standardDomain)};
    quillaro::testing::LocalHttpServer server;
    Analytics analytics{defaults, AnalyticsSettings::from("phc_test", server.address()),
                        [] { return std::make_unique<HttpAnalyticsClient>(); }};
};

// Whether some request to the server carried the launch event with that first-run flag.
bool heardLaunch(const quillaro::testing::LocalHttpServer& server, bool firstRun) {
    for (const auto& request : server.requests) {
        const Json body = json::parse(request.body.toStdString());
        // Both the event name and the flag must match, so a launch sent with the other flag is
        // passed over and the search goes on.
        if (body["event"] == "launched" && body["properties"]["first_run"] == firstRun) return true;
    }
    return false;
}

}  // namespace

class PrivacyTabTests : public QObject {
    Q_OBJECT
private slots:
    void turningTheSwitchOffStopsSendingAtOnceAndOnStartsItAgain() {
        Rig rig;
        PrivacySettingsTab tab(rig.analytics);
        tab.show();
        QVERIFY2(tab.consent()->row()->toggle()->isChecked(), "on with no choice stored");
        rig.analytics.start();
        // This is the one event sent before the switch goes off. Waiting until the server has it
        // keeps it from still being on its way when sending stops, and fixes the count at 1.
        rig.analytics.capture(TelemetryEvent::readingFinished(30));
        QVERIFY(waitUntil([&] { return rig.server.requests.size() == 1; }));

        QTest::mouseClick(tab.consent()->row()->toggle(), Qt::LeftButton);
        QCOMPARE(rig.defaults.boolValue(Analytics::consentKey), false);
        QVERIFY(!rig.analytics.isRunning());
        // Captured while off. The first-run flag is true here and false in the later launch, so
        // the two can be told apart at the server.
        rig.analytics.capture(TelemetryEvent::launched(true));

        QTest::mouseClick(tab.consent()->row()->toggle(), Qt::LeftButton);
        QCOMPARE(rig.defaults.boolValue(Analytics::consentKey), true);
        QVERIFY2(rig.analytics.isRunning(), "started again without a relaunch");
        rig.analytics.capture(TelemetryEvent::launched(false));
        // The later launch is waited for first, so the checks below look at the server after
        // sending has resumed. The 2 requests are the finished reading and this launch; an event
        // kept back while off and sent on restart would make 3.
        QVERIFY(waitUntil([&] { return heardLaunch(rig.server, false); }));
        QCOMPARE(rig.server.requests.size(), 2);
        QVERIFY2(!heardLaunch(rig.server, true), "nothing was sent while the switch was off");
        captureLightAndDark(tab, "shell", "privacy-tab");
    }

    void aTextUnderTheKeyReadsOnAndTheFirstToggleStoresABoolean() {
        Rig rig;
        // A string where a boolean belongs does not count as a refusal, so the switch still starts
        // on and the first click turns it off.
        rig.defaults.set(Analytics::consentKey, "no thanks");
        PrivacySettingsTab tab(rig.analytics);
        tab.show();
        QVERIFY(tab.consent()->row()->toggle()->isChecked());
        QTest::mouseClick(tab.consent()->row()->toggle(), Qt::LeftButton);
        // The raw stored value is compared, which shows that the text itself was replaced by a
        // JSON false and not merely read as one.
        QCOMPARE(rig.defaults.value(Analytics::consentKey), Json(false));
        QVERIFY(!tab.consent()->row()->toggle()->isChecked());
    }

    void theSwitchShowsAChoiceMadeElsewhereWhenTheTabIsShownAgain() {
        Rig rig;
        PrivacySettingsTab tab(rig.analytics);
        tab.show();
        tab.hide();
        // Written straight to the defaults while the tab is hidden, so the tab can only learn of
        // it by reading the key again when shown.
        rig.defaults.set(Analytics::consentKey, false);
        tab.show();
        QVERIFY(!tab.consent()->row()->toggle()->isChecked());
    }
};

QUILLARO_WIDGET_TEST_MAIN(PrivacyTabTests)
#include "PrivacyTabTests.moc"
