#pragma once

#include <QWidget>

#include <functional>

namespace quillaro {

class KitLabel;
class SmallButton;

// The inline question before a version is put back: what happens to the present text, then
// Cancel (also the Escape key) and Restore, on a quiet rounded plate. Each button calls only
// its own closure.
class RestoreConfirmation : public QWidget {
    Q_OBJECT
public:
    RestoreConfirmation(std::function<void()> restore, std::function<void()> cancel, QWidget* parent = nullptr);

    KitLabel* question() const { return question_; }
    SmallButton* cancelButton() const { return cancel_; }
    SmallButton* restoreButton() const { return restore_; }

    static constexpr int padding = 10;
    static constexpr double radius = 8;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    KitLabel* question_;
    SmallButton* cancel_;
    SmallButton* restore_;
};

}  // namespace quillaro
