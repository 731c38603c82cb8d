#pragma once

#include <QPointer>

#include <qcoro/qcorotask.h>

#include <memory>

#include "quillaro/engine/Timeline.h"
#include "quillaro/librarybrowser/LibraryStore.h"

namespace quillaro {

// The wait between an edit and its save, as a coroutine on the timeline. Cancelling it (or
// dropping it) means it never saves; the sleep itself runs out, and the coroutine then ends. It
// holds the store weakly, so a store that is gone is never saved.
class LibraryStore::SaveTask {
public:
    SaveTask(QPointer<LibraryStore> store, std::shared_ptr<Timeline> timeline)
        : cancelled_(std::make_shared<bool>(false)), task_(run(std::move(store), std::move(timeline), cancelled_)) {}
    SaveTask(const SaveTask&) = delete;
    SaveTask& operator=(const SaveTask&) = delete;
    ~SaveTask() { *cancelled_ = true; }

private:
    static QCoro::Task<> run(QPointer<LibraryStore> store, std::shared_ptr<Timeline> timeline,
                             std::shared_ptr<const bool> cancelled) {
        co_await timeline->sleep(saveDelay);
        if (*cancelled || store.isNull()) co_return;
        store->save();
    }

    std::shared_ptr<bool> cancelled_;
    QCoro::Task<> task_;
};

}  // namespace quillaro
