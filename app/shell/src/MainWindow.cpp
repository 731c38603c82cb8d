#include "quillaro/shell/MainWindow.h"

#include <QMenuBar>
#include <QVBoxLayout>

#include "quillaro/kit/WindowChrome.h"

namespace quillaro {

MainWindow::MainWindow(QWidget* parent) : QWidget(parent), layout_(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("editor"));
    setWindowTitle(QStringLiteral("Quillaro"));
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    resize(defaultWidth, defaultHeight);
    new WindowChrome(this);
}

void MainWindow::setMenuBar(QMenuBar* menuBar) {
    menuBar_ = menuBar;
    layout_->setMenuBar(menuBar);
}

void MainWindow::addContent(QWidget* content, int stretch) { layout_->addWidget(content, stretch); }

void MainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shown_) return;
    shown_ = true;
    emit firstShown();
}

}  // namespace quillaro
