#pragma once

#include <QWidget>

#include <functional>

#include "quillaro/core/ChapterFocus.h"
#include "quillaro/display/PanelPalette.h"

namespace quillaro {

class KitLabel;
class PanelButton;

// The chapter being recorded on its own, "CHAPTER 3 OF 5" over its title, and two equal buttons
// that save the take and record the chapter before or after it; a button without a chapter
// there reads "None" and is disabled.
class PanelChapterSwitch : public QWidget {
    Q_OBJECT
public:
    using Record = std::function<void(int chapter)>;

    PanelChapterSwitch(const ChapterFocus& focus, const PanelPalette& palette, Record record, QWidget* parent = nullptr);

    void setFocus(const ChapterFocus& focus);
    void setPalette(const PanelPalette& palette);
    PanelButton* previousButton() const { return previous_; }
    PanelButton* nextButton() const { return next_; }
    KitLabel* heading() const { return heading_; }
    KitLabel* title() const { return title_; }

private:
    ChapterFocus focus_;
    Record record_;
    KitLabel* heading_;
    KitLabel* title_;
    PanelButton* previous_;
    PanelButton* next_;
};

}  // namespace quillaro
