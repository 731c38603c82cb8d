// The phone camera rows against the fake phone over loopback TLS: what they show, disabled and
// helped while recording, the brightness text while dragging, and a lens choice sent as one
// complete adjusted setSettings, none without a connection.

#include <QComboBox>
#include <QSlider>
#include <QTest>

#include "PhoneLinkTestSupport.h"
#include "PhoneTestSupport.h"
#include "quillaro/kit/OverlayRow.h"
#include "quillaro/link/CameraTitles.h"
#include "quillaro/link/SettingsChoice.h"
#include "quillaro/kit/testing/Screenshots.h"
#include "quillaro/kit/testing/WidgetTest.h"
#include "quillaro/phone/PhoneCameraRows.h"
#include "quillaro/phone/PhoneStatusLine.h"

using namespace quillaro;
using namespace quillaro::test;

namespace {

// Puts the camera rows over the camera state that a running fake phone reported. ConnectedPhone
// starts the phone, pairs, connects and waits for the camera; the lens test then sends a choice
// through that control and counts what the phone heard. The exposure test copies the phone's
// capabilities and settings into a control of its own with handle(), which lets it choose the
// exposure without the phone applying it. Replies arrive through the event loop, so whatever
// depends on the phone is polled with qWaitFor.
struct ConnectedPhone {
    // Member order is construction order: the phone is started with the state folder's path, the
    // peer comes from pairing with the phone, and the connection needs the rig, the phone and the
    // peer. Moving one up would use a member that does not exist yet.
    ScratchFolder state;
    FakePhoneProcess phone{{"--state", state.path().string()}};
    PairedPeer peer = pair(phone);
    PhoneRig rig;
    std::shared_ptr<LinkConnection> connection = rig.connect(phone, peer);

    // After 20 seconds this only logs a warning and construction goes on, so the lens test checks
    // isReady() again before it reads the settings.
    ConnectedPhone() {
        if (!QTest::qWaitFor([&] { return rig.control->camera().isReady(); }, 20000))
            qWarning("the phone's camera never became ready");
    }
    std::size_t heardSettings() const { return PhoneRig::heard(const_cast<FakePhoneProcess&>(phone), {"setSettings"}).size(); }
};

// Gives null both when no row has the title and when the row holds no combo box, so callers check
// the pointer before using it.
QComboBox* pickerOf(PhoneCameraRows& rows, const char* title) {
    QWidget* row = rows.row(QString::fromUtf8(title));
    return row ? row->findChild<QComboBox*>() : nullptr;
}

}  // namespace

class PhoneCameraRowsTests : public QObject {
    Q_OBJECT
private slots:
    void aLensChoiceSendsOneCompleteAdjustedSettingsAndNoneWithoutAConnection() {
        ConnectedPhone connected;
        QVERIFY(connected.rig.control->camera().isReady());
        PhoneCameraRows rows(*connected.rig.control, nullptr);
        rows.show();
        QComboBox* lens = pickerOf(rows, "Lens");
        QVERIFY(lens);
        const CameraSettings before = *connected.rig.control->camera().settings();
        QVERIFY(lens->count() >= 2);
        const int shown = lens->currentIndex();
        // Any lens but the shown one will do: index 0 picks 1, any other index picks 0. The count
        // check above makes both valid.
        const int other = shown == 0 ? 1 : 0;
        const QString chosen = lens->itemText(other);
        // Qt emits activated for a user's pick but not for setCurrentIndex(), so this takes the
        // user's path.
        lens->activated(other);
        QCOMPARE(lens->currentIndex(), shown);  // snaps back until the phone applies it
        QVERIFY(QTest::qWaitFor([&] { return pickerOf(rows, "Lens")->currentText() == chosen; }, 10000));
        // Counted only after the new lens shows, when the phone's answer has already arrived: one
        // pick makes one message, not one for each adjusted field.
        QCOMPARE(connected.heardSettings(), std::size_t(1));
        const CameraSettings applied = *connected.rig.control->camera().settings();
        // Settings that equal their own closest supported form have nothing left to adjust, so the
        // lens and the other fields fit the capabilities together.
        QVERIFY(SettingsChoice::closestSupported(applied, *connected.rig.control->camera().capabilities()) == applied);
        QCOMPARE(applied.recordsSound, before.recordsSound);
        QCOMPARE(QString::fromStdString(title(applied.lens)), chosen);

        // The same camera known to a control without a connection: nothing goes out.
        PhoneRig alone;
        alone.control->handle(LinkMessage::capabilities(*connected.rig.control->camera().capabilities()));
        alone.control->handle(LinkMessage::settingsApplied(before));
        PhoneCameraRows offline(*alone.control, nullptr);
        QComboBox* offlineLens = pickerOf(offline, "Lens");
        QVERIFY(offlineLens);
        // Tried first directly, where the refusal is the return value, then through the picker,
        // where it shows as an unchanged lens and an unchanged count on the phone.
        QVERIFY(!sendChangedSettings(*alone.control, [&](CameraSettings& s) { s.lens = applied.lens; }));
        offlineLens->activated(other);
        QCOMPARE(alone.control->camera().settings()->lens, before.lens);
        QCOMPARE(connected.heardSettings(), std::size_t(1));
    }

