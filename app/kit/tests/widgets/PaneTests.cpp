/*
 * Lays out the pane building blocks at fixed sizes and checks the resulting geometry: grouped
 * rows, paired columns, a draggable divider, headers with their buttons, and labelled rows.
 * Widgets of known size are put into each container, the container is shown and resized, pending
 * events are processed so that the layout takes effect, and only then are positions read. The
 * divider is driven by mouse events instead, with its callback recording the travel. The last case
 * puts the parts together and samples colours from light and dark pictures.
 */
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/KitLabel.h"
#include "quillaro/kit/PaneGroup.h"
#include "quillaro/kit/PaneHeader.h"
#include "quillaro/kit/testing/Screenshots.h"
#include "quillaro/kit/testing/WidgetTest.h"

using namespace quillaro;
using namespace quillaro::test;

namespace {

// Makes a plain widget whose size no layout can change, so the positions measured around it come
// from the container under test. It has no parent yet; the container it is handed to takes it into
// its own widget tree.
QWidget* block(int w, int h) {
    auto* b = new QWidget;
    b->setFixedSize(w, h);
    return b;
}

// Presses at the first point of path and sends a move for each later one, then leaves the button
// down, so the caller decides when and where to release, or carries on with the same drag. The
// moves are built by hand to carry the left button as held. The path must have at least one point,
// since the first is read without a check.
void drag(QWidget* w, std::initializer_list<QPoint> path) {
    auto it = path.begin();
    QTest::mousePress(w, Qt::LeftButton, {}, *it);
    for (++it; it != path.end(); ++it) {
        QMouseEvent move(QEvent::MouseMove, *it, w->mapToGlobal(*it), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(w, &move);
    }
}

}  // namespace

class PaneTests : public QObject {
    Q_OBJECT
private slots:
    void aPaneGroupWithoutRowsShowsNothing() {
        PaneGroup group;
        QCOMPARE(group.sizeHint().height(), 0);
        group.add(block(50, 20));
        group.add(block(80, 20));
        QCOMPARE(group.sizeHint().height(), 50);  // two rows, 10 apart
    }

    void aPanePairsColumnsShareTheWidthAndAlignAtTheTop() {
        auto* tall = block(40, 60);
        auto* wide = block(90, 20);
        PanePair pair(tall, wide);
        // 312 less the gap of 12 leaves 300, an equal share of 150 for each column, and both
        // blocks fit into that.
        pair.resize(312, 60);
        pair.show();
        QApplication::processEvents();
        // Each block sits in a column widget of its own, so the parent's geometry is the column's
        // share of the pair while the block keeps its fixed size inside it.
        const QRect a = tall->parentWidget()->geometry(), b = wide->parentWidget()->geometry();
        QCOMPARE(a.width(), b.width());
        // QRect::right() is the last pixel inside, left + width - 1, so a gap between two
        // rectangles needs the extra 1 taken off.
        QCOMPARE(b.left() - a.right() - 1, 12);
        QCOMPARE(tall->mapTo(&pair, QPoint()).y(), wide->mapTo(&pair, QPoint()).y());
        QCOMPARE(wide->mapTo(&pair, QPoint()).x(), b.left());  // hugging the left of its share
    }

    void aPanePairsColumnWiderThanHalfKeepsItsWidth() {
        auto* wide = block(190, 20);
        auto* narrow = block(90, 20);
        PanePair pair(wide, narrow);
        pair.resize(312, 20);
        pair.show();
        QApplication::processEvents();
        QCOMPARE(wide->width(), 190);
        const QRect a = wide->parentWidget()->geometry(), b = narrow->parentWidget()->geometry();
        QCOMPARE(a.width(), 190);  // not half of 300: the wide one would be cut
        QCOMPARE(b.left() - a.right() - 1, 12);
        // 311 is the last pixel of a pair 312 wide. The second column gets what the first leaves,
        // 312 - 190 - 12 = 110, which is still more than its block needs.
        QCOMPARE(b.right(), 311);
        QVERIFY(b.width() >= 90);

        pair.resize(250, 20);  // 190 + 12 + 90 no longer fit: the second goes under the first
        QApplication::processEvents();
        QCOMPARE(wide->width(), 190);
        QCOMPARE(narrow->mapTo(&pair, QPoint()).x(), 0);
        QVERIFY(narrow->mapTo(&pair, QPoint()).y() >= 20 + 12);
        // 20 + 12 + 20 for the two blocks and the gap between them: the size hint has to follow
        // the stacked arrangement, or a parent layout would leave too little room.
        QVERIFY(pair.sizeHint().height() >= 52);
    }

