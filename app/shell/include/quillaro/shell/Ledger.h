#pragma once

#include <QWidget>

#include <string_view>

#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/IconTable.h"

namespace quillaro {

class EmphasisLabel;
class SymbolView;

// One point of an onboarding step: a symbol in its tint beside a wrapping text whose "**…**"
// lead-in is bold, the rest in the secondary colour.
class Ledger : public QWidget {
    Q_OBJECT
public:
    Ledger(Symbol symbol, DynamicColour tint, std::string_view text, QWidget* parent = nullptr);
    // A tip: the check mark in the accent colour.
    static Ledger* hint(std::string_view text, QWidget* parent = nullptr);

    SymbolView* symbol() const { return symbol_; }
    EmphasisLabel* text() const { return text_; }

private:
    SymbolView* symbol_;
    EmphasisLabel* text_;
};

}  // namespace quillaro
