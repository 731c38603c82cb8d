// The sidebar as a presenter sees it, light and dark.

#include <QLabel>
#include <QVBoxLayout>

#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/KitAppearance.h"
#include "quillaro/kit/KitPaint.h"
#include "quillaro/kit/testing/Screenshots.h"
#include "quillaro/librarybrowser/DeletionToast.h"
#include "quillaro/librarybrowser/SidebarLabels.h"
#include "support/SidebarFixture.h"

using namespace quillaro;
using namespace quillaro::test;

namespace {

QColor resolved(const DynamicColour& c, AppAppearanceScheme scheme) { return c.resolved(scheme); }

// Row rectangles are in the outline's coordinates, but the screenshots show the whole sidebar.
// This shifts a rectangle from the one to the other and keeps its size.
QRect inSidebar(SidebarFixture& f, QRect rowRect) {
    return QRect(f.outline().mapTo(f.sidebar.get(), rowRect.topLeft()), rowRect.size());
}

}  // namespace

// Checks single pixels and small areas of screenshots against colours worked out from the palette.
// Translucent fills are first laid over the sidebar colour, since that mix is what ends up in the
// image.
class SidebarScreenshotTests : public QObject {
    Q_OBJECT
private slots:
    void theSidebarWithItsMarks() {
        SidebarFixture f;
        for (const char* id : {"Talks/Keynote/Opening.txt", "Talks/Keynote/Closing.txt", "Talks/Archive/",
                               "Talks/Intro.txt", "Talks/A rather long name for a talk that will not fit.txt",
                               "Ideas/Draft.txt", "Notes.txt", "Old notes.txt"}) {
            f.add(id);
        }
        f.open("Talks/Keynote/Opening.txt");
        addTakes(f, "Talks/Intro.txt", {"Intro take.mov"});
        // An edit after the last version: the unsaved ring.
        f.store->saveVersion("First");
        f.store->edit("Changed since.");
        f.store->save();
        // The mark for unsaved changes is not ready as soon as save() returns, so the test waits
        // until the store lists the script as changed since its version.
        QVERIFY(waitUntil([&] { return f.store->unversioned().contains("Talks/Keynote/Opening.txt"); }));
        f.state().expand({"Talks/Archive"});
        // Makes Ideas the drop target through the state alone, without a real drag.
        f.state().dragEntered("Ideas");
        f.store->deleteItem(*LibraryTree::find("Old notes.txt", f.store->items()));
        // The picture is taken only when all movement has ended: rows faded in, toast fully shown,
        // header highlight gone. A colour caught halfway would match none of the expected values.
        QVERIFY(waitUntil([&] {
            return !f.outline().animating() && f.sidebar->toast()->presence() == 1 &&
                   f.sidebar->header()->highlight() == 0;
        }));
        const auto shots = captureLightAndDark(*f.sidebar, "library", "sidebar");

        const QRect selected = inSidebar(f, f.row("Talks/Keynote/Opening.txt"));
        const QRect dropTarget = inSidebar(f, f.row("Ideas"));
        QCOMPARE(selected.height(), 32);
        // Rows are 32 high and start 33 apart, leaving a gap of one. Archive, its placeholder and
        // Keynote follow each other, so the distance is two steps, 66.
        QCOMPARE(f.row("Talks/Keynote").top() - f.row("Talks/Archive").top(), 2 * 33);  // the placeholder between
        const QWidget* content = f.sidebar->scrollArea()->widget();
        // A point near the bottom of the content, below the rows, where just the sidebar's
        // background should show.
        const QPoint empty = content->mapTo(f.sidebar.get(), QPoint(content->width() / 2, content->height() - 20));
        for (const auto scheme : {AppAppearanceScheme::light, AppAppearanceScheme::dark}) {
            const QImage& shot = scheme == AppAppearanceScheme::light ? shots.light : shots.dark;
            const QColor sidebar = resolved(AppPalette::sidebar, scheme);
            const QColor strong = resolved(AppPalette::accent, scheme);
            QVERIFY(sameColour(colourAt(shot, empty), sidebar, 1));
            QVERIFY(sameColour(colourAt(shot, QPoint(2, selected.center().y())), sidebar, 1));
            // The selected row's fill, edge to edge of its 32 points and no further.
            const QColor selectedFill = over(KitPaint::faded(strong, 0.14), sidebar);
            QVERIFY(sameColour(colourAt(shot, QPoint(selected.left() + 4, selected.top() + 8)), selectedFill));
            // QRect::bottom() is the last line inside the rectangle. For a row starting at 100 it
            // is 131, so bottom() must still show the fill and bottom() + 1 the gap.
            QVERIFY(sameColour(colourAt(shot, QPoint(selected.left() + 20, selected.bottom())), selectedFill));
            QVERIFY(sameColour(colourAt(shot, QPoint(selected.left() + 20, selected.bottom() + 1)), sidebar, 1));
            QVERIFY(sameColour(colourAt(shot, QPoint(selected.left() + 20, selected.top() - 1)), sidebar, 1));
            // The drop target: its own fill inside a 2-point border.
            QVERIFY(sameColour(colourAt(shot, QPoint(dropTarget.left() + 40, dropTarget.top() + 8)),
                               over(KitPaint::faded(strong, 0.18), sidebar)));
            QVERIFY(sameColour(colourAt(shot, QPoint(dropTarget.left() + 40, dropTarget.top())),
                               over(KitPaint::faded(strong, 0.9), sidebar), 12));
            // Its folder symbol filled, as no other folder's is.
            const QColor faint = resolved(AppPalette::faint, scheme);
            // The 0 is the nesting depth, which fits the two folders asked about, as both are at
            // the top level.
            const auto symbolCentre = [&](const std::string& id) {
                return inSidebar(f, LibraryRow::folderSymbolRect(f.row(id), 0)).center();
            };
            QVERIFY(sameColour(colourAt(shot, symbolCentre("Ideas")), faint, 12));
            // Talks has the unfilled symbol, so its centre must be clearly different from the
            // symbol colour, hence the wide margin of 40.
            QVERIFY(!sameColour(colourAt(shot, symbolCentre("Talks")), faint, 40));
            // The toast's words, in the ink colour.
            const DeletionToast* toast = f.sidebar->toast();
            const QRect capsule(toast->mapTo(f.sidebar.get(), toast->capsule().topLeft()), toast->capsule().size());
            // Glyph edges are blended with the background, so the check counts pixels near the ink
            // colour instead of testing one exact point.
            QVERIFY(pixelsLike(shot, capsule, resolved(AppPalette::ink, scheme), 60) > 80);
            // The camera and the ring in the trailing marks.
            const QRect intro = inSidebar(f, f.row("Talks/Intro.txt"));
            // Moving just the left edge by the width less 30 leaves the last 30 points of the row,
            // where the trailing marks are drawn.
            QVERIFY(pixelsLike(shot, intro.adjusted(intro.width() - 30, 0, 0, 0), resolved(AppPalette::faint, scheme)) >
                    10);
            const QRect ring = LibraryRow::ringRect(f.row("Talks/Keynote/Opening.txt"))
                                   .translated(f.outline().mapTo(f.sidebar.get(), QPoint(0, 0)));
            QVERIFY(pixelsLike(shot, ring, resolved(AppPalette::secondary, scheme), 60) > 6);
        }
        QCOMPARE(DeletionToast::text(*f.store->lastDeletion()), QStringLiteral("\u201COld notes\u201D moved to the Trash"));
    }

