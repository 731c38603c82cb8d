#pragma once

#include <QObject>
#include <QPointer>

#include <optional>
#include <vector>

#include "quillaro/core/ScriptChapter.h"

namespace quillaro {

class PageTextView;

// The page's chapters for the views beside it (the chapter rail): the chapter list and the
// chapter whose heading is at the top of the page, told only when they really change, and the
// one way to move a chapter on the page. Holds the page weakly. Main thread only.
class PageChapters : public QObject {
    Q_OBJECT

public:
    explicit PageChapters(QObject* parent = nullptr);

    const std::vector<ScriptChapter>& chapters() const { return chapters_; }
    // The chapter at the top of the page; none above the first heading or without chapters.
    std::optional<int> visible() const { return visible_; }

    PageTextView* page() const { return page_; }
    // Set by the page's host when it makes the page.
    void setPage(PageTextView* page);

    // Takes the page's chapters and the chapter at its top. Nothing without a page.
    void refresh();
    // Moves chapter `from` so that it becomes chapter `to`, as one undoable change, and scrolls
    // to it. Nothing for an index outside the chapters, the same index or without a page.
    void move(int from, int to);

signals:
    void chaptersChanged();
    void visibleChanged();

private:
    QPointer<PageTextView> page_;
    std::vector<ScriptChapter> chapters_;
    std::optional<int> visible_;
};

}  // namespace quillaro
