// The Updates tab and the update dialog, over the update client and a local HTTP server on
// 127.0.0.1 serving feeds signed in the test.

#include <QDesktopServices>
#include <QIcon>
#include <QPushButton>
#include <QTest>

#include <unicode/locid.h>
#include <unicode/timezone.h>

#include "quillaro/kit/OverlayRow.h"
#include "quillaro/kit/ProgressSpinner.h"
#include "quillaro/kit/testing/Screenshots.h"
#include "quillaro/kit/testing/WidgetTest.h"
#include "quillaro/shell/UpdateDialog.h"
#include "quillaro/shell/UpdateSettingsTab.h"
#include "support/UpdateRig.h"

using namespace quillaro;
using namespace quillaro::test;

namespace {

// Catches the pages the dialog opens.
class OpenedPages : public QObject {
    Q_OBJECT
public:
    // Qt calls the handler by slot name through the meta-object, so the string has to match the
    // `open` slot below. While it is set, https links land in `urls` and no browser starts.
    OpenedPages() { QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open"); }
    // The handler table belongs to the whole process and points at this object, so the entry has
    // to go before the object does.
    ~OpenedPages() override { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }
    std::vector<QUrl> urls;

public slots:
    void open(const QUrl& url) { urls.push_back(url); }
};

}  // namespace

// The slots share only what initTestCase sets for the process: locale, time zone and window icon.
// The rigs, tabs and dialogs are local to each test.
class UpdatesTabTests : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // The last-check line in a known locale and zone; its formatter is made on first use.
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale("en_US"), status);
        // adoptDefault takes ownership of the zone, so it is not deleted here.
        icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone("UTC"));
        // The application's icon, as the launch sets it: the dialogs show it.
        QApplication::setWindowIcon(QIcon(QStringLiteral(":/quillaro/com.tovanely.Quillaro.svg")));
        QVERIFY(!QApplication::windowIcon().isNull());
    }

    // The test holds back the server's answer, which keeps the check running for as long as the
    // busy state is examined, then sends the feed and watches the tab settle.
    void whileACheckRunsTheButtonIsOffAndTheSpinnerShows() {
        quillaro::testing::UpdateRig rig;
        QPointer<QTcpSocket> waiting;
        // Only keeps the socket and writes nothing, so the request stays open. The QPointer turns
        // null if the socket is deleted.
        rig.server.answer = [&](const quillaro::testing::HttpRequest&, QTcpSocket& socket) { waiting = &socket; };
        UpdateController updates(rig.updater());
        UpdateSettingsTab tab(updates);
        tab.show();
        QCOMPARE(tab.lastCheck()->text(), QStringLiteral("Not checked yet."));
        QCOMPARE(tab.checkNow()->toolTip(), QStringLiteral("Look for a new version right now"));
        QVERIFY(tab.automatic()->caption()->text().contains(QStringLiteral("tovanely.com")));
        captureLightAndDark(tab, "shell", "updates-tab");

        QTest::mouseClick(tab.checkNow(), Qt::LeftButton);
        // Checked with no wait: the click itself must switch the button off and start the spinner.
        QVERIFY(!tab.checkNow()->isEnabled());
        QVERIFY(tab.spinner()->isActive());
        // Two things finish in their own time: the request reaching the server and the spinner's
        // fade to full opacity.
        QVERIFY(waitUntil([&] { return waiting && tab.spinner()->opacity() == 1; }));
        QVERIFY(tab.spinner()->isTurning());
        const auto shots = captureLightAndDark(tab, "shell", "updates-tab-checking");
        const QRect spinner(tab.spinner()->mapTo(&tab, QPoint(0, 0)), tab.spinner()->size());
        // Looks at the picture itself, since a spinner can report that it turns and still paint
        // nothing.
        QVERIFY(pixelsLike(shots.light, spinner, AppPalette::secondary.resolved(AppAppearanceScheme::light), 40) > 4);

        const QByteArray feed = rig.maker.feed("0.1.0");
        // Content-Length tells the client where the body ends, as the socket is not closed here.
        waiting->write(quillaro::testing::LocalHttpServer::head(200, {{"Content-Length", QByteArray::number(feed.size())}}) +
                       feed);
        QVERIFY(waitUntil([&] { return updates.canCheck(); }));
        QVERIFY(tab.checkNow()->isEnabled());
        QVERIFY(!tab.spinner()->isActive());
        // isActive drops at once, but the fade-out runs on, so opacity and turning are waited for.
        QVERIFY(waitUntil([&] { return tab.spinner()->opacity() == 0 && !tab.spinner()->isTurning(); }));
        const QString line = tab.lastCheck()->text();
        // 22:13 in UTC reads as 10:13 PM in en_US. Start and end are compared apart because ICU
        // releases differ in the space they put before PM.
        QVERIFY2(line.startsWith(QStringLiteral("Last checked Nov 14, 2023, 10:13")) && line.endsWith(QStringLiteral("PM.")),
                 qPrintable(line));
    }

    void theAutomaticSwitchIsTheUpdatersOwnKey() {
        quillaro::testing::UpdateRig rig;
        UpdateController updates(rig.updater());
        UpdateSettingsTab tab(updates);
        tab.show();
        QVERIFY(tab.automatic()->row()->toggle()->isChecked());
        QCOMPARE(tab.automatic()->row()->toolTip(), QStringLiteral("Look for a new version once a day"));
        QTest::mouseClick(tab.automatic()->row()->toggle(), Qt::LeftButton);
        // Read from the rig's defaults and not from the switch, so a click that changed only the
        // widget would fail: the first click stores false, the second true.
        QCOMPARE(rig.defaults.boolValue(Updater::automaticKey), false);
        QTest::mouseClick(tab.automatic()->row()->toggle(), Qt::LeftButton);
        QCOMPARE(rig.defaults.boolValue(Updater::automaticKey), true);
    }

    void theDialogOffersTheNewVersionsPageAndOtherwiseJustSays() {
        // Declared before the dialogs, so the handler is in place for the click and outlives them.
        OpenedPages pages;
        const QUrl page("https://tovanely.com/quillaro/releases/0.2.0");
        UpdateDialog available(UpdateAvailable{"0.2.0", page, "0.1.0"});
        QCOMPARE(available.title()->text(), QStringLiteral("A new version of Quillaro is available!"));
        QVERIFY(available.text()->text().startsWith(QStringLiteral("Quillaro 0.2.0 is out — you have 0.1.0.")));
        QCOMPARE(available.defaultButton()->text(), QStringLiteral("Open Download Page"));
        QVERIFY(available.laterButton());
        captureLightAndDark(available, "shell", "update-dialog-available");
        QTest::mouseClick(available.defaultButton(), Qt::LeftButton);
        QCOMPARE(pages.urls, std::vector<QUrl>{page});
        QVERIFY(!available.isVisible());

        UpdateDialog upToDate(UpToDate{"0.1.0"});
        QCOMPARE(upToDate.text()->text(), QStringLiteral("Quillaro 0.1.0 is the newest version available."));
        QCOMPARE(upToDate.defaultButton()->text(), QStringLiteral("OK"));
        // With nothing to put off, there is no second button and the pointer is null.
        QVERIFY(!upToDate.laterButton());
        captureLightAndDark(upToDate, "shell", "update-dialog-up-to-date");

        UpdateDialog failed(UpdateCheckFailed{"The update server did not answer. Check your connection and try again."});
        QCOMPARE(failed.title()->text(), QStringLiteral("Quillaro couldn't check for updates."));
        captureLightAndDark(failed, "shell", "update-dialog-failed");
        // Still the one page from the first dialog: showing the other two results opened none.
        QVERIFY(pages.urls.size() == 1);
    }
};

// The classes with Q_OBJECT are defined in this .cpp, so the .moc include has to come after them.
QUILLARO_WIDGET_TEST_MAIN(UpdatesTabTests)
#include "UpdatesTabTests.moc"
