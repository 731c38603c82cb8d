#include "OwnThread.h"

#include <QMetaObject>

namespace quillaro::transport_detail {

OwnThread::OwnThread(const char* name) : thread_(new QThread) {
    thread_->setObjectName(QString::fromLatin1(name));
    thread_->start();
}

void OwnThread::adopt(QObject* object) {
    object->moveToThread(thread_);
    object_ = object;
}

OwnThread::~OwnThread() {
    if (QThread::currentThread() == thread_) {
        // Released from its own thread: it cannot join itself, so it ends on its own.
        delete object_;
        QObject::connect(thread_, &QThread::finished, thread_, &QObject::deleteLater);
        thread_->quit();
        return;
    }
    if (object_) {
        auto* object = object_;
        QMetaObject::invokeMethod(object, [object] { delete object; }, Qt::BlockingQueuedConnection);
    }
    thread_->quit();
    thread_->wait();
    delete thread_;
}

}  // namespace quillaro::transport_detail
