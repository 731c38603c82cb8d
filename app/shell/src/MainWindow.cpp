#include "quillaro/shell/MainWindow.h"

#include <QMenuBar>
#include <QVBoxLayout>

#include "quillaro/kit/ScreenFit.h"
#include "quillaro/kit/WindowChrome.h"

namespace quillaro {

MainWindow::MainWindow(QWidget* parent)
    : QWidget(parent), layout_(new QVBoxLayout(this)), body_(new QWidget), bodyLayout_(new QVBoxLayout(body_)) {
    setObjectName(QStringLiteral("editor"));
    setWindowTitle(QStringLiteral("Quillaro"));
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    bodyLayout_->setContentsMargins(0, 0, 0, 0);
    bodyLayout_->setSpacing(0);
    layout_->addWidget(body_, 1);
    resize(defaultWidth, defaultHeight);
    new WindowChrome(this);
}

void MainWindow::setMenuBar(QMenuBar* menuBar) {
    menuBar_ = menuBar;
    layout_->setMenuBar(menuBar);
}

void MainWindow::addContent(QWidget* content, int stretch) { bodyLayout_->addWidget(content, stretch); }

void MainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shown_) return;
    shown_ = true;
    ScreenFit::place(*this);
    emit firstShown();
}

}  // namespace quillaro
