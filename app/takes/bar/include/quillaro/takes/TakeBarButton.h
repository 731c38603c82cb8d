#pragma once

#include <optional>

#include "quillaro/kit/IconTable.h"
#include "quillaro/kit/KitButton.h"

namespace quillaro {

// The take bar's capsule buttons: the filled accent capsule of Record, the quiet capsule that
// fills under the pointer (Practice), and the white capsules of the dark stages, solid when
// prominent. The label is an optional mark (the record dot or a symbol) and a title, with a key
// hint after it; pressing shrinks the capsule (and darkens the primary one) with a quick spring.
class TakeBarButton : public KitButton {
    Q_OBJECT
public:
    // plain: no capsule of its own, for the parts of a larger shape.
    enum class Style { primary, ghost, live, liveProminent, plain };

    TakeBarButton(Style style, std::function<void()> action, QWidget* parent = nullptr);

    void setSymbol(std::optional<Symbol> symbol);
    // The red dot in a ring that marks Record.
    void setRecordDot(bool dot);
    void setTitle(const QString& title);
    void setHint(const QString& hint);
    // The symbol's size in pixels, else the style's own.
    void setSymbolSize(int pixels);
    QString title() const { return title_; }
    QString hint() const { return hint_; }
    Style style() const { return style_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont titleFont() const;
    int leading() const;
    int trailing() const;
    int markSize() const;
    int spacing() const;
    // The white capsules of the dark stages.
    bool isLive() const;

    Style style_;
    std::optional<Symbol> symbol_;
    bool recordDot_ = false;
    int symbolSize_ = 0;
    QString title_;
    QString hint_;
    MotionValue press_;
};

}  // namespace quillaro
