#pragma once

#include <coroutine>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>

#include "quillaro/link-transport/ResumeOnThread.h"

namespace quillaro {

// An asynchronous sequence with one producer end and one consumer at a time. The producer yields
// from any thread; the consumer awaits `next()` in a QCoro coroutine on any thread with an event
// loop and is resumed on that thread. Copies share the one stream.
//
//     while (auto message = co_await connection->messages().next()) { ... }
template <class T>
class AsyncStream {
public:
    // Keeps every element until it is read.
    static AsyncStream unbounded() { return AsyncStream(std::nullopt); }
    // Keeps only the newest `count` unread elements; older ones are dropped.
    static AsyncStream newest(std::size_t count) { return AsyncStream(count); }

    // Ignored once the stream has finished.
    void yield(T value) const {
        std::optional<transport_detail::ResumeOnThread> waiter;
        {
            std::lock_guard lock(state_->mutex);
            if (state_->finished) return;
            state_->buffer.push_back(std::move(value));
            if (state_->limit && state_->buffer.size() > *state_->limit) state_->buffer.pop_front();
            waiter.swap(state_->waiter);
        }
        if (waiter) (*waiter)();
    }

    // The consumer reads what is buffered, then the end. Finishing again is harmless.
    void finish() const {
        std::optional<transport_detail::ResumeOnThread> waiter;
        {
            std::lock_guard lock(state_->mutex);
            state_->finished = true;
            waiter.swap(state_->waiter);
        }
        if (waiter) (*waiter)();
    }

    bool isFinished() const {
        std::lock_guard lock(state_->mutex);
        return state_->finished;
    }

    // Awaiting gives the next element, or nothing once the stream has ended.
    auto next() const {
        struct Awaiter {
            std::shared_ptr<State> state;
            bool await_ready() const {
                std::lock_guard lock(state->mutex);
                return !state->buffer.empty() || state->finished;
            }
            bool await_suspend(std::coroutine_handle<> handle) {
                std::lock_guard lock(state->mutex);
                if (!state->buffer.empty() || state->finished) return false;
                state->waiter.emplace(handle);
                return true;
            }
            std::optional<T> await_resume() {
                std::lock_guard lock(state->mutex);
                if (state->buffer.empty()) return std::nullopt;
                std::optional<T> value(std::move(state->buffer.front()));
                state->buffer.pop_front();
                return value;
            }
        };
        return Awaiter{state_};
    }

private:
    struct State {
        std::mutex mutex;
        std::deque<T> buffer;
        std::optional<std::size_t> limit;
        bool finished = false;
        std::optional<transport_detail::ResumeOnThread> waiter;
    };

    explicit AsyncStream(std::optional<std::size_t> limit) : state_(std::make_shared<State>()) {
        state_->limit = limit;
    }

    std::shared_ptr<State> state_;
};

}  // namespace quillaro
