// The page's chapter commands and its ways to read from a paragraph: the hover button, the
// context menu and Alt+Return.
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTextBlock>

#include "GlyphBands.h"
#include "quillaro/core/ChapterEdits.h"
#include "quillaro/editor/EditorTexts.h"
#include "quillaro/editor/PageRules.h"
#include "quillaro/editor/PageTextView.h"
#include "quillaro/editor/ReadFromHereButton.h"

namespace quillaro {

// The heading goes in at the start of the selection. That offset is turned into a character index
// of a Script built from the current text, and the same Script goes on to apply, so that index and
// text belong together.
void PageTextView::addChapter() {
    const Script script(scriptText());
    const int at = script.characterIndex(selectedRange().location);
    apply(ChapterEdits::insertHeading(ChapterEdits::newTitle, at, script), script);
}

// Only the start of the selection and the cleaned title are passed on. When chapterTitle leaves
// nothing of the selected text, addChapter takes over and inserts the stock title at the same
// place.
void PageTextView::markAsChapter() {
    const QString title = PageRules::chapterTitle(textCursor().selectedText());
    if (title.isEmpty()) return addChapter();
    const Script script(scriptText());
    const int at = script.characterIndex(selectedRange().location);
    apply(ChapterEdits::insertHeading(title.toStdString(), at, script), script);
}

// The caller owns the returned menu and has to delete it. The entry for reading is left out when
// no handler is set or no paragraph start is found under the pointer.
QMenu* PageTextView::createPageMenu(QPoint viewportPosition) {
    QMenu* menu = createStandardContextMenu();
    if (!menu) menu = new QMenu(this);
    menu->addSeparator();
    if (selectedRange().length < 1) {
        connect(menu->addAction(EditorTexts::addChapter), &QAction::triggered, this, &PageTextView::addChapter);
    } else {
        connect(menu->addAction(EditorTexts::markAsChapter), &QAction::triggered, this, &PageTextView::markAsChapter);
    }
    if (!onReadFrom_) return menu;
    // The paragraph is the one under the pointer, not the one with the caret: a right click may
    // land far from the caret.
    const auto start = pageParagraphStart(cursorForPosition(viewportPosition).position());
    if (!start) return menu;
    menu->addSeparator();
    // The key is shown beside the title; the page answers it itself, not the menu.
    QAction* read = menu->addAction(EditorTexts::readFromHere + u'\t' + EditorTexts::readFromHereKey);
    // The offset is fixed while the menu is built, so moving the caret or pointer later does not
    // change where reading starts.
    read->setData(textOffset(*start));
    connect(read, &QAction::triggered, this, [this, read] {
        // Checked again because the menu stays open for a while and the handler may have been
        // cleared by then.
        if (onReadFrom_) onReadFrom_(read->data().toInt());
    });
    return menu;
}

void PageTextView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createPageMenu(event->pos());
    // exec returns only once the menu has closed, so the menu and the action its handler captures
    // are still alive when an entry is chosen.
    menu->exec(event->globalPos());
    delete menu;
}

void PageTextView::keyPressEvent(QKeyEvent* event) {
    // Tab writes a tab; Ctrl+Tab and Ctrl+Shift+Tab move the focus on and back, as in desktop
    // text areas, so the keyboard never stays shut in the page.
    const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    if (tab && (event->modifiers() & Qt::ControlModifier)) {
        // Shift+Tab can arrive as Backtab or as Tab with Shift held; both mean back.
        const bool back = event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
        // Called on QWidget by name, since QTextEdit's own override refuses to move the focus
        // while Tab writes into the text.
        QWidget::focusNextPrevChild(!back);
        event->accept();
        return;
    }
    // The modifiers must be Alt alone. Without a handler or a paragraph start the key falls
    // through to the checks below.
    if (event->key() == Qt::Key_Return && event->modifiers() == Qt::AltModifier && onReadFrom_) {
        if (const auto start = paragraphStart(selectedRange().location)) {
            onReadFrom_(*start);
            event->accept();
            return;
        }
    }
    // Both kinds of break go through breakLine instead of QTextEdit's own handling. On a read-only
    // page the key is still accepted, but nothing is written.
    if (event->matches(QKeySequence::InsertParagraphSeparator) || event->matches(QKeySequence::InsertLineSeparator)) {
        if (!isReadOnly()) breakLine();
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

// widgetAt gives null where none of the application's widgets lies; that counts as no other
// window.
bool PageTextView::pointerOverOtherWindow(QPointF globalPosition) const {
    const QWidget* under = QApplication::widgetAt(globalPosition.toPoint());
    return under && under->window() != window();
}

void PageTextView::mouseMoveEvent(QMouseEvent* event) {
    // Tested before QTextEdit sees the move, which is then not passed on.
    if (pointerOverOtherWindow(event->globalPosition())) return hideReadButton();
    QTextEdit::mouseMoveEvent(event);
    // The button follows the pointer only in the window that has the keyboard.
    if (!window()->isActiveWindow()) return;
    updateReadButton(event->position());
}

// Each step that finds nothing to point at hides the button, so it never stays beside a paragraph
// the pointer has left. The button is made on first need.
void PageTextView::updateReadButton(QPointF viewportPosition) {
    if (!onReadFrom_) return hideReadButton();
    const auto start = pageParagraphStart(cursorForPosition(viewportPosition.toPoint()).position());
    if (!start) return hideReadButton();
    const auto band = GlyphBands::line(*document(), *start);
    if (!band) return hideReadButton();
    if (!readButton_) {
        readButton_ = new ReadFromHereButton(this);
        // The handler is looked up at the press, not copied here, so a later change of onReadFrom_
        // takes effect on the existing button.
        readButton_->onPress = [page = QPointer<PageTextView>(this)](int offset) {
            if (page && page->onReadFrom_) page->onReadFrom_(offset);
        };
    }
    // Beside the text column, centred on the glyphs of the paragraph's first line.
    const QPointF origin = textContainerOrigin() + QPointF(viewport()->pos());
    // The band is in document coordinates and the button is a child of the page, not of the
    // viewport. A centre at 500 with the text scrolled by 300 and the viewport at 0 gives 200.
    const double cy = band->center().y() - scrollOffset().y() + viewport()->y();
    readButton_->setGeometry(int(std::lround(origin.x())) - readButtonOffset,
                             int(std::lround(cy - readButtonSize / 2.0)), readButtonSize, readButtonSize);
    readButton_->paragraphStart = textOffset(*start);
    readButton_->show();
    readButton_->raise();
}

void PageTextView::hideReadButton() {
    if (readButton_) readButton_->hide();
}

}  // namespace quillaro