    // Shows two rows in special states at once: Notes under the pointer, and Intro with its name
    // being edited.
    void aRowUnderThePointerAndARenameInPlace() {
        SidebarFixture f;
        for (const char* id : {"Talks/Intro.txt", "Talks/Keynote.txt", "Notes.txt"}) f.add(id);
        f.open("Talks/Keynote.txt");
        f.state().startRename(*LibraryTree::find("Talks/Intro.txt", f.store->items()));
        const QPoint pointer = f.nameOf("Notes.txt");
        QMouseEvent move(QEvent::MouseMove, QPointF(pointer), QPointF(f.outline().mapToGlobal(pointer)), Qt::NoButton,
                         Qt::NoButton, {});
        QApplication::sendEvent(&f.outline(), &move);
        // Made low enough that the tree no longer fits, which the width check below depends on.
        f.sidebar->resize(280, 260);
        QVERIFY(waitUntil([&] { return !f.outline().animating(); }));
        const auto shots = captureLightAndDark(*f.sidebar, "library", "sidebar-hover-rename");
        // Taller than the sidebar, the tree keeps its width: the scroll indicator lies over it.
        QVERIFY(f.sidebar->scrollArea()->widget()->height() > f.sidebar->scrollArea()->viewport()->height());
        // 260 is the sidebar's width less a margin of 10 on each side. A scroll bar taking up room
        // of its own would make the outline narrower.
        QCOMPARE(f.outline().width(), 280 - 2 * 10);
        const QRect hovered = inSidebar(f, f.row("Notes.txt"));
        // The button's rectangle is shifted by the same offset that carries the row from the
        // outline into the sidebar.
        const QRect ellipsis = LibraryRow::actionsRect(f.row("Notes.txt")).translated(hovered.topLeft() - f.row("Notes.txt").topLeft());
        for (const auto scheme : {AppAppearanceScheme::light, AppAppearanceScheme::dark}) {
            const QImage& shot = scheme == AppAppearanceScheme::light ? shots.light : shots.dark;
            const QColor sidebar = resolved(AppPalette::sidebar, scheme);
            QVERIFY(sameColour(colourAt(shot, QPoint(hovered.left() + 4, hovered.top() + 8)),
                               over(resolved(AppPalette::fill, scheme), sidebar)));
            QVERIFY(pixelsLike(shot, ellipsis, resolved(AppPalette::faint, scheme), 50) > 4);
        }
        // The field is still open with its text after the resize and both captures.
        QCOMPARE(f.outline().renameField()->text(), QStringLiteral("Intro"));
    }

