#pragma once

#include <QPlainTextEdit>

namespace quillaro {

// The prompt field: plain text that grows with its lines between a lowest and a highest height
// and scrolls inside beyond it, without a scroll bar. Return and Enter submit; Shift+Return adds
// a line feed.
class PromptTextView : public QPlainTextEdit {
    Q_OBJECT
public:
    PromptTextView(double minHeight, double maxHeight, QWidget* parent = nullptr);

    // The prompt; replaces the field's text only when it differs, so typing keeps its caret.
    std::string text() const;
    void setText(const std::string& text);
    // The height the text needs now, held to the bounds.
    double neededHeight() const;
    double fieldHeight() const { return height_; }
    // Back to the lowest height at once (after sending).
    void resetHeight();

    static constexpr double insetX = 2;
    static constexpr double insetY = 4;

signals:
    void submitted();
    // The prompt as typed.
    void edited(const std::string& text);
    void fieldHeightChanged(double height);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateHeight();

    double minHeight_;
    double maxHeight_;
    double height_;
};

}  // namespace quillaro
