#include "quillaro/phone/TakeSteps.h"

namespace quillaro {

TakeSteps::Held::Held(std::shared_ptr<Running> running, Uuid take) : running_(std::move(running)), take_(take) {
    (*running_)[take_] = task_;
}

TakeSteps::Held::~Held() {
    // A second step of the same take, begun meanwhile, keeps its own entry.
    const auto found = running_->find(take_);
    if (found != running_->end() && found->second == task_) running_->erase(found);
    task_->end();
}

QCoro::Task<> TakeSteps::ended(Uuid take) const {
    const std::shared_ptr<Running> running = running_;
    for (auto found = running->find(take); found != running->end(); found = running->find(take)) {
        const std::shared_ptr<TakeTask> step = found->second;
        co_await step->ending();
    }
}

}  // namespace quillaro
