#pragma once

#include <QWidget>

#include <filesystem>
#include <functional>

#include "quillaro/display/PanelPalette.h"

namespace quillaro {

class InkLinkButton;
class KitLabel;

// "✓ Take saved" with a "Show last recording" link that shows the file in the file manager; the
// link's tooltip is the file's name.
class PanelSavedRow : public QWidget {
    Q_OBJECT
public:
    PanelSavedRow(const PanelPalette& palette, std::function<void()> reveal, QWidget* parent = nullptr);

    void setRecording(const std::filesystem::path& recording);
    void setPalette(const PanelPalette& palette);
    InkLinkButton* link() const { return link_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PanelPalette palette_;
    KitLabel* title_;
    InkLinkButton* link_;
};

// One line of text that shrinks to fit its width, down to 80 % of its size, and never wraps.
class FittingLabel : public QWidget {
    Q_OBJECT
public:
    FittingLabel(const QString& text, double size, const QColor& colour, QWidget* parent = nullptr);
    void setColour(const QColor& colour);
    QString text() const { return text_; }
    double shownSize() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    double size_;
    QColor colour_;
};

}  // namespace quillaro
