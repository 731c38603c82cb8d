// The phone's stage: the live picture of four coloured quarters upright and turned a quarter,
// and the placeholder naming the phone, in both appearances.

#include <QLabel>
#include <QTest>

#include "PhoneLinkTestSupport.h"
#include "PhoneTestSupport.h"
#include "PreviewPictures.h"
#include "quillaro/kit/testing/Screenshots.h"
#include "quillaro/kit/testing/WidgetTest.h"
#include "quillaro/kit/AppPalette.h"
#include "quillaro/phone/PhonePreviewPlaceholder.h"
#include "quillaro/phone/PhoneStatusLine.h"
#include "quillaro/phone/PreviewLayerView.h"

using namespace quillaro;
using namespace quillaro::test;

// Feeds preview packets and phone messages in by hand and checks what is drawn, by pixel colour
// and by the texts the widgets report. A packet goes to PhonePreview, which makes its picture some
// time later, and the view draws that picture, so the first test waits for one before it captures.
// The status line gathers its content from the control, the receiver and the preview, so all three
// are filled before its events run and it is read. No phone process is needed here.
class PhoneStageTests : public QObject {
    Q_OBJECT
private slots:
    void theLivePictureFillsTheStageUprightAndTurned() {
        PhonePreview preview;
        PhonePreviewView view(preview);
        view.resize(400, 300);
        view.show();
        const auto packets = quarterPackets(1, 640, 360);
        preview.display(packets[0]);
        QVERIFY(QTest::qWaitFor([&] { return !preview.picture().isNull(); }, 10000));

        auto shots = captureLightAndDark(view, "phone", "stage-0");
        // 640×360 fitted into 400×300: 400×225, black bars of 37.5 above and below.
        QVERIFY(near(colourAt(shots.light, {100, 100}), Qt::red));
        // The picture's middle is at 200,150, so these four points lie well inside their quarters,
        // away from the blended edges. The black sample at y 10 is inside the 37.5 pixel bar.
        QVERIFY(near(colourAt(shots.light, {300, 100}), Qt::green));
        QVERIFY(near(colourAt(shots.dark, {100, 200}), Qt::blue));
        QVERIFY(near(colourAt(shots.dark, {300, 200}), Qt::yellow));
        QVERIFY(sameColour(colourAt(shots.light, {200, 10}), Qt::black));

        // A quarter turn clockwise: the top left quarter goes to the top right.
        PreviewPacket turned = packets[0];
        turned.rotation = 90;
        preview.display(turned);
        // The view takes on the new rotation within display(), so it can be read without a wait.
        QCOMPARE(view.rotation(), 90);
        QVERIFY(QTest::qWaitFor([&] { return !preview.picture().isNull(); }, 10000));
        shots = captureLightAndDark(view, "phone", "stage-90");
        // 360×640 upright in 400×300: 168.75 wide, centred, black at the sides.
        QVERIFY(near(colourAt(shots.light, {240, 75}), Qt::red));
        // The picture now spans x from about 115.6 to 284.4, so 240 is in its right half and 160
        // in its left. Clockwise, green goes from top right to bottom right, blue from bottom left
        // to top left, and yellow from bottom right to bottom left.
        QVERIFY(near(colourAt(shots.light, {240, 225}), Qt::green));
        QVERIFY(near(colourAt(shots.light, {160, 75}), Qt::blue));
        QVERIFY(near(colourAt(shots.light, {160, 225}), Qt::yellow));
        QVERIFY(sameColour(colourAt(shots.dark, {20, 150}), Qt::black));

        preview.end();
        QVERIFY(preview.picture().isNull());
        const QImage black = capture(view, AppAppearanceScheme::dark, "phone", "stage-ended");
        // This point was red before the end, so black here means that the last picture is not left
        // standing.
        QVERIFY(sameColour(colourAt(black, {240, 75}), Qt::black));
    }

