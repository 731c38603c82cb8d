#pragma once

#include <QPointer>

#include <qcoro/qcorotask.h>

#include <memory>

#include "quillaro/ai/AIStore.h"
#include "quillaro/ai/DraftBatches.h"
#include "quillaro/engine/Timeline.h"

namespace quillaro {

// The draft being written: takes the stream's pieces on the main thread and hands the store a
// batch at most every 0.08 s of uptime, then the rest at the end. Cancelling it (or dropping it)
// aborts the stream, which cancels the request; the coroutine then ends the draft as a stopped
// one. It holds the store weakly, so a store that is gone is never written.
class AIStore::StreamTask {
public:
    StreamTask(QPointer<AIStore> store, std::uint64_t draft, std::shared_ptr<ScriptStream> stream,
               std::shared_ptr<Timeline> timeline)
        : cancelled_(std::make_shared<bool>(false)),
          stream_(stream),
          task_(run(std::move(store), draft, std::move(stream), std::move(timeline), cancelled_)) {}
    StreamTask(const StreamTask&) = delete;
    StreamTask& operator=(const StreamTask&) = delete;
    ~StreamTask() { cancel(); }

    void cancel() {
        *cancelled_ = true;
        stream_->abort();
    }

private:
    static QCoro::Task<> run(QPointer<AIStore> store, std::uint64_t draft, std::shared_ptr<ScriptStream> stream,
                             std::shared_ptr<Timeline> timeline, std::shared_ptr<const bool> cancelled) {
        DraftBatches batches(timeline->uptime());
        std::optional<std::string> failure;
        while (true) {
            std::optional<std::string> piece;
            try {
                piece = co_await stream->next();
            } catch (const OpenAIError& e) {
                failure = e.userMessage();
            }
            if (!piece || *cancelled) break;
            if (batches.add(*piece, timeline->uptime()) && !store.isNull()) store->showBatch(draft, batches.text());
        }
        if (store.isNull()) co_return;
        const bool grew = batches.flush();
        store->endStream(draft, *cancelled, grew ? std::optional(batches.text()) : std::nullopt, std::move(failure));
    }

    std::shared_ptr<bool> cancelled_;
    std::shared_ptr<ScriptStream> stream_;
    QCoro::Task<> task_;
};

}  // namespace quillaro