    void aDividerReportsHorizontalTravelOnly() {
        QWidget window;
        std::vector<double> deltas;
        auto* divider = new PaneDivider([&](double d) { deltas.push_back(d); }, &window);
        divider->setGeometry(100, 0, 10, 300);
        window.resize(400, 300);
        window.show();
        drag(divider, {{5, 50}, {5, 90}, {5, 120}});  // straight down
        QTest::mouseRelease(divider, Qt::LeftButton, {}, QPoint(5, 120));
        QVERIFY(deltas.empty());
        // x goes 5, -10, -25, -10, 5, which is two steps of -15 and two of +15. The first two add
        // up to -30 and all four to 0, while the 10 of downward travel counts for nothing. The
        // points left of 0 show that the drag goes on outside the divider.
        drag(divider, {{5, 50}, {-10, 50}, {-25, 60}, {-10, 60}, {5, 60}});
        QTest::mouseRelease(divider, Qt::LeftButton, {}, QPoint(40, 60));  // the release reports nothing
        QCOMPARE(deltas.size(), 4u);
        QCOMPARE(deltas[0] + deltas[1], -30.0);
        QCOMPARE(deltas[0] + deltas[1] + deltas[2] + deltas[3], 0.0);
        deltas.clear();
        // A press and release with no move between them is not a drag, so the callback stays
        // silent.
        QTest::mouseClick(divider, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(deltas.empty());
    }

    void aDividerReportsToItsNewestCallback() {
        int first = 0, second = 0;
        PaneDivider divider([&](double) { ++first; });
        divider.resize(10, 100);
        divider.show();
        drag(&divider, {{5, 5}, {8, 5}});
        // The button is still down from the drag above, so the callback is swapped in the middle
        // of a drag. The next move must reach the new one alone: first stays at its single report
        // for 5 to 8, and second gets the one for 8 to 12.
        divider.setOnDrag([&](double) { ++second; });
        QMouseEvent move(QEvent::MouseMove, QPoint(12, 5), divider.mapToGlobal(QPoint(12, 5)), Qt::NoButton,
                         Qt::LeftButton, {});
        QApplication::sendEvent(&divider, &move);
        QCOMPARE(first, 1);
        QCOMPARE(second, 1);
    }

    void aHeaderSetsItsTitleAfterTheIcon() {
        PaneHeader bare("Sound");
        PaneHeader iconic("Camera", QStringLiteral("FaceTime HD"), PaneHeader::Icon{Symbol("video"), AppPalette::secondary});
        for (PaneHeader* h : {&bare, &iconic}) {
            h->resize(300, 44);
            h->show();
        }
        QApplication::processEvents();
        QCOMPARE(bare.title()->geometry().left(), 14);
        // right() + 1 is the first pixel past the icon, and the title begins 8 after that. Without
        // an icon it starts at the header's left inset of 14.
        QCOMPARE(iconic.title()->geometry().left(), iconic.icon()->geometry().right() + 1 + 8);
        QCOMPARE(bare.height(), PaneHeader::minimumHeight);
        QCOMPARE(iconic.icon()->toolTip(), QStringLiteral("Camera"));  // the title stands in for help
        PaneHeader quiet("Versions", std::nullopt, PaneHeader::Icon{Symbol("clock.arrow.circlepath"), AppPalette::faint},
                         QString());
        QCOMPARE(quiet.icon()->toolTip(), QString());  // an empty help stays empty
    }

    void aLongTitleStaysOnOneLineClearOfTheButtons() {
        PaneHeader header("A pane title much too long for the narrow pane it heads");
        auto* close = new PaneHeaderButton(Symbol("xmark"), "Hide sound");
        header.addTrailing(close);
        header.resize(200, 44);
        header.show();
        QApplication::processEvents();
        // A title that wrapped would need more than this height.
        QCOMPARE(header.height(), 44);
        QVERIFY(close->geometry().left() - header.title()->geometry().right() >= 8);
        // The last pixel of a header 200 wide is 199, so an inset of 8 puts the button's last
        // pixel at 191.
        QCOMPARE(close->geometry().right(), 200 - 8 - 1);
        QCOMPARE(close->toolTip(), QStringLiteral("Hide sound"));
        QCOMPARE(close->accessibleName(), QStringLiteral("Hide sound"));
    }

    void aRaisedButtonShowsTheShortcutHintAfterItsTitle() {
        PaneHeaderRaisedButton plain("Save", std::nullopt, "Save a version");
        PaneHeaderRaisedButton hinted("Save", QKeySequence(Qt::CTRL | Qt::Key_S), "Save a version");
        QCOMPARE(hinted.shortcutHint(), QStringLiteral("Ctrl+S"));
        // Title and help are the same in both, so the extra width can only come from the hint and
        // the space before it.
        QVERIFY(hinted.sizeHint().width() > plain.sizeHint().width() + 6);
        QCOMPARE(hinted.sizeHint().height(), 30);
    }

    void rowsKeepTheirLabelsApartFromTheirControls() {
        auto* control = block(60, 20);
        PaneRow inlineRow("Frame rate", PaneRow::Layout::inline_, control);
        inlineRow.resize(150, 24);
        inlineRow.show();
        auto* picker = block(30, 22);
        // block() fixed the width at 30. Lifting the maximum lets the stacked row stretch the
        // picker to its full 240, while the height stays fixed at 22.
        picker->setMaximumWidth(QWIDGETSIZE_MAX);
        picker->setMinimumWidth(30);
        PaneRow stacked("Resolution", PaneRow::Layout::stacked, picker);
        stacked.resize(240, 50);
        stacked.show();
        QApplication::processEvents();
        QVERIFY(control->geometry().left() - inlineRow.label()->geometry().right() >= 12);
        QCOMPARE(control->geometry().right(), 149);
        QCOMPARE(picker->width(), 240);
        QVERIFY(picker->geometry().top() > stacked.label()->geometry().bottom());
    }

    void aPaneHeaderLooksRightInBothAppearances() {
        QWidget pane;
        pane.setAutoFillBackground(true);
        pane.setBackgroundRole(QPalette::AlternateBase);  // the sidebar colour
        auto* column = new QVBoxLayout(&pane);
        column->setContentsMargins(0, 0, 0, 12);
        auto* header = new PaneHeader("Versions", QStringLiteral("12 saved"),
                                      PaneHeader::Icon{Symbol("clock.arrow.circlepath"), AppPalette::secondary});
        header->addTrailing(new PaneHeaderRaisedButton("Save", QKeySequence(Qt::CTRL | Qt::Key_S), "Save a version now"));
        header->addTrailing(new PaneHeaderButton(Symbol("xmark"), "Hide versions"));
        column->addWidget(header);
        auto* group = new PaneGroup;
        group->add(new PaneRow("Resolution", PaneRow::Layout::stacked,
                               new KitLabel("1920 × 1080", QFont(), AppPalette::ink)));
        group->add(new PaneRow("Frame rate", PaneRow::Layout::inline_, new KitLabel("30 fps", QFont(), AppPalette::ink)));
        auto* pair = new PanePair(new PaneRow("Mirror", PaneRow::Layout::stacked, new KitLabel("On", QFont(), AppPalette::ink)),
                                  new PaneRow("Guides", PaneRow::Layout::stacked, new KitLabel("Thirds", QFont(), AppPalette::ink)));
        group->add(pair);
        column->addWidget(group);
        // The same 14 that a header without an icon leaves before its title, so the rows are inset
        // like the header.
        group->setContentsMargins(14, 0, 14, 0);
        pane.resize(320, pane.sizeHint().height());
        const auto shots = captureLightAndDark(pane, "kit", "pane-header");
        QVERIFY(sameColour(colourAt(shots.light, {200, 4}), AppPalette::sidebar.resolved(AppAppearanceScheme::light)));
        QVERIFY(sameColour(colourAt(shots.dark, {200, 4}), AppPalette::sidebar.resolved(AppAppearanceScheme::dark)));
        // Counting pixels near the ink colour inside the title's box shows that the text is drawn
        // in the dark appearance's ink without depending on glyph shapes, which differ from font
        // to font.
        QVERIFY(pixelsLike(shots.dark, header->title()->geometry(), AppPalette::ink.resolved(AppAppearanceScheme::dark)) > 10);
    }
};

QUILLARO_WIDGET_TEST_MAIN(PaneTests)
#include "PaneTests.moc"
