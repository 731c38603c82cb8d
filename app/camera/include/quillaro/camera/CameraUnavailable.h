#pragma once

#include <QWidget>

#include <functional>

#include "quillaro/camera/CameraStageRules.h"

namespace quillaro {

class InkLinkButton;
class KitLabel;

// What the stage shows when the camera can't be shown: the crossed-out camera, why, and
// "Turn on the camera" while access is undecided.
class CameraUnavailable : public QWidget {
    Q_OBJECT
public:
    explicit CameraUnavailable(std::function<void()> turnOn, QWidget* parent = nullptr);

    void display(const CameraUnavailableState& state);
    KitLabel* text() const { return text_; }
    InkLinkButton* turnOnButton() const { return turnOn_; }

private:
    KitLabel* text_;
    InkLinkButton* turnOn_;
};

}  // namespace quillaro
