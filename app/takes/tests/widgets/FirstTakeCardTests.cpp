// The first-take card and the first-take test on real folders: what the card says and does, and
// the card with a frame of its confetti, light and dark.

#include <QPainter>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include "ScratchFolder.h"
#include "TakeFileFixtures.h"
#include "quillaro/engine/Timeline.h"
#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/SheetButton.h"
#include "quillaro/kit/testing/FakeFileManager.h"
#include "quillaro/kit/testing/Screenshots.h"
#include "quillaro/kit/testing/WidgetTest.h"
#include "quillaro/takes/ConfettiBurst.h"
#include "quillaro/takes/FirstTakeCard.h"
#include "quillaro/takes/TakeThumbnail.h"

using namespace quillaro;
using namespace quillaro::test;
using namespace std::chrono_literals;

// Checks when a take counts as the first in its folder, what the card's two buttons do, and how
// the card looks under confetti in both appearances. The first two tests work with placeholder
// files, since names and paths decide the result there; the last needs a real movie for the
// thumbnail. That one waits for the thumbnail in real time but moves the confetti by hand, so the
// picture stands still while it is captured.
class FirstTakeCardTests : public QObject {
    Q_OBJECT
private slots:
    void theFirstTakeIsTheOnlyMovieInItsFolder() {
        struct Case {
            const char* name;
            std::vector<const char*> beside;
            bool first;
        };
        // The take itself is in the folder in each case. Another .mov beside it, in capitals,
        // hidden or a cut-out, makes the answer false; other extensions, .mp4 among them, do not
        // count.
        const std::vector<Case> cases{
            {"alone", {}, true},
            {"with its cut-out", {"Talk 2026-03-03 at 14.30.00 cut-out.mov"}, false},
            {"beside a capital MOV", {"Old.MOV"}, false},
            {"beside a hidden movie", {".hidden.mov"}, false},
            {"beside sounds and notes", {"Talk.m4a", "notes.txt", "movie.mp4"}, true},
        };
        for (const Case& c : cases) {
            // A new folder for each case, so that files from the case before are not counted.
            ScratchFolder folder;
            const fs::path take = folder / "Takes" / "Talk 2026-03-03 at 14.30.00.mov";
            writeBytes(take);
            for (const char* other : c.beside) writeBytes(folder / "Takes" / other);
            QVERIFY2(FirstTakeCard::isFirstTake(take) == c.first, c.name);
        }
        // A sound take alone; a folder that cannot be listed, or is gone, counts as empty.
        ScratchFolder folder;
        writeBytes(folder / "Sound" / "Talk.m4a");
        QVERIFY(FirstTakeCard::isFirstTake(folder / "Sound" / "Talk.m4a"));
        QVERIFY(FirstTakeCard::isFirstTake(folder / "Gone" / "Talk.mov"));
        const fs::path locked = folder / "Locked";
        writeBytes(locked / "A.mov");
        writeBytes(locked / "B.mov");
        ::chmod(locked.c_str(), 0);
        // Root can read the folder despite mode 0 and would see both movies, so the check runs
        // only where the lock takes effect.
        if (::access(locked.c_str(), R_OK) != 0) QVERIFY(FirstTakeCard::isFirstTake(locked / "A.mov"));
        ::chmod(locked.c_str(), 0755);
        // Readable again, the same folder gives the opposite answer: B.mov is now seen beside
        // A.mov.
        QVERIFY(!FirstTakeCard::isFirstTake(locked / "A.mov"));
    }

    void watchItOpensTheFileAndRecordAnotherOnlyDismisses() {
        ScratchFolder folder;
        const fs::path take = folder / "My Takes" / "Talk.mov";
        writeBytes(take);
        int dismissed = 0;
        FirstTakeCard card(take, [&] { ++dismissed; });
        // The line names just the folder that holds the take, not its whole path.
        QCOMPARE(FirstTakeCard::savedLine(take), QStringLiteral("Take 1 · saved to My Takes"));
        QCOMPARE(card.watchButton()->kind(), SheetButton::Kind::primary);
        QCOMPARE(card.recordAnotherButton()->kind(), SheetButton::Kind::quiet);
        card.show();
        // Made before the click, so that the opened URL lands in this list.
        OpenedUrls opened;
        // Opened even when it has gone meanwhile: the desktop reports that.
        fs::remove(take);
        QTest::mouseClick(card.watchButton(), Qt::LeftButton);
        QCOMPARE(opened.urls, (std::vector<QUrl>{QUrl::fromLocalFile(QString::fromStdString(take.string()))}));
        // Watching leaves the card up; dismissing it is left to the other button.
        QCOMPARE(dismissed, 0);
        QTest::mouseClick(card.recordAnotherButton(), Qt::LeftButton);
        QCOMPARE(dismissed, 1);
        // Still the one URL from the first click: recording another opens nothing.
        QCOMPARE(opened.urls.size(), std::size_t(1));
        // The card may grow past its nominal width, but by less than 40 pixels.
        QVERIFY(card.cardRect().width() >= FirstTakeCard::cardWidth);
        QVERIFY(card.cardRect().width() < FirstTakeCard::cardWidth + 40);
        // Neither title is cut short.
        QVERIFY(card.watchButton()->width() >= card.watchButton()->sizeHint().width());
        QVERIFY(card.recordAnotherButton()->width() >= card.recordAnotherButton()->sizeHint().width());
    }

