#pragma once

#include <QAbstractButton>

#include <functional>

namespace quillaro {

// The small round play button the page shows in its left margin beside the paragraph under the
// pointer. A press reads from that paragraph at once, on the press itself.
class ReadFromHereButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit ReadFromHereButton(QWidget* parent = nullptr);

    // UTF-16 offset of the paragraph the button stands for.
    int paragraphStart = 0;
    std::function<void(int)> onPress;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void press();
};

}  // namespace quillaro
