#pragma once

#include <QCheckBox>

class QVBoxLayout;

namespace quillaro {

// The onboarding's checkbox: a rounded box in the palette's colours that reads in both
// appearances, filled with the accent and ticked while on, its title beside it. A click anywhere
// on the title toggles it too.
class ConsentBox : public QCheckBox {
    Q_OBJECT
public:
    static constexpr int box = 14;
    static constexpr int gap = 8;

    explicit ConsentBox(const QString& title, QWidget* parent = nullptr);

    // The box over its caption, as a step shows a consent.
    QVBoxLayout* withCaption(const char* caption);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
};

}  // namespace quillaro
