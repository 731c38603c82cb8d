#pragma once

#include <QWidget>

#include <optional>

#include "quillaro/kit/MotionValue.h"

namespace quillaro {

// The capsule over the bottom of the history pane after a restore: "Restored “label”" beside
// the undo symbol, on the regular material with a hairline edge. It rises in from the bottom edge
// as a label arrives and sinks away when it goes, keeping its last text while it leaves.
class RestoredBanner : public QWidget {
    Q_OBJECT
public:
    explicit RestoredBanner(QWidget* parent = nullptr);

    // The restored version's label, or nothing to send the banner away.
    void setLabel(const std::optional<QString>& label);
    const std::optional<QString>& label() const { return label_; }
    QString text() const;
    // 0 away, 1 fully in.
    double presence() const { return presence_.value(); }
    // Places itself over the bottom of its parent, centred, 16 above the edge.
    void place();

    QSize sizeHint() const override;

    static constexpr int padX = 14;
    static constexpr int padY = 9;
    static constexpr int bottomGap = 16;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<QString> label_;
    QString shown_;
    MotionValue presence_;
};

}  // namespace quillaro
