/*
 * Draws the entries of symbolTable and judges them by their pixels: the tint, solid against hollow
 * centres, the gap in the record rings, and a sheet of the whole table captured in light and dark.
 * Most checks read a pixmap from IconTable::pixmap, while the sheet goes through IconTable::paint.
 * Loops run over the table itself, so a new symbol is covered without a change here.
 */
#include <QPainter>
#include <QTest>

#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/IconTable.h"
#include "quillaro/kit/testing/Screenshots.h"
#include "quillaro/kit/testing/WidgetTest.h"

using namespace quillaro;
using namespace quillaro::test;

namespace {

// Every symbol of the table in a grid, as a sheet to look at.
class SymbolSheet : public QWidget {
public:
    static constexpr int cell = 40, columns = 9;
    SymbolSheet() {
        // Rounds up so that a partly filled last row gets its space: 10 symbols in 9 columns give
        // (10 + 8) / 9 = 2 rows.
        const int rows = int((symbolTable.size() + columns - 1) / columns);
        setFixedSize(columns * cell, rows * cell);
        setAutoFillBackground(true);
    }
    // Fills row by row: symbol 10 lands in column 1 of row 1, at (40, 40). The painting and the
    // pixel check both use this, so they agree on where a symbol is.
    QRect cellOf(std::size_t i) const { return QRect(int(i % columns) * cell, int(i / columns) * cell, cell, cell); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        for (std::size_t i = 0; i < symbolTable.size(); ++i) {
            // The ink is resolved at each paint, so the same sheet can be captured in either
            // appearance.
            IconTable::paint(p, cellOf(i), *Symbol::find(symbolTable[i].name), 20, AppPalette::ink.resolved());
        }
    }
};

}  // namespace

class IconTableTests : public QObject {
    Q_OBJECT
private slots:
    void everySymbolDrawsInItsTint() {
        const QColor tint(0x30, 0xD1, 0x58);
        for (const auto& entry : symbolTable) {
            const QImage image = IconTable::pixmap(*Symbol::find(entry.name), 16, tint).toImage();
            int inked = 0, wrong = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    // Faint pixels at smoothed edges are left out, as their colour is too
                    // imprecise to compare with the tint.
                    if (c.alpha() < 200) continue;
                    ++inked;
                    if (!sameColour(c, tint, 2)) ++wrong;
                }
            }
            // Without a least number of inked pixels, a blank drawing would pass the colour check
            // below.
            QVERIFY2(inked >= 8, entry.name.data());
            QVERIFY2(wrong == 0, entry.name.data());
        }
    }

    void filledSymbolsAreSolidWhereTheirOutlinesAreHollow() {
        const QColor tint(0x30, 0xD1, 0x58);
        const std::pair<Symbol, Symbol> pairs[] = {{Symbol("folder"), Symbol("folder.fill")},
                                                   {Symbol("video"), Symbol("video.fill")}};
        for (const auto& [outline, filled] : pairs) {
            for (const int pixels : {13, 16, 24}) {
                const QImage hollow = IconTable::pixmap(outline, pixels, tint).toImage();
                const QImage solid = IconTable::pixmap(filled, pixels, tint).toImage();
                const QPoint centre(pixels / 2, pixels / 2);
                QVERIFY2(hollow.pixelColor(centre).alpha() < 100, filled.name().data());
                QVERIFY2(sameColour(solid.pixelColor(centre), tint, 2), filled.name().data());
                // Filling must not spill outside the outline, so the corner is equally clear in
                // both.
                QCOMPARE(solid.pixelColor(0, 0).alpha(), hollow.pixelColor(0, 0).alpha());  // the outside stays
            }
        }
    }

    // A ring with a dot: inked at the middle and on the ring, clear in the gap between them.
    void recordRingsAreADotInARing() {
        const QColor tint(0x30, 0xD1, 0x58);
        for (const char* name : {"record.circle", "largecircle.fill.circle"}) {
            for (const int pixels : {16, 22, 32}) {
                const QImage image = IconTable::pixmap(*Symbol::find(name), pixels, tint).toImage();
                // Distances are given on a grid of 16 units and scaled to the size drawn. At 32
                // pixels u is 2 and the middle 16, so the gap is read at x = 26 and the ring at
                // int(29.2) = 29. At 16 pixels they are neighbours, 13 and 14.
                const double u = pixels / 16.0, middle = pixels / 2.0;
                const auto alphaAt = [&](double fromMiddle) {
                    return image.pixelColor(int(middle + fromMiddle), int(middle)).alpha();
                };
                QVERIFY2(alphaAt(0) > 200, name);
                QVERIFY2(alphaAt(5 * u) < 60, name);
                QVERIFY2(alphaAt(6.6 * u) > 150, name);
            }
        }
    }

    void theWholeTableLooksRightInBothAppearances() {
        SymbolSheet sheet;
        const auto shots = captureLightAndDark(sheet, "kit", "symbols");
        for (std::size_t i = 0; i < symbolTable.size(); ++i) {
            // The wide tolerance of 60 also counts strokes blended with the background; more than
            // 5 such pixels show that the cell is not empty.
            QVERIFY2(pixelsLike(shots.dark, sheet.cellOf(i), AppPalette::ink.resolved(AppAppearanceScheme::dark), 60) > 5,
                     symbolTable[i].name.data());
        }
    }
};

QUILLARO_WIDGET_TEST_MAIN(IconTableTests)
#include "IconTableTests.moc"
