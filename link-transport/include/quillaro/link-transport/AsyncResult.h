#pragma once

#include <coroutine>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <variant>
#include <vector>

#include "quillaro/link-transport/ResumeOnThread.h"

namespace quillaro {

// A result that is settled once, by whichever of several racing parties comes first; every
// coroutine awaiting it (on any thread with an event loop) is resumed on its own thread with the
// value or the exception. Copies share the one result.
template <class T = std::monostate>
class AsyncResult {
public:
    AsyncResult() : state_(std::make_shared<State>()) {}

    // True when this call settled the result; false when it was already settled.
    bool resolve(T value = T{}) const { return settle(std::move(value)); }
    bool fail(std::exception_ptr error) const { return settle(std::move(error)); }
    template <class E>
    bool fail(const E& error) const {
        return settle(std::make_exception_ptr(error));
    }

    bool isSettled() const {
        std::lock_guard lock(state_->mutex);
        return state_->outcome.has_value();
    }

    auto operator co_await() const {
        struct Awaiter {
            std::shared_ptr<State> state;
            bool await_ready() const {
                std::lock_guard lock(state->mutex);
                return state->outcome.has_value();
            }
            bool await_suspend(std::coroutine_handle<> handle) {
                std::lock_guard lock(state->mutex);
                if (state->outcome.has_value()) return false;
                state->waiters.emplace_back(handle);
                return true;
            }
            T await_resume() {
                std::lock_guard lock(state->mutex);
                if (auto* error = std::get_if<std::exception_ptr>(&*state->outcome)) std::rethrow_exception(*error);
                return std::get<T>(*state->outcome);
            }
        };
        return Awaiter{state_};
    }

private:
    struct State {
        std::mutex mutex;
        std::optional<std::variant<T, std::exception_ptr>> outcome;
        std::vector<transport_detail::ResumeOnThread> waiters;
    };

    template <class V>
    bool settle(V&& outcome) const {
        std::vector<transport_detail::ResumeOnThread> waiters;
        {
            std::lock_guard lock(state_->mutex);
            if (state_->outcome.has_value()) return false;
            state_->outcome.emplace(std::forward<V>(outcome));
            waiters.swap(state_->waiters);
        }
        for (auto& waiter : waiters) waiter();
        return true;
    }

    std::shared_ptr<State> state_;
};

}  // namespace quillaro
