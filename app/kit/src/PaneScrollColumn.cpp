#include "quillaro/kit/PaneScrollColumn.h"

#include <QFrame>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quillaro {

QVBoxLayout* makePaneScrollColumn(QScrollArea& scroll, int margin, int spacing) {
    scroll.setFrameShape(QFrame::NoFrame);
    scroll.setWidgetResizable(true);
    scroll.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll.viewport()->setAutoFillBackground(false);
    // Its controls take the focus (Tab scrolls to them); the column itself is no stop.
    scroll.setFocusPolicy(Qt::NoFocus);
    auto* content = new QWidget;
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(margin, margin, margin, margin);
    stack->setSpacing(spacing);
    scroll.setWidget(content);
    content->setAutoFillBackground(false);  // after setWidget, which turns it on
    return stack;
}

}  // namespace quillaro