    void theRowsWithTheExposureLockedRecordingAndNot() {
        PhoneRig rig;
        LinkRig link;
        PhonePreview preview;
        ConnectedPhone connected;
        CameraSettings locked = *connected.rig.control->camera().settings();
        locked.exposure = ExposureSetting::locked(0.3);
        rig.control->handle(LinkMessage::capabilities(*connected.rig.control->camera().capabilities()));
        rig.control->handle(LinkMessage::settingsApplied(locked));
        PhoneCameraRows rows(*rig.control, new PhoneStatusLine(*rig.control, *link.phone, preview));
        rows.resize(300, 10);
        rows.show();
        QVERIFY(rows.row("Brightness"));
        QVERIFY(rows.row("White balance"));
        rows.resize(300, rows.sizeHint().height());
        captureLightAndDark(rows, "phone", "camera-rows");
        QVERIFY(pickerOf(rows, "Focus")->isEnabled());

        auto* brightness = rows.row("Brightness")->findChild<PhoneBrightnessRow*>();
        QVERIFY(brightness);
        QCOMPARE(brightness->valueText(), QString("+0.3"));
        brightness->slider()->setSliderDown(true);
        // Positions 26 and -4 read +0.3 and 0.0: the text is rounded to one decimal, and a small
        // negative loses its sign.
        brightness->slider()->setSliderPosition(26);
        QCOMPARE(brightness->valueText(), QString("+0.3"));
        brightness->slider()->setSliderPosition(-4);
        QCOMPARE(brightness->valueText(), QString("0.0"));
        QVERIFY(brightness->dragging().has_value());
        // Letting go ends the drag, so dragging() is empty again and no longer holds a value.
        brightness->slider()->setSliderDown(false);
        QVERIFY(!brightness->dragging());

        rows.setRecording(true);
        for (auto* box : rows.findChildren<QComboBox*>()) {
            QVERIFY(!box->isEnabled());
        }
        QCOMPARE(pickerOf(rows, "Resolution")->toolTip(), QString("Change the iPhone's settings between takes"));
        for (auto* toggle : rows.findChildren<KitSwitch*>()) QVERIFY(!toggle->isEnabled());
        QVERIFY(!rows.row("Brightness")->findChild<QSlider*>()->isEnabled());
        captureLightAndDark(rows, "phone", "camera-rows-recording");
    }
};

// The .moc include below is needed because a Q_OBJECT class defined in a .cpp file has its moc
// output compiled with that file.
QUILLARO_WIDGET_TEST_MAIN(PhoneCameraRowsTests)
#include "PhoneCameraRowsTests.moc"
