#pragma once

#include <QObject>

#include <coroutine>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "quillaro/ai/OpenAIError.h"

namespace quillaro {

// The text pieces of one answer in the order they arrived, on the main thread: the producer
// yields pieces and ends the stream once, normally or with an error; the consumer awaits them
// one at a time. Nothing is dropped or waited for on the producer's side. A waiting consumer is
// resumed from the event loop, never from inside the producer's call.
class ScriptStream : public QObject {
    Q_OBJECT

public:
    explicit ScriptStream(QObject* parent = nullptr) : QObject(parent) {}
    ~ScriptStream() override;

    // `co_await stream.next()`: the next piece; nothing once the stream ended normally or was
    // aborted; throws the stream's OpenAIError after the pieces before it.
    auto next() {
        struct Next {
            ScriptStream* stream;
            bool await_ready() const noexcept { return !stream->pieces_.empty() || stream->ended_; }
            void await_suspend(std::coroutine_handle<> waiting) { stream->waiting_ = waiting; }
            std::optional<std::string> await_resume() { return stream->take(); }
        };
        return Next{this};
    }
    // Ends the stream at once without an error: pieces not yet taken are dropped, and the
    // producer is told to stop.
    void abort();

    // The producer's side; after the end, nothing more is taken.
    void yield(std::string piece);
    void finish();
    void fail(OpenAIError error);
    bool ended() const { return ended_; }
    // Called once, by abort() or the stream's end of life, while the producer may still run.
    std::function<void()> onAbort;

private:
    std::optional<std::string> take();
    void end(std::optional<OpenAIError> error);
    void wake();

    std::deque<std::string> pieces_;
    bool ended_ = false;
    std::optional<OpenAIError> error_;
    std::coroutine_handle<> waiting_;
    bool wakeQueued_ = false;
};

}  // namespace quillaro
