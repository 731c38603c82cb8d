#include "quillaro/takes/SidebarTakes.h"

#include <QPointer>
#include <QVBoxLayout>

#include <qcoro/qcorotask.h>

#include <algorithm>

#include "quillaro/kit/KitFonts.h"
#include "quillaro/kit/KitLabel.h"
#include "quillaro/librarybrowser/LibraryStore.h"
#include "quillaro/takes/PhoneTakeCopies.h"
#include "quillaro/takes/TakeRow.h"
#include "quillaro/takes/TakeTexts.h"
#include "quillaro/takes/TakeTitle.h"
#include "TakeQtText.h"

namespace quillaro {

namespace {


// The rescan a row asks for; nobody waits for it.
QCoro::Task<> rescan(QPointer<LibraryStore> store, std::filesystem::path folder) {
    if (store) co_await store->refreshRecordings(std::move(folder));
}

// Asked for from the row's own event (a rename committed as the window closes), the rescan
// starts once that event is over: a scan that is done at once must not rebuild the list under it.
void rescanLater(QPointer<LibraryStore> store, std::filesystem::path folder) {
    if (!store) return;
    QMetaObject::invokeMethod(
        store.data(), [store, folder = std::move(folder)] { rescan(store, folder); }, Qt::QueuedConnection);
}

}  // namespace

SidebarTakes::SidebarTakes(LibraryStore& store, PhoneTakeControl* phone, Services services, QWidget* parent)
    : QWidget(parent),
      store_(store),
      phone_(phone),
      services_(std::move(services)),
      dates_(services_.locale, services_.timeZone) {
    if (!services_.timeline) services_.timeline = store_.timeline();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    content_ = new QWidget(this);
    outer->addWidget(content_);
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(1);

    copies_ = new PhoneTakeCopies(phone_, content_);
    column->addWidget(copies_);
    rowsLayout_ = new QVBoxLayout;
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->setSpacing(1);
    column->addLayout(rowsLayout_);

    empty_ = new QWidget(content_);
    auto* words = new QVBoxLayout(empty_);
    words->setContentsMargins(0, 2, 0, 2);
    words->setSpacing(2);
    for (const auto text : {takeText::noTakesYet, takeText::pressRecord}) {
        words->addWidget(new KitLabel(qs(text), KitFonts::system(13), AppPalette::faint, KitLabel::Lines::wrap, empty_));
    }
    column->addWidget(empty_);

    connect(&store_, &LibraryStore::selectionChanged, this, &SidebarTakes::follow);
    connect(&store_, &LibraryStore::itemsChanged, this, &SidebarTakes::follow);
    connect(&store_, &LibraryStore::recordingsChanged, this, &SidebarTakes::follow);
    follow();
}

SidebarTakes::~SidebarTakes() = default;

bool SidebarTakes::showsScript() const { return !content_->isHidden(); }

void SidebarTakes::follow() {
    const std::optional<ScriptItem> item = store_.selectedItem();
    const bool script = item && !item->isFolder();
    content_->setVisible(script);
    std::vector<Recording> takes;
    if (script) {
        copies_->setScript(item->name);
        if (const auto found = store_.recordings().find(item->id); found != store_.recordings().end()) {
            takes = found->second;
        }
    }
    empty_->setVisible(script && takes.empty());

    // Rows are kept by their take's file, so a row's hover and renaming outlive a rescan.
    std::vector<TakeRow*> next;
    next.reserve(takes.size());
    const Date now = services_.clock->wallNow();
    for (std::size_t i = 0; i < takes.size(); ++i) {
        const Recording& take = takes[i];
        const int number = TakeTitle::number(i, takes.size());
        const auto kept = std::find_if(rows_.begin(), rows_.end(), [&](TakeRow* row) { return row->take().url == take.url; });
        if (kept != rows_.end()) {
            (*kept)->refresh(take, number, dates_, now);
            next.push_back(*kept);
            rows_.erase(kept);
            continue;
        }
        const QPointer<LibraryStore> store(&store_);
        auto changed = [store, folder = take.url.parent_path()] { rescanLater(store, folder); };
        next.push_back(new TakeRow(take, number, std::move(changed),
                                   TakeRow::Services{services_.reveal, services_.timeline, phone_}, dates_, now, content_));
    }
    // What is left went away; a row may be in the middle of its own event (a rename's commit).
    for (TakeRow* gone : rows_) {
        gone->hide();
        gone->deleteLater();
    }
    rows_ = std::move(next);
    for (TakeRow* row : rows_) rowsLayout_->removeWidget(row);
    for (TakeRow* row : rows_) rowsLayout_->addWidget(row);
}

}  // namespace quillaro
