#pragma once

#include <QWidget>

#include <optional>
#include <vector>

#include "quillaro/core/PromptChapters.h"
#include "quillaro/core/ReadingProgress.h"
#include "quillaro/display/ChapterBar.h"
#include "quillaro/display/PanelPalette.h"
#include "quillaro/kit/MotionValue.h"
#include "quillaro/kit/ProgressLine.h"

namespace quillaro {

class KitLabel;

// Where the reader is: "Paragraph 2 · Line 1 of 3" over the chapter bar, or over a plain line
// when the script has fewer than two chapters. Read as one element: the position, and the
// percentage read as its value.
class PanelProgress : public QWidget {
    Q_OBJECT
public:
    PanelProgress(const PanelPalette& palette, ChapterBar::Jump jump, QWidget* parent = nullptr);

    // `chapters` is none while the session focuses one chapter.
    void display(const ReadingProgress& progress, const std::optional<std::vector<PromptChapter>>& chapters, int cursor,
                 int tokenCount);
    void setPalette(const PanelPalette& palette);

    KitLabel* label() const { return label_; }
    ChapterBar* chapterBar() const { return bar_; }
    ProgressLine* line() const { return line_; }

private:
    KitLabel* label_;
    ChapterBar* bar_;
    ProgressLine* line_;
};

}  // namespace quillaro
