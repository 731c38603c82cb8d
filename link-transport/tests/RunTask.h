#pragma once

// Running a coroutine to its end from plain code, for tests and benchmarks: the main thread's
// events run meanwhile. Unlike QCoro::waitFor, which never returns from a task that throws, it
// hands the exception on. A Qt application must exist.

#include <exception>
#include <optional>

#include <QCoro/QCoroTask>

namespace quillaro::test {

template <class T>
T runTask(QCoro::Task<T> task) {
    std::exception_ptr error;
    std::optional<T> result;
    QCoro::waitFor([&]() -> QCoro::Task<> {
        try {
            result.emplace(co_await task);
        } catch (...) {
            error = std::current_exception();
        }
    }());
    if (error) std::rethrow_exception(error);
    return std::move(*result);
}

inline void runTask(QCoro::Task<> task) {
    std::exception_ptr error;
    QCoro::waitFor([&]() -> QCoro::Task<> {
        try {
            co_await task;
        } catch (...) {
            error = std::current_exception();
        }
    }());
    if (error) std::rethrow_exception(error);
}

}  // namespace quillaro::test
