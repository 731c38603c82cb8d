#pragma once

#include <mutex>

#include "quillaro/link-transport/AsyncResult.h"
#include "quillaro/link-transport/AsyncStream.h"
#include "quillaro/link-transport/LinkTimer.h"
#include "quillaro/link/LinkFrame.h"
#include "quillaro/link/LinkMessage.h"

namespace quillaro::transport_detail {

// What a connection's object and its transport share: the three streams and the closed state.
struct ConnectionCore {
    AsyncStream<LinkMessage> messages = AsyncStream<LinkMessage>::unbounded();
    AsyncStream<LinkFrame> frames = AsyncStream<LinkFrame>::unbounded();
    AsyncStream<LinkFrame> previews = AsyncStream<LinkFrame>::newest(2);
    AsyncResult<> closedSignal;

    std::mutex closeLock;
    bool closed = false;
    LinkTimer::Instant lastHeard{};

    // Ends the streams and wakes every waiter; closing again is harmless.
    void close() {
        messages.finish();
        frames.finish();
        previews.finish();
        {
            std::lock_guard lock(closeLock);
            closed = true;
        }
        closedSignal.resolve();
    }
    bool isClosed() {
        std::lock_guard lock(closeLock);
        return closed;
    }
    void heard(LinkTimer::Instant at) {
        std::lock_guard lock(closeLock);
        lastHeard = at;
    }
    LinkTimer::Instant lastHeardAt() {
        std::lock_guard lock(closeLock);
        return lastHeard;
    }
};

}  // namespace quillaro::transport_detail
