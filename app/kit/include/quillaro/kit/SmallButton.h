#pragma once

#include <optional>

#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/IconTable.h"
#include "quillaro/kit/KitButton.h"

namespace quillaro {

// The small push buttons of rows and inline confirmations: `bordered`, a raised face with a
// hairline; `prominent`, filled with the accent; `plain`, only its label in its colour and font;
// `symbol`, only a symbol, which darkens under the pointer. Every kind dims while held down.
class SmallButton : public KitButton {
    Q_OBJECT
public:
    enum class Kind { bordered, prominent, plain, symbol };
    SmallButton(const QString& title, Kind kind, std::function<void()> action = {}, QWidget* parent = nullptr);
    // A plain button: the label in this colour; the font is the caller's.
    SmallButton(const QString& title, DynamicColour colour, std::function<void()> action = {}, QWidget* parent = nullptr);
    SmallButton(Symbol symbol, const QString& help, std::function<void()> action = {}, QWidget* parent = nullptr);

    Kind kind() const { return kind_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    static constexpr int height = 22;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Kind kind_;
    DynamicColour colour_ = AppPalette::ink;
    std::optional<Symbol> symbol_;
};

}  // namespace quillaro
