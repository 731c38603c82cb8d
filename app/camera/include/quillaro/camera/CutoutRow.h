#pragma once

#include <QWidget>

#include <functional>

namespace quillaro {

class KitLabel;
class KitSwitch;

// The "Save a cut-out" switch with its explanation; the tooltip names the file it saves, or says
// to change it between takes while it is locked.
class CutoutRow : public QWidget {
    Q_OBJECT
public:
    explicit CutoutRow(std::function<void(bool)> setOn, QWidget* parent = nullptr);

    void display(bool isOn, bool disabled, const QString& help);
    KitSwitch* toggle() const { return switch_; }
    KitLabel* caption() const { return caption_; }

private:
    KitSwitch* switch_;
    KitLabel* caption_;
};

}  // namespace quillaro
