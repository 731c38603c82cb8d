#include "quillaro/kit/InlineTextField.h"

#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

namespace quillaro {

InlineTextField::InlineTextField(const QString& text, std::function<void(const QString&)> onCommit,
                                 std::function<void()> onCancel, QWidget* parent)
    : QLineEdit(text, parent), onCommit_(std::move(onCommit)), onCancel_(std::move(onCancel)) {
    setFrame(false);
    // No background of its own: the owner's row shows through, and the owner sets the font.
    setAttribute(Qt::WA_TranslucentBackground);
    setStyleSheet(QStringLiteral("QLineEdit { background: transparent; padding: 0; }"));
}

bool InlineTextField::event(QEvent* event) {
    // Return and Escape end the field even where a window's shortcut also uses them.
    if (event->type() == QEvent::ShortcutOverride) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
            event->accept();
            return true;
        }
    }
    return QLineEdit::event(event);
}

void InlineTextField::showEvent(QShowEvent* event) {
    QLineEdit::showEvent(event);
    // Once the field is on screen, so typing can begin without a click.
    QTimer::singleShot(0, this, [this] {
        if (!finished_) {
            setFocus(Qt::OtherFocusReason);
            selectAll();
        }
    });
}

void InlineTextField::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            commit();
            return;
        case Qt::Key_Escape:
            cancel();
            return;
        default:
            QLineEdit::keyPressEvent(event);
    }
}

void InlineTextField::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    commit();
}

void InlineTextField::commit() {
    if (finished_) return;
    finished_ = true;
    if (onCommit_) onCommit_(text());
}

void InlineTextField::cancel() {
    if (finished_) return;
    finished_ = true;
    if (onCancel_) onCancel_();
}

}  // namespace quillaro
