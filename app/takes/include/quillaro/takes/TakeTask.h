#pragma once

#include <QObject>

#include <qcoro/qcorotask.h>

namespace quillaro {

// One of the take controller's cancellable tasks (the start sequence, the chapter marking): the
// coroutine running it looks at isCancelled() at its checkpoints and calls end() once it is done,
// whatever came of it. Main thread only.
class TakeTask : public QObject {
    Q_OBJECT

public:
    void cancel() { cancelled_ = true; }
    bool isCancelled() const { return cancelled_; }
    bool hasEnded() const { return ended_; }
    void end();
    // Resumes once the task has ended; at once when it already has.
    QCoro::Task<> ending();

signals:
    void ended();

private:
    bool cancelled_ = false;
    bool ended_ = false;
};

}  // namespace quillaro
