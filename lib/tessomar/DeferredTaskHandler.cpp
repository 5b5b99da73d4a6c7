#include "tessomar/DeferredTaskHandler.h"

#include "tessomar/Context.h"

namespace tessomar {

std::shared_ptr<DeferredTaskHandler> DeferredTaskHandler::create(const Options& options) {
    auto self = make<DeferredTaskHandler>();
    self->target_ = options.target;
    return self;
}

void DeferredTaskHandler::addTask(const std::string& name) {
    deferreds_.push_back({name, [name](Actionable& target) { return target.callAction(name); }});
}

void DeferredTaskHandler::alreadyListening(const std::string& name) {
    ctx().utils.softError("Event listener already attached to this deferred handler " + name);
}

void DeferredTaskHandler::resolveTasks() {
    // A loop, not a recursion: a task that always queues another ends after
    // the last round with an error instead of the stack.
    for (int round = 0; round < kMaxRounds && !deferreds_.empty(); ++round) {
        auto tasks = std::move(deferreds_);
        deferreds_.clear();
        for (const auto& task : tasks) {
            auto target = target_.lock();
            if (!target || !alive()) return;
            if (!task.call(*target))
                ctx().utils.softError("[DeferredTaskHandler] The target has no operation " +
                                      task.name);
        }
    }
    if (!deferreds_.empty())
        ctx().utils.softError("[DeferredTaskHandler] Tasks still queued after " +
                              std::to_string(kMaxRounds) + " rounds");
}

void DeferredTaskHandler::onDestroy() {
    // A late event must not reach a wiped handler.
    listeners_.clear();
    deferreds_.clear();
    target_.reset();
    Object::onDestroy();
}

}  // namespace tessomar
