#pragma once

#include <QWidget>

#include "quillaro/kit/MotionValue.h"

class QGraphicsOpacityEffect;

namespace quillaro {

// A box that shows its one content widget in part while it comes and goes: at 0 it takes no
// height and hides the content, at 1 it is the content's own height; in between the content is
// faded to that amount and clipped to the box, and with `slides` it moves in from the box's top
// edge instead of being uncovered in place.
class RevealBox : public QWidget {
    Q_OBJECT
public:
    RevealBox(QWidget* content, bool slides, QWidget* parent = nullptr);

    QWidget* content() const { return content_; }
    double progress() const { return progress_.value(); }
    // Whether the box is showing or on its way in.
    bool isOpen() const { return progress_.target() == 1; }
    // Comes in (or goes) with the token, or at once with none.
    void setOpen(bool open, const MotionToken* token);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    // The content's own height at a width.
    int fullHeight(int width) const;

signals:
    void progressChanged(double progress);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void follow();

    QWidget* content_;
    bool slides_;
    QGraphicsOpacityEffect* fade_;
    MotionValue progress_;
};

}  // namespace quillaro
