#pragma once

#include <QWidget>

namespace quillaro {

class KitLabel;

// An onboarding step's heading over its explanation: the title in the serif at 32 pixels,
// semibold, drawn 0.3 pixels tighter; the detail in the secondary colour. Both wrap, never cut.
class StepHeader : public QWidget {
    Q_OBJECT
public:
    StepHeader(const QString& title, const QString& detail, QWidget* parent = nullptr);

    KitLabel* title() const { return title_; }
    KitLabel* detail() const { return detail_; }

private:
    KitLabel* title_;
    KitLabel* detail_;
};

}  // namespace quillaro
