// The restore confirmation: each button calls only its own action, Escape cancels and Return
// restores nothing, and how it looks in both appearances.

#include <QTest>
#include <QVBoxLayout>

#include "quillaro/editor/RestoreConfirmation.h"
#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/KitLabel.h"
#include "quillaro/kit/SmallButton.h"
#include "quillaro/kit/testing/Screenshots.h"
#include "quillaro/kit/testing/WidgetTest.h"

using namespace quillaro;
using namespace quillaro::test;

namespace {

// Each test builds its own, so both counters start at zero. The callbacks capture this, so a Host
// must stay where it was constructed; a copy would leave them counting on the first one.
struct Host {
    QWidget window;
    RestoreConfirmation* confirmation;
    int restores = 0;
    int cancels = 0;
    Host() : confirmation(new RestoreConfirmation([this] { ++restores; }, [this] { ++cancels; })) {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(12, 12, 12, 12);
        // Adding it to the window's layout makes the window its parent, which then deletes it; the
        // raw pointer is valid as long as the Host.
        layout->addWidget(confirmation);
        // The stretch takes the spare height, so the confirmation stays at the top.
        layout->addStretch(1);
        window.resize(260, 130);
        window.show();
        QApplication::setActiveWindow(&window);
        // The result is dropped, so a timeout here fails nothing by itself.
        [[maybe_unused]] const bool exposed = QTest::qWaitForWindowExposed(&window);
    }
};

}  // namespace

class RestoreConfirmationTests : public QObject {
    Q_OBJECT
private slots:
    void eachAnswerCallsOnlyItsOwnAction() {
        Host host;
        QCOMPARE(host.confirmation->question()->text(),
                 QStringLiteral("Put this version back? What you have now is saved as a version first."));
        QTest::mouseClick(host.confirmation->cancelButton(), Qt::LeftButton);
        QCOMPARE(host.cancels, 1);
        QCOMPARE(host.restores, 0);
        // Same Host, so the counts add up: cancels still at 1 shows that this click did not cancel
        // too.
        QTest::mouseClick(host.confirmation->restoreButton(), Qt::LeftButton);
        QCOMPARE(host.restores, 1);
        QCOMPARE(host.cancels, 1);
    }

    void escapeCancelsAndReturnRestoresNothing() {
        Host host;
        // Activation can arrive after show() returns, and setFocus() gives real keyboard focus
        // only in the active window.
        QVERIFY(waitUntil([&] { return QApplication::activeWindow() == &host.window; }));
        // Return goes first to the window, then to the focused Restore button; the one check after
        // both covers either.
        QTest::keyClick(&host.window, Qt::Key_Return);
        host.confirmation->restoreButton()->setFocus();
        QTest::keyClick(host.confirmation->restoreButton(), Qt::Key_Return);
        QCOMPARE(host.restores, 0);
        QTest::keyClick(&host.window, Qt::Key_Escape);
        QCOMPARE(host.cancels, 1);
        QCOMPARE(host.restores, 0);
    }

    void screenshot() {
        Host host;
        const Screenshots shots = captureLightAndDark(host.window, "editor", "restore-confirmation");
        // In window coordinates, as the image is; the layout's margins put its top left at (12,
        // 12).
        const QRect plate = host.confirmation->geometry();
        for (const auto scheme : {AppAppearanceScheme::light, AppAppearanceScheme::dark}) {
            const QImage& image = scheme == AppAppearanceScheme::light ? shots.light : shots.dark;
            // (3, 3) lies in the 12 wide margin, so it gives the bare window colour that the
            // plate's fill is blended over.
            const QColor window = colourAt(image, {3, 3});
            // The quiet fill of the plate, inside its rounded corners.
            QVERIFY(sameColour(colourAt(image, plate.topLeft() + QPoint(6, 6)), over(AppPalette::fill.resolved(scheme), window)));
            // Restore is filled with the accent.
            const QRect restore = host.confirmation->restoreButton()->geometry().translated(plate.topLeft());
            // Near the left edge at half height, clear of the rounded corners and the label.
            QVERIFY(sameColour(colourAt(image, restore.topLeft() + QPoint(3, restore.height() / 2)),
                               AppPalette::accent.resolved(scheme), 6));
            // Smoothed glyph edges make a single point unreliable, so matching pixels are counted
            // across the whole label.
            QVERIFY(pixelsLike(image, host.confirmation->question()->geometry().translated(plate.topLeft()),
                               AppPalette::secondary.resolved(scheme), 30) > 30);
        }
    }
};

QUILLARO_WIDGET_TEST_MAIN(RestoreConfirmationTests)
#include "RestoreConfirmationTests.moc"
