// The copy ring of a phone take: its fraction, tooltip and accessible name from the progress
// alone, and the ring drawn in a take row of the takes list, light and dark.

#include <QTest>

#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/testing/Screenshots.h"
#include "quillaro/kit/testing/WidgetTest.h"
#include "quillaro/takes/PhoneCopyIndicator.h"
#include "quillaro/takes/TakeCopyRing.h"
#include "support/TakesListRig.h"

using namespace quillaro;
using namespace quillaro::test;

namespace {

const char* const talk = "Talk.txt";

// 420 of 1,000 bytes, the last 105 in 3 s: 42 %, 17 s left at 35 bytes a second.
TransferProgress fortyTwoPercent() {
    TransferProgress progress(1000, 0, 0);
    progress.record(315, 9);
    progress.record(420, 12);
    return progress;
}

bool accentLike(const QImage& shot, QPoint at, AppAppearanceScheme scheme) {
    return sameColour(colourAt(shot, at), AppPalette::accent.resolved(scheme), 40);
}

}  // namespace

class PhoneCopyIndicatorTests : public QObject {
    Q_OBJECT
private slots:
    void anEmptyFileReadsAsAllCopiedWithoutTimeLeft() {
        PhoneCopyIndicator ring(TransferProgress(0, 0, 0));
        QCOMPARE(ring.progress().fraction(), 1.0);
        QCOMPARE(ring.accessibleName(), QStringLiteral("Copying from iPhone \u00B7 100%"));
        QCOMPARE(ring.toolTip(), QStringLiteral("Copying from iPhone \u00B7 100%"));
        QCOMPARE(ring.QWidget::size(), QSize(16, 16));
        const QImage drawn = ring.grab().toImage();
        // A full circle: the accent at its top, bottom and both sides.
        const auto scheme = AppAppearanceScheme::light;
        for (const QPoint at : {QPoint(8, 2), QPoint(8, 13), QPoint(2, 8), QPoint(13, 8)})
            QVERIFY2(accentLike(drawn, at, scheme), qPrintable(QString("%1,%2").arg(at.x()).arg(at.y())));
    }

    void fortyTwoPercentWithSeventeenSecondsLeft() {
        PhoneCopyIndicator ring(fortyTwoPercent());
        QCOMPARE(ring.toolTip(), QStringLiteral("Copying from iPhone \u00B7 42% \u00B7 about 17s left"));
        QCOMPARE(ring.accessibleName(), QStringLiteral("Copying from iPhone \u00B7 42%"));
        // Right after the first report nothing can be told of the time left.
        ring.setProgress(TransferProgress(1000, 420, 5));
        QCOMPARE(ring.toolTip(), QStringLiteral("Copying from iPhone \u00B7 42%"));
    }

    void theRingInAPhoneTakesRow() {
        TakesListRig rig;
        rig.f.add(talk);
        const Uuid phoneTake = *Uuid::parse("0F0E0D0C-0000-4000-8000-000000000007");
        rig.add(talk, "Talk 2026-03-03 at 14.30.00.mov", 5, {.phoneTake = phoneTake});
        rig.open(std::string(talk));
        rig.rescan();
        QCOMPARE(rig.list->rows().size(), std::size_t(1));
        TakeRow& row = rig.row(0);
        QVERIFY(!row.copyRing()->isVisible());
        rig.phone.setCopy(phoneTake, fortyTwoPercent());
        const PhoneCopyIndicator* ring = row.copyRing()->indicator();
        QVERIFY(ring);
        const auto shots = captureLightAndDark(row, "takes", "phone-copy-ring");

        const QRect box(ring->mapTo(&row, QPoint(0, 0)), ring->QWidget::size());
        for (const auto scheme : {AppAppearanceScheme::light, AppAppearanceScheme::dark}) {
            const QImage& shot = scheme == AppAppearanceScheme::light ? shots.light : shots.dark;
            // 42 % from the top, clockwise: the right side drawn in the accent, the left side not.
            QVERIFY(accentLike(shot, box.topLeft() + QPoint(13, 8), scheme));
            QVERIFY(!accentLike(shot, box.topLeft() + QPoint(2, 8), scheme));
            QVERIFY2(!accentLike(shot, box.topLeft() + QPoint(8, 8), scheme), "hollow");
        }
    }
};

QUILLARO_WIDGET_TEST_MAIN(PhoneCopyIndicatorTests)
#include "PhoneCopyIndicatorTests.moc"
