/*
 * Lists the phone's copies for one script, a line per take with its indicator and label. A new
 * script name and the notifier's signal both lead to the same rebuild, which reads the copies
 * afresh, replaces the old lines and hides the widget when there are none.
 */
#include "quillaro/takes/PhoneTakeCopies.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

#include "quillaro/kit/KitFonts.h"
#include "quillaro/kit/KitLabel.h"
#include "quillaro/takes/PhoneCopyIndicator.h"

namespace quillaro {

PhoneTakeCopies::PhoneTakeCopies(PhoneTakeControl* phone, QWidget* parent) : QWidget(parent), phone_(phone) {
    lines_ = new QVBoxLayout(this);
    lines_->setContentsMargins(0, 0, 0, 0);
    lines_->setSpacing(1);
    if (phone_) connect(&phone_->copiesNotifier(), &PhoneTakeCopiesNotifier::copiesChanged, this, &PhoneTakeCopies::follow);
    follow();
}

void PhoneTakeCopies::setScript(std::string name) {
    if (name == script_) return;
    script_ = std::move(name);
    follow();
}

void PhoneTakeCopies::follow() {
    std::vector<std::pair<Uuid, TransferProgress>> copies;
    if (phone_) copies = phone_->copies(script_);
    // Sorted by take id, so the lines keep their order from one rebuild to the next.
    std::sort(copies.begin(), copies.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    shown_ = std::move(copies);
    // takeAt gives up the layout item but leaves its widget alive, so both are deleted. The
    // indicator and label go with their line, being its children.
    while (QLayoutItem* item = lines_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const auto& [take, progress] : shown_) {
        auto* line = new QWidget(this);
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(6, 3, 6, 3);
        row->setSpacing(10);
        row->addWidget(new PhoneCopyIndicator(progress, line));
        row->addWidget(new KitLabel(QString::fromStdString(progress.label()), KitFonts::system(KitFonts::captionSize),
                                    AppPalette::faint, KitLabel::Lines::cut, line),
                       1);
        lines_->addWidget(line);
    }
    setVisible(!shown_.empty());
}

}  // namespace quillaro
