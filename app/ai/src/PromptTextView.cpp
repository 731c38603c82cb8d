/*
 * A frameless text field that grows with its content between two heights and turns Return into a
 * submit signal. Changes of text or size lead to updateHeight(), which measures the wrapped lines
 * and applies a new height on a later turn of the event loop. height_ is the height last applied,
 * and new measurements are compared with it.
 */
#include "quillaro/ai/PromptTextView.h"

#include <QKeyEvent>
#include <QPointer>
#include <QTextBlock>
#include <QTimer>

#include <algorithm>
#include <cmath>

#include "quillaro/kit/KitFonts.h"

namespace quillaro {

PromptTextView::PromptTextView(double minHeight, double maxHeight, QWidget* parent)
    : QPlainTextEdit(parent), minHeight_(minHeight), maxHeight_(maxHeight), height_(minHeight) {
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setTabChangesFocus(true);
    setFont(KitFonts::system(13));
    document()->setDocumentMargin(0);
    setViewportMargins(int(insetX), int(insetY), int(insetX), int(insetY));
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setFixedHeight(int(std::lround(height_)));
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        emit edited(text());
        updateHeight();
    });
}

std::string PromptTextView::text() const { return toPlainText().toStdString(); }

void PromptTextView::setText(const std::string& text) {
    // Setting the same text again would reset the cursor and the undo history for nothing.
    if (this->text() == text) return;
    setPlainText(QString::fromStdString(text));
    moveCursor(QTextCursor::End);
}

double PromptTextView::neededHeight() const {
    // The plain text layout counts its size in lines; the blocks' rectangles are in pixels.
    double used = 0;
    for (QTextBlock block = document()->firstBlock(); block.isValid(); block = block.next()) {
        used += blockBoundingRect(block).height();
    }
    // Lines adding up to 48 with an insetY of 6 would need 60, which is then held between the two
    // limits.
    return std::clamp(used + 2 * insetY, minHeight_, maxHeight_);
}

void PromptTextView::updateHeight() {
    const double wanted = neededHeight();
    // A new height causes a resize, which measures again; the tolerance ends that circle.
    if (std::abs(wanted - height_) <= 0.5) return;
    // Never during the change that measured it: on the event loop's next turn.
    QTimer::singleShot(0, this, [this, wanted] {
        // Several calls may be queued before the first runs, so the difference is tested again.
        if (std::abs(wanted - height_) <= 0.5) return;
        height_ = wanted;
        setFixedHeight(int(std::lround(height_)));
        ensureCursorVisible();
        emit fieldHeightChanged(height_);
    });
}

// Skips measuring and waiting, and emits even if the height was already the minimum.
void PromptTextView::resetHeight() {
    height_ = minHeight_;
    setFixedHeight(int(std::lround(height_)));
    emit fieldHeightChanged(height_);
}

void PromptTextView::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    updateHeight();  // the lines wrap anew
}

void PromptTextView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (event->modifiers().testFlag(Qt::ShiftModifier)) {
            // A line feed, not the line separator QPlainTextEdit puts in for Shift+Return.
            if (!isReadOnly()) insertPlainText(QStringLiteral("\n"));
        } else {
            // Sent from a read-only field as well, so Return can still reach
            // PromptComposer::send() to stop an answer.
            emit submitted();
        }
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

}  // namespace quillaro
