/*
 * Shows the progress of a phone take's copy and hides itself when there is none. Both a new take
 * and the notifier's signal lead to follow(), which looks the copy up afresh.
 */
#include "quillaro/takes/TakeCopyRing.h"

#include <QHBoxLayout>

#include "quillaro/takes/PhoneCopyIndicator.h"

namespace quillaro {

TakeCopyRing::TakeCopyRing(PhoneTakeControl* phone, QWidget* parent) : QWidget(parent), phone_(phone) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Without a phone there is nothing to listen to, and follow() keeps the ring hidden.
    if (phone_) connect(&phone_->copiesNotifier(), &PhoneTakeCopiesNotifier::copiesChanged, this, &TakeCopyRing::follow);
    follow();
}

void TakeCopyRing::setTake(std::optional<Uuid> take) {
    if (take == take_) return;
    take_ = take;
    follow();
}

void TakeCopyRing::follow() {
    const std::optional<TransferProgress> copy = phone_ && take_ ? phone_->copy(*take_) : std::nullopt;
    if (!copy) {
        // Deleting the indicator also takes it out of the layout; the null lets the next copy
        // build a new one.
        delete indicator_;
        indicator_ = nullptr;
        setVisible(false);
        return;
    }
    if (indicator_) {
        indicator_->setProgress(*copy);
    } else {
        indicator_ = new PhoneCopyIndicator(*copy, this);
        layout()->addWidget(indicator_);
    }
    setVisible(true);
}

}  // namespace quillaro
