/*
 * Shows one symbol at a fixed pixel size in a colour that can be changed later. Both setSymbol
 * forms store the colour as a function and ask for a repaint, and paintEvent calls that function.
 */
#include "quillaro/kit/SymbolView.h"

#include <QPainter>

namespace quillaro {

SymbolView::SymbolView(Symbol symbol, DynamicColour colour, int pixels, QWidget* parent)
    : QWidget(parent), symbol_(symbol), pixels_(pixels) {
    setFixedSize(pixels, pixels);
    // Needed before the first paint, because this call is what fills tint_.
    setSymbol(symbol, colour);
}

SymbolView::SymbolView(Symbol symbol, FixedColour colour, int pixels, QWidget* parent)
    : QWidget(parent), symbol_(symbol), pixels_(pixels) {
    setFixedSize(pixels, pixels);
    setSymbol(symbol, colour);
}

void SymbolView::setSymbol(Symbol symbol, DynamicColour colour) {
    symbol_ = symbol;
    // Resolved at each paint, so the symbol follows a palette change.
    tint_ = [colour] { return colour.resolved(); };
    update();
}

void SymbolView::setSymbol(Symbol symbol, FixedColour colour) {
    symbol_ = symbol;
    tint_ = [colour] { return colour.colour(); };
    update();
}

void SymbolView::setHelp(const QString& help) {
    setToolTip(help);
    setAccessibleName(help);
}

void SymbolView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    IconTable::paint(p, rect(), symbol_, pixels_, tint_());
}

}  // namespace quillaro
