/*
 * Asks whether to restore, with a wrapping question above a Cancel and a Restore button on a
 * rounded fill. The caller's two functions are moved into the buttons, so an answer goes straight
 * to the caller; the widget keeps no result and does not close itself. Escape goes through the
 * Cancel button's click, so key and mouse take the same path.
 */
#include "quillaro/editor/RestoreConfirmation.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QShortcut>
#include <QVBoxLayout>

#include "quillaro/editor/EditorTexts.h"
#include "quillaro/kit/KitFonts.h"
#include "quillaro/kit/KitLabel.h"
#include "quillaro/kit/KitPaint.h"
#include "quillaro/kit/SmallButton.h"

namespace quillaro {

RestoreConfirmation::RestoreConfirmation(std::function<void()> restore, std::function<void()> cancel, QWidget* parent)
    : QWidget(parent),
      question_(new KitLabel(EditorTexts::restoreQuestion, KitFonts::system(KitFonts::captionSize), AppPalette::secondary,
                             KitLabel::Lines::wrap)),
      cancel_(new SmallButton(EditorTexts::cancel, SmallButton::Kind::bordered, std::move(cancel))),
      restore_(new SmallButton(EditorTexts::restore, SmallButton::Kind::prominent, std::move(restore))) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(8);
    // The label and buttons are made without a parent; adding them to the layouts hands them to
    // this widget.
    column->addWidget(question_);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addStretch(1);
    row->addWidget(cancel_);
    row->addWidget(restore_);
    column->addLayout(row);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The question wraps, so the height it needs depends on the width given.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Escape answers Cancel wherever the window's focus is; with several questions open, each
    // press answers one of them.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), cancel_, nullptr, nullptr, Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, cancel_, &SmallButton::click);
    // Qt sends this signal instead of activated when several shortcuts in the window share the
    // key.
    connect(escape, &QShortcut::activatedAmbiguously, cancel_, &SmallButton::click);
}

void RestoreConfirmation::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    KitPaint::roundedFill(p, rect(), radius, AppPalette::fill.resolved());
}

}  // namespace quillaro
