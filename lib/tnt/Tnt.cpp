#include "tnt/Tnt.h"

#include <algorithm>
#include <vector>

#include "platform/Timers.h"

namespace tnt {

namespace {

// Ended handles are dropped by the global walks and, so that long stretches
// without a pause do not pile them up, whenever a registry has doubled since
// its last clean.
constexpr std::size_t kMinCleanSize = 64;

template <class Handle>
struct Registry {
    std::vector<std::shared_ptr<Handle>> handles;  // in creation order
    std::size_t cleanAt = kMinCleanSize;

    void add(std::shared_ptr<Handle> h) {
        if (handles.size() >= cleanAt) {
            clean();
            cleanAt = std::max(kMinCleanSize, 2 * handles.size());
        }
        handles.push_back(std::move(h));
    }
    void clean() {
        std::erase_if(handles, [](const auto& h) { return h->shouldRemove(); });
    }
    // Newest first; the walk works on a copy, so nothing it calls can move the list.
    template <class Fn>
    void walk(Fn fn) {
        clean();
        const auto copy = handles;
        for (auto it = copy.rbegin(); it != copy.rend(); ++it) fn(**it);
    }
    void cancelAll() {
        const auto copy = std::move(handles);
        handles.clear();
        for (auto it = copy.rbegin(); it != copy.rend(); ++it) (*it)->cancel();
    }
};

struct Library {
    double speed = NORMAL;
    Registry<TntTimer> timers;
    Registry<TntTransition> transitions;
    std::weak_ptr<const void> platformLife;
};

// The state belongs to the running platform: once that platform is gone, the
// handles it left behind are cancelled, so none can come back to life on the next.
Library& library() {
    static Library lib;
    if (auto* platform = platform::Platform::currentOrNull()) {
        const auto life = platform->timers().lifetime();
        if (lib.platformLife.owner_before(life) || life.owner_before(lib.platformLife)) {
            lib.timers.cancelAll();
            lib.transitions.cancelAll();
            lib.speed = NORMAL;
            lib.platformLife = life;
        }
    }
    return lib;
}

}  // namespace

double speed() {
    return library().speed;
}

void setSpeed(double factor) {
    if (factor > 0) library().speed = factor;
}

std::shared_ptr<TntTimer> newTimer(double duration, TimerCallback callback, int count,
                                   TimerOptions options) {
    auto timer = std::make_shared<TntTimer>(TntTimer::Token{}, duration, std::move(callback), count,
                                            std::move(options));
    library().timers.add(timer);
    timer->schedule(duration * timer->speed(), std::max(0, count));
    return timer;
}

std::shared_ptr<TntTransition> newTransition(platform::TweenTarget target,
                                             TransitionParams params) {
    auto transition = std::make_shared<TntTransition>(TntTransition::Token{}, std::move(target),
                                                      std::move(params));
    library().transitions.add(transition);
    transition->begin();
    return transition;
}

void pauseAllTimers() {
    library().timers.walk([](TntTimer& t) { t.pause(); });
}

void resumeAllTimers() {
    library().timers.walk([](TntTimer& t) { t.resume(); });
}

void pauseAllTransitions() {
    library().transitions.walk([](TntTransition& t) { t.pause(); });
}

void resumeAllTransitions() {
    library().transitions.walk([](TntTransition& t) { t.resume(); });
}

void cancelAllTimers() {
    library().timers.cancelAll();
}

void cancelAllTransitions() {
    library().transitions.cancelAll();
}

void cleanTimersAndTransitions() {
    library().timers.clean();
    library().transitions.clean();
}

std::size_t registeredTimers() {
    return library().timers.handles.size();
}

std::size_t registeredTransitions() {
    return library().transitions.handles.size();
}

}  // namespace tnt
