#pragma once

#include <coroutine>

#include <QAbstractEventDispatcher>
#include <QMetaObject>
#include <QPointer>

namespace quillaro::transport_detail {

// A suspended coroutine and the event loop of the thread that suspended it. Resuming posts to
// that loop, so a coroutine always continues on its own thread, never on a transport's thread.
class ResumeOnThread {
public:
    explicit ResumeOnThread(std::coroutine_handle<> handle)
        : handle_(handle), loop_(QAbstractEventDispatcher::instance()) {}

    void operator()() const {
        if (!loop_) {
            // A thread without an event loop cannot be posted to: the coroutine continues here.
            handle_.resume();
            return;
        }
        auto handle = handle_;
        QMetaObject::invokeMethod(loop_.data(), [handle] { handle.resume(); }, Qt::QueuedConnection);
    }

private:
    std::coroutine_handle<> handle_;
    QPointer<QAbstractEventDispatcher> loop_;
};

}  // namespace quillaro::transport_detail
