// The overlay of a take being started and its compact countdown: which form each phase shows,
// its texts, the ring, Reduce Motion, and both forms over a picture, light and dark.

#include <QPainter>
#include <QTest>

#include "quillaro/kit/testing/Screenshots.h"
#include "quillaro/kit/testing/WidgetTest.h"
#include "quillaro/takes/TakeOverlay.h"

using namespace quillaro;
using namespace quillaro::test;

namespace {

// A picture under the overlay: a bright green the scrim darkens.
class Picture : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(40, 200, 90)); }
};

QImage drawn(QWidget& w) {
    QImage image(w.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    w.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

bool settle(TakeOverlay& overlay, double presence) {
    return waitUntil([&] { return overlay.presence() == presence; });
}

}  // namespace

class TakeOverlayTests : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { qunsetenv("QUILLARO_REDUCE_MOTION"); }

    void eachPhaseHasItsFormAndTexts() {
        using Form = TakeOverlay::Form;
        const std::vector<std::pair<TakePhase, Form>> phases{
            {take_phase::Idle{}, Form::none},           {take_phase::Preparing{}, Form::preparing},
            {take_phase::CountingDown{3}, Form::countdown}, {take_phase::Running{}, Form::none},
            {take_phase::Failed{"No camera."}, Form::none}};
        for (const auto& [phase, form] : phases) QCOMPARE(TakeOverlay::form(phase), form);
        QCOMPARE(TakeOverlay::look(false), (TakeOverlay::Look{0.72, 48}));
        QCOMPARE(TakeOverlay::look(true), (TakeOverlay::Look{0.92, 16}));
        QCOMPARE(TakeOverlay::detail(std::nullopt), QStringLiteral("The count starts the moment it is ready to listen."));
        QCOMPARE(TakeOverlay::detail(ModelDownloadProgress{12'345'678, 480'000'000}),
                 QStringLiteral("Downloading the speech model — 12 MB of about 480 MB"));
        // The badge shows n fifths of its ring; its one accessible text names the number.
        for (const auto& [n, fraction] : std::vector<std::pair<int, double>>{{5, 1.0}, {3, 0.6}, {1, 0.2}, {0, 0.0}})
            QCOMPARE(CompactCountdown::ringFraction(n), fraction);
        QCOMPARE(CompactCountdown::accessibleText(4), QStringLiteral("Recording starts in 4"));
    }

    void theOverlayFollowsAStartAndLeavesWhenItRunsOrIsCancelled() {
        TakeOverlay overlay(true);
        overlay.resize(320, 180);
        overlay.show();
        QCOMPARE(overlay.shown(), TakeOverlay::Form::none);
        overlay.setPhase(take_phase::Preparing{});
        QCOMPARE(overlay.shown(), TakeOverlay::Form::preparing);
        QVERIFY(settle(overlay, 1));
        QVERIFY(!overlay.compactCountdown());
        overlay.setPhase(take_phase::CountingDown{5});
        QVERIFY(overlay.compactCountdown());
        QCOMPARE(overlay.compactCountdown()->shownFraction(), 1.0);
        overlay.setPhase(take_phase::CountingDown{4});
        QCOMPARE(overlay.compactCountdown()->seconds(), 4);
        QCOMPARE(overlay.compactCountdown()->accessibleName(), QStringLiteral("Recording starts in 4"));
        // The arc sweeps to 4/5 over the second, in step with it.
        QCOMPARE(overlay.compactCountdown()->ring().animation().duration(), 1000);
        QVERIFY(waitUntil([&] { return overlay.compactCountdown()->shownFraction() == 0.8; }));
        // Whatever the download says, a running take shows nothing once the fade is out.
        overlay.setDownload(ModelDownloadProgress{1, 2});
        overlay.setPhase(take_phase::Running{});
        QVERIFY(settle(overlay, 0));
        QCOMPARE(overlay.shown(), TakeOverlay::Form::none);
        QVERIFY(!overlay.compactCountdown());
        const QImage empty = drawn(overlay);
        QCOMPARE(empty.pixelColor(160, 90).alpha(), 0);

        // A start cancelled before its fade in began leaves nothing behind.
        overlay.setPhase(take_phase::Preparing{});
        overlay.setPhase(take_phase::Idle{});
        QVERIFY(waitUntil([&] { return overlay.shown() == TakeOverlay::Form::none; }));

        overlay.setPhase(take_phase::CountingDown{2});
        QVERIFY(settle(overlay, 1));
        overlay.setPhase(take_phase::Idle{});
        QVERIFY(settle(overlay, 0));
        QCOMPARE(overlay.shown(), TakeOverlay::Form::none);
    }

    void underReduceMotionTheRingEasesOutInAFifthOfASecond() {
        qputenv("QUILLARO_REDUCE_MOTION", "1");
        CompactCountdown badge(5);
        badge.show();
        badge.setSeconds(4);
        QCOMPARE(badge.ring().animation().duration(), 200);
        QCOMPARE(badge.ring().animation().easingCurve().type(), QEasingCurve::OutCubic);
    }

    void bothFormsOverAPictureLightAndDark() {
        Picture full;
        full.resize(900, 520);
        auto* big = new TakeOverlay(false, &full);
        big->setGeometry(full.rect());
        full.show();
        big->setPhase(take_phase::Preparing{});
        big->setDownload(ModelDownloadProgress{12'345'678, 480'000'000});
        QVERIFY(settle(*big, 1));
        const Screenshots preparing = captureLightAndDark(full, "takes", "take-overlay-preparing");
        // The scrim at 0.72 over the green picture; white text in the middle.
        const QColor scrimmed = over(QColor(0, 0, 0, qRound(255 * 0.72)), QColor(40, 200, 90));
        QVERIFY(sameColour(colourAt(preparing.light, {20, 20}), scrimmed, 4));
        QVERIFY(pixelsLike(preparing.dark, QRect(200, 240, 500, 100), Qt::white, 30) > 200);

        big->setPhase(take_phase::CountingDown{3});
        QVERIFY(settle(*big, 1));
        const Screenshots countdown = captureLightAndDark(full, "takes", "take-overlay-countdown");
        QVERIFY(pixelsLike(countdown.light, QRect(350, 100, 200, 220), Qt::white, 30) > 2000);

        Picture small;
        small.resize(320, 180);
        auto* compact = new TakeOverlay(true, &small);
        compact->setGeometry(small.rect());
        small.show();
        compact->setPhase(take_phase::CountingDown{3});
        QVERIFY(settle(*compact, 1));
        QVERIFY(waitUntil([&] { return compact->compactCountdown()->numberPresence() == 1.0; }));
        const Screenshots badge = captureLightAndDark(small, "takes", "take-overlay-compact");
        const QPoint centre = compact->compactCountdown()->geometry().center();
        // The ring starts at the top: white just right of twelve o'clock, the faint track just left
        // of six (3/5 reach from 12 round to about 7 o'clock).
        QVERIFY(sameColour(colourAt(badge.light, centre + QPoint(4, -50)), Qt::white, 30));
        QVERIFY(!sameColour(colourAt(badge.light, centre + QPoint(-30, -40)), Qt::white, 60));
        QVERIFY(pixelsLike(badge.dark, QRect(centre - QPoint(20, 25), QSize(40, 50)), Qt::white, 30) > 150);
    }
};

QUILLARO_WIDGET_TEST_MAIN(TakeOverlayTests)
#include "TakeOverlayTests.moc"
