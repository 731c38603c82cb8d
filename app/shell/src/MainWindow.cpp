/*
 * Provides the window's frame, a menu bar above a column of content, and reports when it has first
 * been on screen. The first show places the window and starts watching its native handle; the
 * first exposure then queues firstShown.
 */
#include "quillaro/shell/MainWindow.h"

#include <QMenuBar>
#include <QTimer>
#include <QWindow>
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
    // Showing the window again, as after hiding it, must neither place it anew nor announce
    // another first show.
    if (shown_) return;
    shown_ = true;
    ScreenFit::place(*this);
    // The native handle exists once the window is being shown, so the filter cannot be installed
    // in the constructor.
    if (QWindow* handle = windowHandle()) handle->installEventFilter(this);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // The window paints while it handles its first exposure: the queued call runs after that.
    if (event->type() == QEvent::Expose && watched == windowHandle() && windowHandle()->isExposed()) {
        // Later exposures, such as after uncovering the window, must not repeat the signal.
        watched->removeEventFilter(this);
        QTimer::singleShot(0, this, &MainWindow::firstShown);
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace quillaro
