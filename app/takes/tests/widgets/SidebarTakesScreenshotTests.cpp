// The takes list as a presenter sees it in the library sidebar, light and dark: first frames of
// real movies, a sound take, a phone take being copied, a row under the pointer, one being
// renamed, and a script without takes.

#include <QTest>

#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/InlineTextField.h"
#include "quillaro/kit/KitPaint.h"
#include "quillaro/kit/testing/Screenshots.h"
#include "quillaro/kit/testing/WidgetTest.h"
#include "quillaro/takes/TakeCopyRing.h"
#include "quillaro/takes/TakeThumbnail.h"
#include "support/TakesListRig.h"

using namespace quillaro;
using namespace quillaro::test;

namespace {

const char* const talk = "Talk.txt";

// The pictures are of the whole sidebar, so a rectangle in a widget's own coordinates has to be
// moved by that widget's place in the sidebar. The size stays as it was.
QRect inSidebar(const TakesListRig& rig, const QWidget& w, QRect r) {
    return QRect(w.mapTo(rig.f.sidebar.get(), r.topLeft()), r.size());
}

// A wide range instead of one exact colour: the red comes from a decoded and scaled movie frame,
// which need not give back the value that was drawn.
bool reddish(QColor c) { return c.red() > 180 && c.green() < 110 && c.blue() < 110; }

}  // namespace

