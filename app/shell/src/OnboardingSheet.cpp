/*
 * Shows the onboarding view as a frameless dialog, modal to its window, that stays up until the
 * program dismisses it. Escape and close events are swallowed until dismiss() has set its flag.
 * Event filters on the application and on the parent window let it step aside when the program
 * quits and follow the window when that moves or changes size. Its height follows what the view
 * needs, and an optional overlay is kept at the sheet's full size.
 */
#include "quillaro/shell/OnboardingSheet.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "quillaro/kit/SheetButton.h"
#include "quillaro/shell/OnboardingTexts.h"

namespace quillaro {

OnboardingSheet::OnboardingSheet(OnboardingView::Inputs inputs, QWidget* window)
    : QDialog(window, Qt::Dialog | Qt::FramelessWindowHint), view_(new OnboardingView(std::move(inputs))) {
    setObjectName(QStringLiteral("onboarding"));
    setWindowTitle(QString::fromUtf8(OnboardingTexts::sheetTitle));
    setWindowModality(Qt::WindowModal);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(view_);
    setFixedWidth(OnboardingView::sheetWidth);
    connect(view_, &OnboardingView::neededHeightChanged, this, &OnboardingSheet::fitHeight);
    fitHeight();
    qApp->installEventFilter(this);
    // A sheet stays over its window wherever the window manager puts the window.
    if (window) window->installEventFilter(this);
}

void OnboardingSheet::setOverlay(QWidget* overlay) {
    overlay_ = overlay;
    overlay->setParent(this);
    // The overlay lies on top of the view, so mouse events have to pass through it or the buttons
    // below could not be pressed.
    overlay->setAttribute(Qt::WA_TransparentForMouseEvents);
    overlay->setGeometry(rect());
    overlay->raise();
    overlay->show();
}

void OnboardingSheet::dismiss() {
    // Set before done(), so that closeEvent() lets a close through from here on.
    dismissing_ = true;
    done(QDialog::Accepted);
}

void OnboardingSheet::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // The keys obey the same lock as the button: while the primary button is disabled,
            // Return does nothing.
            if (view_->primary()->isEnabled()) view_->advance();
            event->accept();
            return;
        case Qt::Key_Escape:
            // Accepted here without passing it on, because QDialog would answer Escape by
            // rejecting the dialog.
            event->accept();
            return;
        default:
            QDialog::keyPressEvent(event);
    }
}

void OnboardingSheet::closeEvent(QCloseEvent* event) {
    if (!dismissing_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

bool OnboardingSheet::eventFilter(QObject* watched, QEvent* event) {
    if (watched == qApp && event->type() == QEvent::Quit) {
        // Quitting closes every window, and a window under a modal sheet refuses to close: the
        // sheet goes first, or it would keep the program from ending.
        dismiss();
    } else if (watched == parentWidget() && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        // A hidden sheet need not follow the window, since showEvent() centres it.
        if (isVisible()) centre();
    }
    return QDialog::eventFilter(watched, event);
}

void OnboardingSheet::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    centre();
}

void OnboardingSheet::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    if (overlay_) overlay_->setGeometry(rect());
}

void OnboardingSheet::fitHeight() {
    // Never shrinks while it is up, so the footer does not jump between steps.
    const int height = std::max(this->height(), view_->neededHeight());
    // The minimum is compared too, because on the first call the height may already match without
    // being fixed yet. At 600 high, a need of 560 changes nothing and a need of 640 makes the
    // sheet grow.
    if (height == this->height() && minimumHeight() == height) return;
    setFixedHeight(height);
    if (isVisible()) centre();
}

void OnboardingSheet::centre() {
    const QWidget* window = parentWidget();
    if (!window) return;
    // With a window 1000 wide at x 100 the centre is 599, so a sheet 500 wide goes to x 349.
    const QRect over = window->geometry();
    move(over.center().x() - width() / 2, over.center().y() - height() / 2);
}

}  // namespace quillaro
