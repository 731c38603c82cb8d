#pragma once

#include <QAbstractButton>
#include <QSlider>
#include <QWidget>

#include <functional>
#include <optional>

#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/KitLabel.h"
#include "quillaro/kit/MotionValue.h"

namespace quillaro {

// A label on the left and any control on the right, at least 28 high: the rows of the
// appearance pane's sections.
class OverlayRow : public QWidget {
    Q_OBJECT
public:
    OverlayRow(const QString& label, QWidget* control, QWidget* parent = nullptr);
    KitLabel* label() const { return label_; }
    QWidget* control() const { return control_; }

private:
    KitLabel* label_;
    QWidget* control_;
};

// A small switch in the palette's colours, or in a surface's own.
class KitSwitch : public QAbstractButton {
    Q_OBJECT
public:
    // A surface's colours for the switch: its track and knob when on and when off.
    struct Colours {
        QColor onTrack, onKnob, offTrack, offKnob;
    };

    explicit KitSwitch(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {30, 17}; }
    // None: the palette's.
    void setColours(std::optional<Colours> colours);

protected:
    void paintEvent(QPaintEvent* event) override;
    void checkStateSet() override;
    void nextCheckState() override;

private:
    void paintSwitch(QPainter& painter);

    MotionValue knob_;
    std::optional<Colours> colours_;
};

// An overlay row whose control is a switch for a setting; the tooltip covers the whole row.
class SwitchRow : public OverlayRow {
    Q_OBJECT
public:
    SwitchRow(const QString& label, bool isOn, std::function<void(bool)> setOn,
              std::optional<QString> help = std::nullopt, QWidget* parent = nullptr);
    KitSwitch* toggle() const { return switch_; }
    void setOn(bool on);

private:
    KitSwitch* switch_;
};

// A slider over doubles in steps, whose accessible value is its owner's readout.
class ReadoutSlider : public QSlider {
    Q_OBJECT
public:
    ReadoutSlider(double minimum, double maximum, double step, QWidget* parent = nullptr);
    double doubleValue() const;
    void setDoubleValue(double value);
    QString readout() const { return readout_; }
    void setReadout(const QString& readout);

signals:
    void doubleValueChanged(double value);

private:
    double minimum_, maximum_, step_;
    QString readout_;
};

// A label with its live readout above a small slider.
class SliderRow : public QWidget {
    Q_OBJECT
public:
    SliderRow(const QString& label, double value, double minimum, double maximum, double step,
              const QString& readout, std::function<void(double)> setValue, QWidget* parent = nullptr);
    ReadoutSlider* slider() const { return slider_; }
    KitLabel* readoutLabel() const { return readout_; }
    // The owner sets both from its setting whenever it changes.
    void display(double value, const QString& readout);

private:
    KitLabel* readout_;
    ReadoutSlider* slider_;
};

// A wrapping line of explanation under a group of rows, 11.5 pixels, in its tint.
class OverlayCaption : public KitLabel {
    Q_OBJECT
public:
    OverlayCaption(const QString& text, DynamicColour tint, QWidget* parent = nullptr);
};

}  // namespace quillaro
