#pragma once

#include <memory>
#include <vector>

#include "quillaro/core/ChapterMark.h"
#include "quillaro/kit/KitButton.h"
#include "quillaro/kit/MotionValue.h"

namespace quillaro {

class Timeline;

// The small capsule of a take row that copies the take's chapters as YouTube timestamps. It shows
// the number of chapters, and "Copied" for 1.5 s after a click: each click waits on its own, and
// every wait's end clears the mark, so a quick series shows it 1.5 s after its first click.
class TakeChaptersButton : public KitButton {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds feedback{1500};
    static constexpr int height = 20;

    TakeChaptersButton(std::vector<ChapterMark> marks, std::shared_ptr<Timeline> timeline, QWidget* parent = nullptr);

    void setMarks(std::vector<ChapterMark> marks);
    const std::vector<ChapterMark>& marks() const { return marks_; }
    bool copied() const { return copied_; }
    void copy();

    // "Copied", or "Copy chapters: 4 chapters, as YouTube timestamps".
    static QString help(bool copied, std::size_t count);
    QString label() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void hoverChanged() override {}

private:
    void setCopied(bool copied);

    std::vector<ChapterMark> marks_;
    std::shared_ptr<Timeline> timeline_;
    bool copied_ = false;
    MotionValue ink_;
};

}  // namespace quillaro