    // The preview must not follow the appearance, so it is drawn once normally and once with dark
    // forced, and the two images must be equal pixel for pixel.
    void theDragPreviewIsBlackOnWhiteInBothAppearances() {
        const ScriptItem item("Talks/Keynote.txt", "Keynote", ScriptItem::Kind::script);
        const QImage preview = DragPreview::image(item, 1);
        QWidget holder;
        auto* column = new QVBoxLayout(&holder);
        column->setContentsMargins(20, 20, 20, 20);
        auto* label = new QLabel(&holder);
        label->setPixmap(QPixmap::fromImage(preview));
        column->addWidget(label);
        holder.setAutoFillBackground(true);
        const auto shots = captureLightAndDark(holder, "library", "drag-preview");
        {
            // Dark is forced only while this object lives, so the inner braces limit it to the
            // checks that need it.
            ForcedAppearance forced(AppAppearanceScheme::dark);
            const QImage inDark = DragPreview::image(item, 1);
            QVERIFY(sameColour(colourAt(inDark, QPoint(inDark.width() - 4, inDark.height() / 2)), Qt::white, 0));
            QVERIFY(pixelsLike(inDark, inDark.rect(), Qt::black, 40) > 40);
            QCOMPARE(inDark, preview);  // the same picture as in light
        }
        // The label starts 20 in from the left and top because of the layout's margins. The point
        // is therefore the preview's own pixel near its right edge, now seen inside a dark window.
        QVERIFY(sameColour(colourAt(shots.dark, QPoint(20 + preview.width() - 4, 20 + preview.height() / 2)), Qt::white, 0));
        QVERIFY(preview.height() >= 7 + 12 + 7);
    }
};

QUILLARO_WIDGET_TEST_MAIN(SidebarScreenshotTests)
#include "SidebarScreenshotTests.moc"