    void theCardWithAFrameOfItsConfettiLightAndDark() {
        ScratchFolder folder;
        const fs::path take = folder / "Videos" / "Talk 2026-03-03 at 14.30.00.mov";
        // The movie has to exist before the card is made, because the card's thumbnail reads its
        // first frame.
        QVERIFY(makeMovie(take, 640, 360));
        QWidget stage;
        stage.resize(720, 420);
        auto* card = new FirstTakeCard(take, [] {}, &stage);
        card->move((stage.width() - card->width()) / 2, 40);
        auto timeline = std::make_shared<ManualTimeline>();
        auto* burst = new ConfettiBurst(timeline, &stage);
        burst->setGeometry(stage.rect());
        burst->setOrigin(QPointF(stage.width() / 2.0, 300));
        // The burst covers the whole stage, card included, so its pieces are drawn over the card.
        burst->raise();
        stage.show();
        // The frame arrives some time after the card is shown, and a presence of 1.0 means it is
        // fully faded in. A capture before that would miss the thumbnail's colours or find them
        // too pale.
        QVERIFY(waitUntil([&] { return !card->thumbnail()->frame().isNull() && card->thumbnail()->presence() == 1.0; }, 10000));
        burst->start();
        // The timeline stays at 600 ms from here on, so the light and the dark picture show the
        // same moment of the burst.
        timeline->advance(600ms);
        const Screenshots shots = captureLightAndDark(stage, "takes", "first-take-card");
        // cardRect() is in the card's own coordinates; adding the card's position gives the
        // plate's place on the stage, which is what the pictures show.
        const QRect plate(card->geometry().topLeft() + card->cardRect().topLeft(), card->cardRect().size());
        for (const auto& [shot, scheme] : {std::pair{&shots.light, AppAppearanceScheme::light},
                                           std::pair{&shots.dark, AppAppearanceScheme::dark}}) {
            // "Your first take" in ink, the folder's name in the secondary colour, and the blue
            // of the take's first frame in its thumbnail.
            const QRect text(plate.left() + 14 + 96 + 14, plate.top() + 14, 200, 20);
            QVERIFY(pixelsLike(*shot, text, AppPalette::ink.resolved(scheme), 60) > 30);
            // The second line of text sits 20 pixels below the first, so the same rectangle is
            // moved down.
            QVERIFY(pixelsLike(*shot, text.translated(0, 20), AppPalette::secondary.resolved(scheme), 40) > 20);
            const QRect frame(card->thumbnail()->mapTo(&stage, QPoint()), card->thumbnail()->size());
            // Three quarters of the movie's picture are blue and one is red, hence the higher
            // bound for blue. Both bounds stay below the full areas, as confetti may cover part of
            // the thumbnail.
            QVERIFY(pixelsLike(*shot, frame, QColor(0, 0, 255), 40) > 2000);
            QVERIFY(pixelsLike(*shot, frame, QColor(255, 0, 0), 40) > 800);
            // Confetti above the card, in the burst's colours.
            int confetti = 0;
            for (const QColor c : {QColor(0xF5B83D), QColor(0xE8684A), QColor(0x3FBF8F), QColor(0x5AB0F0)})
                confetti += pixelsLike(*shot, QRect(0, 0, stage.width(), stage.height()), c, 8);
            // The sum over all four colours is tested, so no single colour has to reach a share of
            // its own.
            QVERIFY2(confetti > 400, qPrintable(QString::number(confetti)));
        }
    }
};

QUILLARO_WIDGET_TEST_MAIN(FirstTakeCardTests)
#include "FirstTakeCardTests.moc"
