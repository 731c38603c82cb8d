#include "quillaro/ai/ScriptStream.h"

#include <QPointer>

namespace quillaro {

ScriptStream::~ScriptStream() {
    if (ended_) return;
    ended_ = true;
    if (onAbort) std::exchange(onAbort, nullptr)();
}

void ScriptStream::abort() {
    pieces_.clear();
    error_.reset();
    if (!ended_) {
        ended_ = true;
        if (onAbort) std::exchange(onAbort, nullptr)();
    }
    wake();
}

void ScriptStream::yield(std::string piece) {
    if (ended_) return;
    pieces_.push_back(std::move(piece));
    wake();
}

void ScriptStream::finish() { end(std::nullopt); }

void ScriptStream::fail(OpenAIError error) { end(std::move(error)); }

void ScriptStream::end(std::optional<OpenAIError> error) {
    if (ended_) return;
    ended_ = true;
    onAbort = nullptr;
    error_ = std::move(error);
    wake();
}

std::optional<std::string> ScriptStream::take() {
    if (!pieces_.empty()) {
        std::string piece = std::move(pieces_.front());
        pieces_.pop_front();
        return piece;
    }
    if (error_) throw OpenAIError(*std::exchange(error_, std::nullopt));
    return std::nullopt;
}

void ScriptStream::wake() {
    if (!waiting_ || wakeQueued_) return;
    // Resumed from the event loop: the consumer never runs inside the producer's call. The
    // waiting coroutine keeps this stream alive until it has taken what it waits for.
    wakeQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            wakeQueued_ = false;
            if (!waiting_ || (pieces_.empty() && !ended_)) return;
            std::exchange(waiting_, nullptr).resume();
        },
        Qt::QueuedConnection);
}

}  // namespace quillaro
