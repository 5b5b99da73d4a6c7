#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tessomar/Actions.h"
#include "tessomar/EventBus.h"
#include "tessomar/Object.h"

namespace tessomar {

// Turns events into deferred work: it listens on behalf of a target, queues
// each event as a task, and hands the tasks to the target's operations of the
// same name when its owner calls `resolveTasks`.
//
//   handler->addEventListener<AnimalDead>(ctx().bus);   // queued as "animalDead"
//   ...
//   handler->resolveTasks();                            // target->animalDead(event)
class DeferredTaskHandler : public Object {
public:
    struct Options {
        std::weak_ptr<Actionable> target;
    };
    // Rounds of tasks queued by tasks that one `resolveTasks` runs at most.
    static constexpr int kMaxRounds = 64;

    static std::shared_ptr<DeferredTaskHandler> create(const Options& options);

    template <class E>
    void addEventListener(EventBus& source) {
        const std::string name = E::name;
        if (listeners_.count(name)) {
            alreadyListening(name);
            return;
        }
        auto weak = weakSelf<DeferredTaskHandler>();
        listeners_[name] = source.on<E>([weak](const E& event) {
            if (auto self = weak.lock(); self && self->alive()) self->addTask(E::name, event);
        });
    }
    template <class E>
    void removeEventListener() {
        listeners_.erase(E::name);
    }

    // A task for the target's operation of that name, taking `options`.
    template <class Arg>
    void addTask(const std::string& name, const Arg& options) {
        deferreds_.push_back({name, [options, name](Actionable& target) {
                                  return target.callAction(name, options);
                              }});
    }
    void addTask(const std::string& name);

    // Runs the queue, and what its tasks queue, until it is empty.
    void resolveTasks();

    std::size_t queued() const { return deferreds_.size(); }
    std::size_t listening() const { return listeners_.size(); }

protected:
    void onDestroy() override;

private:
    struct Task {
        std::string name;
        std::function<bool(Actionable&)> call;
    };
    void alreadyListening(const std::string& name);

    std::weak_ptr<Actionable> target_;
    std::map<std::string, Subscription> listeners_;
    std::vector<Task> deferreds_;
};

}  // namespace tessomar
