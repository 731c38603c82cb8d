#pragma once

#include <QWidget>

#include <functional>

namespace quillaro {

class InkLinkButton;
class KitLabel;

// The stage while the preview is hidden during a take, for either camera: the recording mark,
// "Preview hidden, the take is still rolling" and a button that shows the preview again.
class PreviewHiddenStage : public QWidget {
    Q_OBJECT
public:
    explicit PreviewHiddenStage(std::function<void()> show, QWidget* parent = nullptr);

    KitLabel* message() const { return message_; }
    InkLinkButton* showButton() const { return show_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    KitLabel* message_;
    InkLinkButton* show_;
};

}  // namespace quillaro
