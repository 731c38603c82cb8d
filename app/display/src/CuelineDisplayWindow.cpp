/*
 * A black top-level window for the cue content, either covering a screen without a frame or as an
 * ordinary titled window. It does not close itself: Esc and the close button only call onEscape
 * and onClose, and the owner takes the window down. The titled form can also be given an area, and
 * moves down into it if its title bar would start above the area's top.
 */
#include "quillaro/display/CuelineDisplayWindow.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "quillaro/display/DisplayTexts.h"
#include "quillaro/kit/FocusRing.h"

namespace quillaro {

namespace {

Qt::WindowFlags flagsFor(CueWindowMode mode) {
    if (mode == CueWindowMode::covering) return Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
    return Qt::Window;
}

}  // namespace

CuelineDisplayWindow::CuelineDisplayWindow(CueWindowMode mode, std::unique_ptr<QWidget> content)
    : QWidget(nullptr, flagsFor(mode)), mode_(mode), content_(content.release()) {
    setWindowTitle(DisplayTexts::cueWindowTitle());
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The layout makes the content a child of this window, which then deletes it. Without content
    // the window stays plain black and takes the keys itself.
    if (content_) {
        layout->addWidget(content_);
        setFocusProxy(content_);
        content_->setFocusPolicy(Qt::StrongFocus);
        FocusRing::exclude(*content_);
        FocusRing::exclude(*content_);
    }
    setFocusPolicy(Qt::StrongFocus);
}

CuelineDisplayWindow::~CuelineDisplayWindow() = default;

void CuelineDisplayWindow::keepTitleBarWithin(const QRect& visibleFrame) {
    titleBarWithin_ = visibleFrame;
    fitTitleBar();
}

void CuelineDisplayWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        if (onEscape) onEscape();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CuelineDisplayWindow::closeEvent(QCloseEvent* event) {
    // Closing ends the presentation: the window is dropped by whoever shows it.
    event->ignore();
    if (onClose) onClose();
}

void CuelineDisplayWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    fitTitleBar();
}

void CuelineDisplayWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    fitTitleBar();
}

void CuelineDisplayWindow::fitTitleBar() {
    // Show and move events both lead here, since the frame may only appear after the window is
    // shown. Until then the area is kept for a later try.
    if (mode_ != CueWindowMode::windowed || !titleBarWithin_ || !isVisible()) return;
    const QRect outer = frameGeometry();
    // Until the window manager has framed the window, its frame is its content.
    if (outer.top() == geometry().top()) return;
    const QRect within = *titleBarWithin_;
    // Cleared before move, whose move event calls this method again, and so that later moves by
    // the user are left alone. A frame top of 10 with an area starting at 30 moves the window to
    // 30.
    titleBarWithin_.reset();
    if (outer.top() < within.top()) move(outer.left(), within.top());
}

}  // namespace quillaro
