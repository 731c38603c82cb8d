#pragma once

#include <QObject>
#include <QThread>

namespace quillaro::transport_detail {

// A named thread with an event loop, running one object of its owner. Destroying it deletes the
// object on the thread, then stops and joins the thread.
class OwnThread {
public:
    explicit OwnThread(const char* name);
    ~OwnThread();
    OwnThread(const OwnThread&) = delete;
    OwnThread& operator=(const OwnThread&) = delete;

    // Moves the object (without a parent) onto the thread, which then owns it.
    void adopt(QObject* object);
    QThread* thread() { return thread_; }

private:
    QThread* thread_;
    QObject* object_ = nullptr;
};

}  // namespace quillaro::transport_detail
