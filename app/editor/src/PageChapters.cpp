/*
 * Mirrors the page's chapters and the heading near its top, emitting a signal only when one
 * differs from the copy kept here, and moves chapters by editing the page. Without a page it does
 * nothing.
 */
#include "quillaro/editor/PageChapters.h"

#include "quillaro/core/ChapterEdits.h"
#include "quillaro/core/Script.h"
#include "quillaro/editor/PageTextView.h"

namespace quillaro {

PageChapters::PageChapters(QObject* parent) : QObject(parent) {}

void PageChapters::setPage(PageTextView* page) { page_ = page; }

void PageChapters::refresh() {
    if (!page_) return;
    if (page_->chapters() != chapters_) {
        // Stored before the signal goes out, so listeners that ask back already get the new list.
        chapters_ = page_->chapters();
        emit chaptersChanged();
    }
    const std::optional<int> top = page_->headingIndexAtTop();
    if (top != visible_) {
        visible_ = top;
        emit visibleChanged();
    }
}

void PageChapters::move(int from, int to) {
    if (!page_) return;
    // The edit's ranges are offsets into this parse, so the same script goes to apply(), which
    // refuses it if the page's text differs.
    const Script script(page_->scriptText());
    const auto edit = ChapterEdits::move(from, to, script);
    if (!edit) return;
    // Applying restyles the page, so heading `to` is the moved chapter's.
    if (page_->apply(*edit, script)) page_->scrollToHeading(to);
}

}  // namespace quillaro
