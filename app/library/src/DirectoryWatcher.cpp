/*
 * Reports changes in a folder in batches: the first change starts a wait of one latency, and those
 * arriving meanwhile share its single call of changed_.
 */
#include "quillaro/librarybrowser/DirectoryWatcher.h"

#include <QPointer>
#include <QSocketNotifier>

#include "quillaro/platform/FolderWatch.h"

namespace quillaro {

DirectoryWatcher::DirectoryWatcher(std::function<void()> changed, std::shared_ptr<Timeline> timeline, QObject* parent)
    : QObject(parent), changed_(std::move(changed)), timeline_(std::move(timeline)) {}

DirectoryWatcher::~DirectoryWatcher() { stop(); }

void DirectoryWatcher::stop() {
    // The notifier goes first, as it listens on the watch's descriptor.
    notifier_.reset();
    watch_.reset();
    // Makes a wait begun before the stop do nothing when it ends.
    ++stream_;
    batchOpen_ = false;
}

void DirectoryWatcher::start(const std::filesystem::path& folder) {
    stop();
    try {
        watch_ = std::make_unique<FolderWatch>(folder);
    } catch (const FolderWatchError&) {
        return;
    }
    notifier_ = std::make_unique<QSocketNotifier>(watch_->descriptor(), QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &DirectoryWatcher::readEvents);
}

void DirectoryWatcher::readEvents() {
    // Reading comes before the batchOpen_ test, so events are drained during a batch too; left
    // unread, they would keep the notifier firing.
    if (!watch_ || watch_->readChanges() == 0 || batchOpen_) return;
    batchOpen_ = true;
    timeline_->after(latency, [self = QPointer<DirectoryWatcher>(this), stream = stream_] {
        if (self.isNull() || self->stream_ != stream) return;
        self->batchOpen_ = false;
        self->changed_();
    });
}

}  // namespace quillaro
