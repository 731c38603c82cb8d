#pragma once

#include <QTextDocument>
#include <QWidget>

#include <string>
#include <string_view>

#include "quillaro/kit/AppPalette.h"

namespace quillaro {

// A wrapping text whose "**…**" runs are bold, in a palette colour resolved as it paints.
class EmphasisLabel : public QWidget {
    Q_OBJECT
public:
    EmphasisLabel(std::string_view text, const QFont& font, DynamicColour colour, QWidget* parent = nullptr);

    // The text as shown, without its marks.
    QString plainText() const { return document_.toPlainText(); }
    const QTextDocument& document() const { return document_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    mutable QTextDocument document_;
    DynamicColour colour_;
};

}  // namespace quillaro
