#pragma once

#include <QRect>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "quillaro/display/CueWindowFrame.h"

namespace quillaro {

// The cue window: black, holding the cue canvas (its content) edge to edge, either a titled
// window ("Cueline") or frameless and above every other window to cover a screen. Esc runs
// onEscape and goes no further; the close button runs onClose instead of closing.
class CuelineDisplayWindow : public QWidget {
    Q_OBJECT

public:
    CuelineDisplayWindow(CueWindowMode mode, std::unique_ptr<QWidget> content);
    ~CuelineDisplayWindow() override;

    CueWindowMode mode() const { return mode_; }
    QWidget* content() const { return content_; }

    std::function<void()> onEscape;
    std::function<void()> onClose;

    // Windowed: once the window manager's frame is known, the window moves down as far as it
    // takes to keep its title bar inside this rectangle.
    void keepTitleBarWithin(const QRect& visibleFrame);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void fitTitleBar();

    CueWindowMode mode_;
    QWidget* content_;
    std::optional<QRect> titleBarWithin_;
};

}  // namespace quillaro
