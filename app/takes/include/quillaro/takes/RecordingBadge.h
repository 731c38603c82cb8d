#pragma once

#include <QWidget>

namespace quillaro {

// The red "REC" badge that camera pictures carry while a take records: a red dot and the word on
// a dark capsule, with an 8-point margin around it. No state; its hosts decide when it shows.
class RecordingBadge : public QWidget {
    Q_OBJECT
public:
    static constexpr int margin = 8;

    explicit RecordingBadge(QWidget* parent = nullptr);
    // The capsule, inside the margin.
    QRect capsule() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace quillaro
