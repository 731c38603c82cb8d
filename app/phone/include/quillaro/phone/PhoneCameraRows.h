#pragma once

#include <functional>
#include <optional>

#include <QPointer>
#include <QWidget>

#include "quillaro/phone/PhoneCameraControl.h"

class QVBoxLayout;
class QSlider;

namespace quillaro {

class KitLabel;
class PhoneStatusLine;

// The phone's settings changed in one field and sent as one complete `setSettings`, moved to
// the nearest the phone supports; nothing without its settings, capabilities or a connection.
// Whether a message went out.
bool sendChangedSettings(PhoneCameraControl& phone, const std::function<void(CameraSettings&)>& change);

// The exposure bias slider of a locked exposure: fine integer steps over the phone's range, its
// value text following the drag, the bias sent on release only.
class PhoneBrightnessRow final : public QWidget {
    Q_OBJECT

public:
    static constexpr int stepsPerUnit = 100;

    PhoneBrightnessRow(PhoneCameraControl& phone, double bias, ClosedRange<double> range, bool isRecording,
                       QWidget* parent = nullptr);

    QSlider* slider() const { return slider_; }
    QString valueText() const;
    const std::optional<double>& dragging() const { return dragging_; }

private:
    void showValue();

    QPointer<PhoneCameraControl> phone_;
    double bias_;
    std::optional<double> dragging_;
    QSlider* slider_;
    KitLabel* value_;
};

// The phone camera's settings as rows under its status line: pickers, the white balance, the
// exposure lock with its brightness, and the iPhone's sound. A choice is sent, never shown: the
// rows show what the phone reports it applied.
class PhoneCameraRows final : public QWidget {
    Q_OBJECT

public:
    // The status line goes above the rows; it becomes the rows' child.
    PhoneCameraRows(PhoneCameraControl& phone, PhoneStatusLine* status, QWidget* parent = nullptr);

    void setRecording(bool recording);
    bool isRecording() const { return recording_; }
    // The row holding the control titled so, for tests and the camera pane; null when not shown.
    QWidget* row(const QString& title) const;

private:
    void rebuild();

    QPointer<PhoneCameraControl> phone_;
    bool recording_ = false;
    QVBoxLayout* rows_;
    std::optional<CameraSettings> shownSettings_;
    std::optional<CameraCapabilities> shownCapabilities_;
    bool shownRecording_ = false;
};

}  // namespace quillaro
