/*
 * Keeps the text page in step with the values handed down by the editor. They come in through
 * setValues, which replaces the text only if it differs; the user's edits go out through
 * textDidChange. Edits, scrolling, resizes and restyling refresh the chapter model.
 */
#include "quillaro/editor/ScriptTextView.h"

#include <QEvent>
#include <QScrollBar>
#include <QVBoxLayout>

#include "quillaro/editor/PageChapters.h"
#include "quillaro/editor/PageTextView.h"
#include "quillaro/editor/RewrittenPlace.h"

namespace quillaro {

ScriptTextView::ScriptTextView(Values values, QWidget* parent, std::shared_ptr<Timeline> timeline)
    : QWidget(parent), page_(new PageTextView(this, std::move(timeline))), values_(values) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page_);

    // Type first, so that the text is parsed once, in its own type.
    page_->setFontSize(values_.fontSize);
    page_->setOnReadFrom(values_.onReadFrom);
    page_->setScriptText(values_.text);
    if (values_.chapters) values_.chapters->setPage(page_);

    connect(page_, &PageTextView::edited, this, &ScriptTextView::textDidChange);
    connect(page_, &PageTextView::restyled, this, &ScriptTextView::scrolled);
    connect(page_->verticalScrollBar(), &QScrollBar::valueChanged, this, &ScriptTextView::scrolled);
    page_->viewport()->installEventFilter(this);
    page_->installEventFilter(this);
    if (values_.chapters) values_.chapters->refresh();

    // The first update, as every later one: it also hands the page its highlight.
    setValues(std::move(values));
}

void ScriptTextView::setValues(Values values) {
    const bool newModel = values.chapters != values_.chapters;
    values_ = std::move(values);
    if (newModel && values_.chapters) {
        values_.chapters->setPage(page_);
        values_.chapters->refresh();
    }
    replaceText(values_.text);
    page_->setWordHighlight(values_.highlight);
    page_->setFontSize(values_.fontSize);
    page_->setOnReadFrom(values_.onReadFrom);
}

void ScriptTextView::replaceText(const std::string& text) {
    // Typed text comes back from the store equal to the page's, and stopping here keeps the cursor
    // where it is.
    if (page_->scriptText() == text) return;
    const UTF16Range selection = page_->selectedRange();
    const QString before = values_.rewritten ? QString::fromStdString(page_->scriptText()) : QString();
    page_->setScriptText(text);
    if (values_.chapters) values_.chapters->refresh();
    if (values_.rewritten) {
        const QString after = QString::fromStdString(text);
        // Each end of the selection is mapped through the rewrite by itself. Should the end land
        // before the start, say 9 against 12, the selection becomes empty at 12.
        const int from = RewrittenPlace::offset(before, after, selection.location);
        const int to = RewrittenPlace::offset(before, after, selection.location + selection.length);
        page_->setSelectedRange({from, std::max(0, to - from)});
    } else {
        // Unrelated text keeps only the position: a cursor at 80 goes to 50 in a text of length
        // 50.
        page_->setSelectedRange({std::min(selection.location, page_->textLength()), 0});
    }
    // The old range belongs to the old text; setValues applies the new one next.
    page_->setWordHighlight(std::nullopt);
}

void ScriptTextView::textDidChange(const TextChange& change) {
    // The callback comes last, since it can lead back into setValues, which then finds the page
    // restyled.
    page_->restyleAfterEdit();
    if (values_.chapters) values_.chapters->refresh();
    if (values_.edit) values_.edit(change);
}

void ScriptTextView::scrolled() {
    if (values_.chapters) values_.chapters->refresh();
}

bool ScriptTextView::eventFilter(QObject* watched, QEvent* event) {
    // The page lays its text out only once shown (after its viewport's first resize).
    const bool shown = watched == page_ && event->type() == QEvent::Show;
    if (shown || (watched == page_->viewport() && event->type() == QEvent::Resize)) scrolled();
    return QWidget::eventFilter(watched, event);
}

}  // namespace quillaro
