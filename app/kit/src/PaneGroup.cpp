#include "quillaro/kit/PaneGroup.h"

#include <QEvent>
#include <QBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace quillaro {

PaneGroup::PaneGroup(QWidget* parent) : QWidget(parent), column_(new QVBoxLayout(this)) {
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(10);
    column_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
}

void PaneGroup::add(QWidget* row) { column_->addWidget(row); }

PanePair::PanePair(QWidget* first, QWidget* second, QWidget* parent)
    : QWidget(parent), row_(new QBoxLayout(QBoxLayout::LeftToRight, this)), columns_{first, second} {
    row_->setContentsMargins(0, 0, 0, 0);
    row_->setSpacing(12);
    for (QWidget* column : columns_) {
        // Each column's content sits top-left within its share; resizeEvent sizes the shares.
        auto* share = new QWidget(this);
        auto* box = new QVBoxLayout(share);
        box->setContentsMargins(0, 0, 0, 0);
        box->addWidget(column, 0, Qt::AlignTop | Qt::AlignLeft);
        box->addStretch();
        share->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        row_->addWidget(share, 1);
    }
}

void PanePair::resizeEvent(QResizeEvent* event) {
    fitColumns();
    QWidget::resizeEvent(event);
}

bool PanePair::event(QEvent* event) {
    // A column's content can grow after the last resize (a picker filled later).
    if (event->type() == QEvent::LayoutRequest) fitColumns();
    return QWidget::event(event);
}

void PanePair::fitColumns() {
    // Equal shares while both fit in half; a column wider than half keeps its width and the other
    // takes the rest; one over the other when the two together do not fit, so no picker text is
    // ever cut.
    const auto wants = [](const QWidget* column) { return column->sizeHint().expandedTo(column->minimumSize()).width(); };
    const int a = wants(columns_[0]), b = wants(columns_[1]);
    const int room = width() - row_->spacing();
    int stretchA = 1, stretchB = 1;
    QBoxLayout::Direction direction = QBoxLayout::LeftToRight;
    if (a + b > room) {
        direction = QBoxLayout::TopToBottom;
    } else if (a > room / 2 || b > room / 2) {
        stretchA = a > room / 2 ? a : room - b;
        stretchB = room - stretchA;
    }
    if (row_->direction() != direction) row_->setDirection(direction);
    row_->setStretch(0, stretchA);
    row_->setStretch(1, stretchB);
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
