// The iPhone tab over the real store and settings: a connected, a nearby and a not-nearby phone
// (the connected one a fake phone over loopback TLS), forgetting, the originals switch on a fresh
// preferences file, and the start of the store when the tab shows.

#include <QPushButton>
#include <QTest>

#include "PhoneLinkTestSupport.h"
#include "ScratchFolder.h"
#include "quillaro/display/CuelineSettings.h"
#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/KitLabel.h"
#include "quillaro/kit/OverlayRow.h"
#include "quillaro/kit/testing/Screenshots.h"
#include "quillaro/kit/testing/WidgetTest.h"
#include "quillaro/phone/PhonePairingSection.h"
#include "quillaro/phone/PhoneSettingsTab.h"
#include "quillaro/platform/UserDefaults.h"

using namespace quillaro;
using namespace quillaro::test;

namespace {

// Puts the tab over a store whose browse results the tests supply and over preferences in a
// scratch folder, so each test begins with its own empty file. Preferences builds its members in
// order, each from the one before. The tests give the store its paired phones first, then show the
// tab, which starts the store, then feed in browse results and wait for the rows to follow. What a
// row says is read back from its labels, and what the switch did from the settings and from the
// file.
struct Preferences {
    ScratchFolder folder;
    UserDefaults defaults{folder / "config", std::string(UserDefaults::standardDomain)};
    CuelineSettings settings{defaults};
};

// The texts of a paired phone's row: its name, then its state.
QStringList rowTexts(QWidget* row) {
    // Hidden labels are left out. Only labels below the row are found, so a row that is itself a
    // label gives an empty list.
    QStringList texts;
    for (auto* label : row->findChildren<KitLabel*>())
        if (label->isVisibleTo(row)) texts << label->text();
    return texts;
}

// Makes a peer with a random id and a key of 32 equal bytes, so different key arguments give
// different keys. It is known to the store but has no fake phone behind it.
PairedPeer pairedPeer(const char* name, std::uint8_t key) {
    return {Uuid::random(), name, SymmetricKey(Bytes(32, key)), SystemClock::shared()->wallNow()};
}

}  // namespace

class PhoneSettingsTabTests : public QObject {
    Q_OBJECT
private slots:
    void itListsEachPairedPhoneWithItsStateInBothAppearances() {
        PairedPhone connected("Ana’s iPhone");
        const PairedPeer nearby = pairedPeer("<b>Bo</b> & Co", 2), away = pairedPeer("Cy’s iPhone", 3);
        LinkRig rig({connected.peer, nearby, away});
        rig.reach(connected);
        Preferences preferences;
        PhoneSettingsTab tab(*rig.phone, preferences.settings);
        QVERIFY(!rig.phone->isStarted());
        tab.show();
        QVERIFY2(rig.phone->isStarted(), "showing the tab starts the store");
        // Bo is advertised as "Bo" but stored as "<b>Bo</b> & Co": the advertised id ties the
        // result to the peer, and the row shows the stored name. Cy is missing from the results
        // and so reads as not nearby.
        rig.show({connected.seenOn(loopback),
                  FakeBrowsing::seen("Bo", LinkService::paired, loopback, nearby.id.text())});
        // The connection is made in the background, so the rows are read only once it has settled
        // and the pending events have run.
        QVERIFY(rig.settledConnected());
        QCoreApplication::processEvents();

        QCOMPARE(tab.pairedRows().size(), std::size_t(3));
        QCOMPARE(rowTexts(tab.pairedRows()[0]), (QStringList{"Ana’s iPhone", "Connected"}));
        QCOMPARE(rowTexts(tab.pairedRows()[1]), (QStringList{"<b>Bo</b> & Co", "Nearby"}));
        QCOMPARE(rowTexts(tab.pairedRows()[2]), (QStringList{"Cy’s iPhone", "Not nearby"}));
        QCOMPARE(tab.pairedRows()[0]->findChildren<QPushButton*>().size(), 1);
        tab.adjustSize();
        const auto shots = captureLightAndDark(tab, "phone", "settings-tab");
        QCOMPARE(tab.width(), SettingsForm::formWidth);
        // The first row's place in the tab, used to look for its text in the pictures of both
        // appearances.
        const QRect first(tab.pairedRows()[0]->mapTo(&tab, QPoint(0, 0)), tab.pairedRows()[0]->size());
        QVERIFY(pixelsLike(shots.light, first, AppPalette::ink.resolved(AppAppearanceScheme::light)) > 30);
        QVERIFY(pixelsLike(shots.dark, first, AppPalette::ink.resolved(AppAppearanceScheme::dark)) > 30);

        // Forgetting the connected phone removes its row and ends its connection.
        const auto link = rig.phone->connection();
        QTest::mouseClick(tab.pairedRows()[0]->findChild<QPushButton*>(), Qt::LeftButton);
        // Closing the connection and removing the row are waited for separately, as neither has to
        // be finished when the click returns.
        QVERIFY(waitUntil([&] { return link->isClosed(); }, 10000));
        QVERIFY(waitUntil([&] { return tab.pairedRows().size() == 2; }, 10000));
        // Bo moves up to the first place and keeps its state: forgetting one phone leaves the
        // others as they were.
        QCOMPARE(rowTexts(tab.pairedRows()[0]), (QStringList{"<b>Bo</b> & Co", "Nearby"}));
    }

