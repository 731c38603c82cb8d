#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

#include "quillaro/kit/MotionValue.h"

namespace quillaro {

// A row of text segments on a faint track, the selected one on a raised thumb that slides to the
// segment picked. The segments share the width equally; a disabled segment is dimmed and takes
// no clicks. The owner decides what is selected: a click only asks through `picked`. A screen
// reader finds each segment, the current one selected.
class SegmentedSwitch : public QWidget {
    Q_OBJECT
public:
    // `compact`: as wide as its longest title needs, else as wide as it is given.
    SegmentedSwitch(QStringList titles, bool compact, QWidget* parent = nullptr);

    int count() const { return int(titles_.size()); }
    QString title(int index) const { return titles_.at(index); }
    int current() const { return current_; }
    // Moves the thumb there, with the token (none: at once).
    void setCurrent(int index, const MotionToken* token);
    bool isSegmentEnabled(int index) const { return enabled_.at(std::size_t(index)); }
    void setSegmentEnabled(int index, bool enabled);
    // The thumb's place now, as a segment index (fractions while it slides).
    double thumb() const { return thumb_.value(); }
    QRect segmentRect(int index) const;
    // A click on the segment (or its accessible press): asks through `picked` when it is enabled.
    void press(int index);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    static constexpr int segmentHeight = 28;
    static constexpr int padding = 2;

signals:
    void picked(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QStringList titles_;
    bool compact_;
    int current_ = 0;
    std::vector<bool> enabled_;
    MotionValue thumb_;
};

}  // namespace quillaro
