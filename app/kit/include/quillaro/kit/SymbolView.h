#pragma once

#include <QWidget>

#include <functional>

#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/IconTable.h"

namespace quillaro {

// One symbol of the icon table in a palette colour, as a status mark or a choice mark: a square
// of its pixel size, its help as tooltip and accessible name.
class SymbolView : public QWidget {
    Q_OBJECT
public:
    SymbolView(Symbol symbol, DynamicColour colour, int pixels, QWidget* parent = nullptr);
    SymbolView(Symbol symbol, FixedColour colour, int pixels, QWidget* parent = nullptr);

    Symbol symbol() const { return symbol_; }
    void setSymbol(Symbol symbol, DynamicColour colour);
    void setSymbol(Symbol symbol, FixedColour colour);
    // The colour as it paints now.
    QColor tint() const { return tint_(); }
    void setHelp(const QString& help);

    QSize sizeHint() const override { return {pixels_, pixels_}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Symbol symbol_;
    std::function<QColor()> tint_;
    int pixels_;
};

}  // namespace quillaro
