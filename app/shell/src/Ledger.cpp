/*
 * Lays out a tinted symbol beside a text, both held to the top edge so that the mark belongs to
 * the text's first line however tall the text grows.
 */
#include "quillaro/shell/Ledger.h"

#include <QHBoxLayout>

#include "quillaro/kit/KitFonts.h"
#include "quillaro/kit/SymbolView.h"
#include "quillaro/shell/EmphasisLabel.h"

namespace quillaro {

Ledger::Ledger(Symbol symbol, DynamicColour tint, std::string_view text, QWidget* parent)
    : QWidget(parent),
      symbol_(new SymbolView(symbol, tint, IconTable::pixelsFor(KitFonts::captionSize))),
      text_(new EmphasisLabel(text, KitFonts::system(KitFonts::calloutSize), AppPalette::secondary)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    // The mark sits on the first line of the text.
    const int firstLine = QFontMetrics(text_->font()).height();
    // The larger height wins: a 14-pixel symbol beside a 20-pixel line gets a box 20 high, and a
    // symbol taller than the line keeps its own height.
    symbol_->setFixedHeight(std::max(symbol_->sizeHint().height(), firstLine));
    row->addWidget(symbol_, 0, Qt::AlignTop);
    row->addWidget(text_, 1, Qt::AlignTop);
}

Ledger* Ledger::hint(std::string_view text, QWidget* parent) {
    return new Ledger(Symbol("checkmark"), AppPalette::accent, text, parent);
}

}  // namespace quillaro