class SidebarTakesScreenshotTests : public QObject {
    Q_OBJECT
private slots:
    // The ages, in minutes, fix the rows from newest to oldest: 0 is the wide movie (25), 1 the
    // portrait one (120), 2 the sound take (240), 3 the phone take (23 hours) and 4 the file
    // without a picture (26 hours). The checks below rely on these numbers.
    void theListWithFirstFramesHoverAndARename() {
        TakesListRig rig;
        rig.f.add(talk);
        rig.f.add("Notes.txt");
        const Uuid phoneTake = *Uuid::parse("0F0E0D0C-0000-4000-8000-000000000002");
        rig.add(talk, "Talk 2026-03-03 at 14.30.00.mov", 25, {.marks = {{"Intro", 0}, {"Demo", 75}, {"Questions", 190}}},
                QSize(1920, 1080));
        // The cut-out lies beside its take and belongs to it. It gets no row of its own, which is
        // why six files give five rows.
        writeBytes(rig.takes() / "Talk 2026-03-03 at 14.30.00 cut-out.mov");
        const fs::path portrait = rig.add(talk, "Talk \u00B7 Intro 2026-03-03 at 13.00.00.mov", 120, {.chapter = "Intro"},
                                          QSize(320, 180));
        turnQuarter(portrait);
        // Turning the picture changes the file, so its age is set again afterwards. Otherwise it
        // could count as just modified and move to the top of the list.
        setModified(portrait, rig.clock->wallNow() - std::chrono::minutes(120));
        rig.add(talk, "Talk 2026-03-03 at 11.00.00.m4a", 240);
        rig.add(talk, "Talk 2026-03-02 at 16.00.00.mov", 60 * 23, {.phoneTake = phoneTake}, QSize(640, 360));
        // No picture size is given, so this one yields no first frame and shows the fallback
        // symbol instead.
        rig.add(talk, "Interview final.mov", 60 * 26);
        rig.open(std::string(talk));
        rig.rescan();
        QCOMPARE(rig.list->rows().size(), std::size_t(5));
        TransferProgress copying(1000, 0, 0);
        // 640 of 1000 is a copy at 64%, so the ring is caught part of the way round.
        copying.record(640, 1);
        rig.phone.setCopy(phoneTake, copying);
        for (const TakeRow* row : rig.list->rows()) {
            // For a row to be settled, loading must be over and two things must agree: a thumbnail
            // with a frame has faded in fully, to a presence of 1.0, and one without a frame is
            // not at 1.0. Capturing earlier could catch a frame half faded in.
            QVERIFY(waitUntil([&] { return !row->thumbnail()->isLoading() && !row->thumbnail()->frame().isNull() == (row->thumbnail()->presence() == 1.0); }, 10000));
        }
        // The event is sent by hand, so the hover does not depend on where the real pointer is.
        QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
        QApplication::sendEvent(&rig.row(1), &enter);
        rig.row(2).beginRename();
        QVERIFY(waitUntil([&] { return rig.row(1).hoverValue() == 1.0; }, 3000));
        const auto shots = captureLightAndDark(*rig.f.sidebar, "takes", "takes-list");

        const TakeThumbnail& wide = *rig.row(0).thumbnail();
        const TakeThumbnail& sound = *rig.row(2).thumbnail();
        const TakeThumbnail& broken = *rig.row(4).thumbnail();
        QVERIFY(!wide.frame().isNull());
        // Frames are fitted into 132 by 84, three times the 44 by 28 plate. For 1920 × 1080 the
        // width decides: 132 / 1920 × 1080 is 74.25, so 74.
        QCOMPARE(wide.frame().size(), QSize(132, 74));
        // Turned a quarter, 320 × 180 stands as 180 × 320. Now the height decides: 84 / 320 × 180
        // is 47.25, so 47. A frame that ignored the turn would be wider than high.
        QCOMPARE(rig.row(1).thumbnail()->frame().size(), QSize(47, 84));
        QVERIFY(sound.frame().isNull());
        QCOMPARE(sound.symbol(), Symbol("waveform"));
        QVERIFY(broken.frame().isNull());
        QCOMPARE(broken.symbol(), Symbol("play.fill"));
        QVERIFY(rig.row(3).copyRing()->isVisible());
        QVERIFY(rig.row(2).renameField());

        for (const auto scheme : {AppAppearanceScheme::light, AppAppearanceScheme::dark}) {
            const QImage& shot = scheme == AppAppearanceScheme::light ? shots.light : shots.dark;
            const QColor sidebar = AppPalette::sidebar.resolved(scheme);
            // The wide take's red corner shows in its plate, cut to fill it.
            const QRect plate = inSidebar(rig, wide, wide.rect());
            QCOMPARE(plate.size(), QSize(44, 28));
            QVERIFY(reddish(colourAt(shot, plate.topLeft() + QPoint(6, 5))));
            // The hovered row's fill, the others' none.
            const QRect hovered = inSidebar(rig, rig.row(1), rig.row(1).rect());
            // The point is near the row's top edge and 40 in from the right, away from text and
            // picture. The fill lets the sidebar show through, so the expected colour is the fill
            // laid over the sidebar's and not the fill itself.
            QVERIFY(sameColour(colourAt(shot, QPoint(hovered.right() - 40, hovered.top() + 2)),
                               over(AppPalette::fill.resolved(scheme), sidebar), 2));
            const QRect still = inSidebar(rig, rig.row(4), rig.row(4).rect());
            QVERIFY(sameColour(colourAt(shot, QPoint(still.right() - 40, still.top() + 2)), sidebar, 1));
            // The sound take's waveform on its plate, in the faint colour.
            QVERIFY(pixelsLike(shot, inSidebar(rig, sound, sound.rect()), AppPalette::faint.resolved(scheme), 40) > 8);
        }
    }

    void aScriptWithoutTakes() {
        TakesListRig rig;
        rig.f.add(talk);
        rig.open(std::string(talk));
        const auto shots = captureLightAndDark(*rig.f.sidebar, "takes", "takes-list-empty");
        const QWidget& empty = *rig.list->emptyState();
        const QRect words(empty.mapTo(rig.f.sidebar.get(), QPoint(0, 0)), empty.size());
        // A minimum height makes sure the words were laid out, so the pixel counts below are taken
        // over a real area.
        QVERIFY(words.height() > 30);
        QVERIFY(pixelsLike(shots.light, words, AppPalette::faint.resolved(AppAppearanceScheme::light), 40) > 60);
        QVERIFY(pixelsLike(shots.dark, words, AppPalette::faint.resolved(AppAppearanceScheme::dark), 40) > 60);
    }
};

QUILLARO_WIDGET_TEST_MAIN(SidebarTakesScreenshotTests)
#include "SidebarTakesScreenshotTests.moc"