    void theStatusLineShowsTheRecordingPhoneItsPictureACopyAndItsWarnings() {
        PhoneRig rig;
        LinkRig link;
        // The preview reads its clock from this variable, so the test decides when each packet
        // arrives and the timing text does not depend on the machine's speed.
        double arrival = 0;
        PhonePreview preview([&] { return arrival; });
        PhoneStatusLine line(*rig.control, *link.phone, preview);
        line.resize(320, 10);
        line.show();
        QCOMPARE(line.content().status, std::string("Open Quillaro on the iPhone and keep it near this computer."));

        // This one message brings the battery level, 0.12 shown as 12%, and the causes of the
        // three warnings counted below.
        rig.control->handle(LinkMessage::status({0.12, false, DeviceStatus::Thermal::serious, 200'000'000, true}));
        rig.control->handle(LinkMessage::settingsApplied(phoneSettings()));
        rig.control->handle(LinkMessage::takeStarted({Uuid::random(), 1.0}));
        const auto packets = quarterPackets(3);
        for (std::size_t i = 0; i < packets.size(); ++i) {
            PreviewPacket packet = packets[i];
            packet.sentAt = double(i);
            // Packets sent at 0, 1 and 2 seconds arrive at 0.010, 1.014 and 2.010, so they take
            // 10, 14 and 10 ms. The steady 10 ms does not count; the difference of 4 ms is what
            // the line reports.
            arrival = double(i) + 0.010 + 0.004 * double(i % 2);
            preview.display(packet);
        }
        // 420 of 1000 gives the 42% in the copy text.
        TransferProgress copy(1000, 420, 0);
        rig.receiver->inProgress.emplace(Uuid::random(), copy);
        // Raised by hand, because putting an entry straight into the map tells no listener.
        rig.receiver->copiesChanged();
        QCoreApplication::processEvents();
        QVERIFY(!line.content().ready);
        QVERIFY(line.content().status.starts_with("Connected · battery 12%"));
        QCOMPARE(line.content().picture, std::optional<std::string>("Picture timing varies by 4 ms"));
        QCOMPARE(line.content().copy, std::optional<std::string>("Copying from iPhone · 42%"));
        QCOMPARE(line.content().warnings.size(), std::size_t(3));  // hot, short of space, low battery
        // The line has grown by its new texts, so its height is taken afresh; at the old 10 pixels
        // they would be cut off.
        line.resize(320, line.sizeHint().height());
        const auto shots = captureLightAndDark(line, "phone", "status-line");
        QVERIFY(pixelsLike(shots.light, QRect(0, 0, 10, 10), QColor(0xFF9500)) > 5);
        QVERIFY(pixelsLike(shots.light, line.rect(), AppPalette::secondary.resolved(AppAppearanceScheme::light), 20) > 50);
        QVERIFY(pixelsLike(shots.dark, line.rect(), AppPalette::secondary.resolved(AppAppearanceScheme::dark), 20) > 50);
        // Orange is looked for in the lower half as well as in the top left corner, so one orange
        // mark at the top is not enough.
        QVERIFY(pixelsLike(shots.dark, QRect(0, line.height() / 2, 320, line.height() / 2), QColor(0xFF9500)) > 30);
    }

    void thePlaceholderNamesThePhoneAndSaysWhyItWaits() {
        PhoneRig rig;
        PhonePreviewPlaceholder placeholder(*rig.control);
        placeholder.resize(400, 300);
        placeholder.show();
        // With no phone connected, the name falls back to the plain word.
        QCOMPARE(placeholder.name(), QString("iPhone"));
        QCOMPARE(placeholder.status(), QString("Open Quillaro on the iPhone and keep it near this computer."));
        const auto shots = captureLightAndDark(placeholder, "phone", "placeholder");
        QVERIFY(sameColour(colourAt(shots.light, {10, 10}), Qt::black));
        // The text is looked for in a band across the middle, and it is white on black in both
        // appearances, unlike the widgets that follow the palette.
        QVERIFY(pixelsLike(shots.light, QRect(0, 100, 400, 100), Qt::white) > 20);
        QVERIFY(pixelsLike(shots.dark, QRect(0, 100, 400, 100), Qt::white) > 20);
    }
};

QUILLARO_WIDGET_TEST_MAIN(PhoneStageTests)
#include "PhoneStageTests.moc"
