/*
 * Signals a task's end once; waiting for a task that has already ended returns at once.
 */
#include "quillaro/takes/TakeTask.h"

#include <qcoro/qcorosignal.h>

#include <QPointer>

namespace quillaro {

void TakeTask::end() {
    if (ended_) return;
    ended_ = true;
    emit ended();
}

QCoro::Task<> TakeTask::ending() {
    if (ended_) co_return;
    co_await qCoro(this, &TakeTask::ended);
}

}  // namespace quillaro
