#pragma once

#include <map>
#include <memory>

#include <qcoro/qcorotask.h>

#include "quillaro/platform/Uuid.h"
#include "quillaro/takes/TakeTask.h"

namespace quillaro {

// The takes for which one kind of step (a preview save, a finishing) runs now, so that another
// step of the same take can wait for it. Main thread only.
class TakeSteps {
    using Running = std::map<Uuid, std::shared_ptr<TakeTask>>;

public:
    // Held while the step runs; its end wakes whoever waits. It may outlive the steps.
    class Held {
    public:
        Held(std::shared_ptr<Running> running, Uuid take);
        ~Held();
        Held(const Held&) = delete;
        Held& operator=(const Held&) = delete;

    private:
        std::shared_ptr<Running> running_;
        Uuid take_;
        std::shared_ptr<TakeTask> task_ = std::make_shared<TakeTask>();
    };

    [[nodiscard]] Held hold(const Uuid& take) const { return Held(running_, take); }
    // Resumes once no step of the take runs (at once when none does).
    QCoro::Task<> ended(Uuid take) const;

private:
    std::shared_ptr<Running> running_ = std::make_shared<Running>();
};

}  // namespace quillaro