    void withNoPhonePairedOnlyTheTextShowsAndAWaitingPhoneAppears() {
        LinkRig rig;
        Preferences preferences;
        PhoneSettingsTab tab(*rig.phone, preferences.settings);
        tab.show();
        QCOMPARE(tab.pairedRows().size(), std::size_t(1));
        // The placeholder counts as the one row but is itself the label, so rowTexts() finds
        // nothing below it and the text is read by the cast in the next check.
        QCOMPARE(rowTexts(tab.pairedRows()[0]), QStringList{});
        QCOMPARE(qobject_cast<KitLabel*>(tab.pairedRows()[0])->text(), QStringLiteral("No iPhone paired yet."));
        rig.browsing->show(LinkService::pairing, {FakeBrowsing::seen("Waiting iPhone", LinkService::pairing, loopback)});
        // A button in the pairing section is the sign that the waiting phone has its row; before
        // that there is none to find.
        QVERIFY(waitUntil([&] { return tab.pairing()->findChild<QPushButton*>() != nullptr; }, 10000));
        QCOMPARE(tab.pairing()->rows().size(), std::size_t(1));
        QCOMPARE(tab.pairing()->findChild<QPushButton*>()->text(), QStringLiteral("Pair"));
        QCOMPARE(tab.pairing()->footer()->text(),
                 QStringLiteral("Open Quillaro on your iPhone and tap Connect to a Mac. Both devices need to be on the "
                                "same network."));
        captureLightAndDark(tab, "phone", "settings-tab-empty");
    }

    void theSwitchIsOffOnAFreshFileAndWritesAtOnce() {
        LinkRig rig;
        Preferences preferences;
        PhoneSettingsTab tab(*rig.phone, preferences.settings);
        tab.show();
        QVERIFY(!tab.originals()->toggle()->isChecked());
        QTest::mouseClick(tab.originals()->toggle(), Qt::LeftButton);
        // The setting changes within the click, while the file may follow later and is therefore
        // polled.
        QVERIFY(preferences.settings.deletePhoneOriginals());
        // The settings' writer puts it in the file for every other reader.
        QVERIFY(waitUntil([&] {
            // A new reader on each try has to take the value from the file. A key not yet written
            // does not equal true, so the wait goes on.
            UserDefaults reader(preferences.folder / "config", std::string(UserDefaults::standardDomain));
            return reader.boolValue("deletePhoneOriginals") == std::optional<bool>(true);
        }, 10000));
        // The other direction: a change made in the settings moves the switch before the call
        // returns, with no wait.
        preferences.settings.setDeletePhoneOriginals(false);
        QVERIFY(!tab.originals()->toggle()->isChecked());
    }
};

QUILLARO_WIDGET_TEST_MAIN(PhoneSettingsTabTests)
#include "PhoneSettingsTabTests.moc"
