#include "quillaro/kit/PaneGroup.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace quillaro {

PaneGroup::PaneGroup(QWidget* parent) : QWidget(parent), column_(new QVBoxLayout(this)) {
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(10);
    column_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
}

void PaneGroup::add(QWidget* row) { column_->addWidget(row); }

PanePair::PanePair(QWidget* first, QWidget* second, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    for (QWidget* column : {first, second}) {
        // Each column gets an equal share; its content sits top-left within it.
        auto* share = new QWidget(this);
        auto* box = new QVBoxLayout(share);
        box->setContentsMargins(0, 0, 0, 0);
        box->addWidget(column, 0, Qt::AlignTop | Qt::AlignLeft);
        box->addStretch();
        share->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        row->addWidget(share, 1);
    }
}

PaneDivider::PaneDivider(Drag onDrag, QWidget* parent) : QWidget(parent), onDrag_(std::move(onDrag)) {
    setAttribute(Qt::WA_Hover);
    updateCursor();
}

bool PaneDivider::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate:
        case QEvent::Enter:
        case QEvent::Show:
            updateCursor();
            break;
        default:
            break;
    }
    return QWidget::event(event);
}

void PaneDivider::updateCursor() {
    // The resize cursor belongs to the active window only.
    if (isActiveWindow() || dragging_) {
        setCursor(Qt::SizeHorCursor);
    } else {
        unsetCursor();
    }
}

void PaneDivider::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !window()) return;
    dragging_ = true;
    lastX_ = event->scenePosition().x();
    event->accept();
}

void PaneDivider::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_) return;
    const double x = event->scenePosition().x();
    const double delta = x - lastX_;
    lastX_ = x;
    if (delta != 0 && onDrag_) onDrag_(delta);
}

void PaneDivider::mouseReleaseEvent(QMouseEvent* event) {
    // The release reports nothing, wherever it happens.
    if (event->button() == Qt::LeftButton) dragging_ = false;
    updateCursor();
}

}  // namespace quillaro
