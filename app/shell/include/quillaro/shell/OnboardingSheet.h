#pragma once

#include <QDialog>

#include "quillaro/shell/OnboardingView.h"

namespace quillaro {

// The onboarding as a sheet of the main window: a frameless dialog, modal to that window and
// centred over it, 640 pixels wide and at least 560 tall, growing to what its steps need. It
// has no dismissal of its own: Escape and the window manager leave it open, and the presenter's
// dismiss() closes it (as does the application quitting). Return presses the primary button unless it is disabled.
class OnboardingSheet : public QDialog {
    Q_OBJECT
public:
    OnboardingSheet(OnboardingView::Inputs inputs, QWidget* window);

    OnboardingView* view() const { return view_; }
    // Lays a widget over the whole sheet, above the steps, letting clicks through.
    void setOverlay(QWidget* overlay);
    QWidget* overlay() const { return overlay_; }
    // The presenter closes the sheet.
    void dismiss();

    void reject() override {}

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitHeight();
    void centre();

    OnboardingView* view_;
    QWidget* overlay_ = nullptr;
    bool dismissing_ = false;
};

}  // namespace quillaro
