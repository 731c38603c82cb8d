#pragma once

#include <QFont>
#include <QString>
#include <QWidget>

#include <optional>

#include "quillaro/kit/AppPalette.h"

namespace quillaro {

// A text in a palette colour, resolved as it paints: one line always shown whole, one line cut
// off at its end (titles) or in its middle (paths) when room runs short, or wrapped onto as many
// lines as its width needs.
class KitLabel : public QWidget {
    Q_OBJECT
public:
    enum class Lines { one, cut, cutMiddle, wrap };
    KitLabel(const QString& text, const QFont& font, DynamicColour colour, Lines lines = Lines::one,
             QWidget* parent = nullptr);

    QString text() const { return text_; }
    Lines lines() const { return lines_; }
    void setText(const QString& text);
    void setColour(DynamicColour colour);
    DynamicColour colour() const { return colour_; }
    void setTextFont(const QFont& font);
    // A wrapped text stops after so many lines, its last one cut off at its end; 0 for no limit.
    void setMaximumLines(int lines);
    // Each line centred across the label's width instead of starting at its left edge.
    void setCentred(bool centred);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return lines_ == Lines::wrap; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The text's width in its font, measured once for both size hints.
    int textWidth() const;
    void fitWrappedHeight();

    QString text_;
    mutable std::optional<int> textWidth_;
    DynamicColour colour_;
    Lines lines_;
    int maximumLines_ = 0;
    bool centred_ = false;
};

}  // namespace quillaro
