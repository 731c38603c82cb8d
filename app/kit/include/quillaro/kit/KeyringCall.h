#pragma once

#include <exception>
#include <memory>
#include <type_traits>
#include <utility>

#include <QFuture>
#include <QPromise>

#include "quillaro/platform/SecretService.h"

namespace quillaro {

// Runs keyring work on the keyring thread without waiting for it: its result, or the exception
// it throws, comes in the future, which a coroutine of the main thread awaits without blocking.
template <class Work>
QFuture<std::invoke_result_t<Work>> keyringCall(Work work) {
    using Result = std::invoke_result_t<Work>;
    auto promise = std::make_shared<QPromise<Result>>();
    promise->start();
    QFuture<Result> future = promise->future();
    secret_service::post([promise, work = std::move(work)]() mutable {
        try {
            if constexpr (std::is_void_v<Result>) {
                work();
            } else {
                promise->addResult(work());
            }
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    return future;
}

}  // namespace quillaro
