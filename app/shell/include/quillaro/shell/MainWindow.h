#pragma once

#include <QWidget>

class QMenuBar;
class QVBoxLayout;

namespace quillaro {

// The main window "Quillaro" (1180 by 720 at first), in the palette's window colour, with the
// menu bar on top; the views of the editor, library and reading stage go inside.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int defaultWidth = 1180;
    static constexpr int defaultHeight = 720;

    explicit MainWindow(QWidget* parent = nullptr);

    void setMenuBar(QMenuBar* menuBar);
    QMenuBar* menuBar() const { return menuBar_; }
    // Below the menu bar, one after another: the toolbar, then the view that fills the window.
    void addContent(QWidget* content, int stretch = 0);
    // What the contents sit in: what recedes behind a sheet.
    QWidget* body() const { return body_; }

signals:
    // Once, when the window is first on screen and its first paint is done: what the first
    // picture does not need waits for this.
    void firstShown();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QVBoxLayout* layout_;
    QWidget* body_;
    QVBoxLayout* bodyLayout_;
    QMenuBar* menuBar_ = nullptr;
    bool shown_ = false;
};

}  // namespace quillaro
