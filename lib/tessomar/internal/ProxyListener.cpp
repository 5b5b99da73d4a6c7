/*
 * Hands a platform event to one listener, with the wrapper put in as its target. relay picks an
 * operation by event name, and the operations end in the same dispatch that direct calls use.
 * calling_ counts the calls under way, so a listener can destroy its own relay while it runs.
 */
#include "tessomar/internal/ProxyListener.h"

#include <array>
#include <string_view>
#include <utility>

namespace tessomar {

std::shared_ptr<ProxyListener> ProxyListener::create(const Options& options) {
    auto self = make<ProxyListener>();
    self->listener = options.listener;
    self->target = options.target;
    return self;
}

bool ProxyListener::dispatch(DisplayEvent& event) {
    if (!alive() || !listener) return false;
    event.target = target;
    // The listener may remove itself, which destroys this relay: the relay is
    // held and its listener kept until the call returns (never copied, which
    // would allocate at every sprite notice).
    const auto keep = sharedSelf<ProxyListener>();
    // Counts in the destructor so that an exception also ends the call. With two nested calls, the
    // inner end takes the count from 2 to 1 and keeps the listener; the outer one reaches 0 and
    // drops it if the relay was destroyed.
    struct Call {
        ProxyListener& relay;
        explicit Call(ProxyListener& r) : relay(r) { ++relay.calling_; }
        ~Call() {
            if (--relay.calling_ == 0 && !relay.alive()) relay.listener = nullptr;
        }
        Call(const Call&) = delete;
        Call& operator=(const Call&) = delete;
    } call(*this);
    return listener(event);
}

namespace {
DisplayEvent fromPlatform(const platform::DisplayEvent& e, EventAttacher* target) {
    // The order must match the fields of DisplayEvent: the wrapper fills target, the platform
    // object fills object.
    return {e.name, e.phase, e.spritePhase, e.x,     e.y,    e.xStart, e.yStart,
            e.id,   e.time,  e.numTaps,     e.frame, target, e.target};
}
}  // namespace

bool ProxyListener::dispatch(platform::DisplayEvent& e) {
    auto event = fromPlatform(e, target);
    return dispatch(event);
}

bool ProxyListener::relay(platform::DisplayEvent& e) {
    using Operation = bool (ProxyListener::*)(DisplayEvent&);
    static const std::array<std::pair<std::string_view, Operation>, 4> operations{
        {{"sprite", &ProxyListener::sprite},
         {"tap", &ProxyListener::tap},
         {"touch", &ProxyListener::touch},
         {"tessomarSprite", &ProxyListener::tessomarSprite}}};
    for (const auto& [name, operation] : operations) {
        if (e.name != name) continue;
        auto event = fromPlatform(e, target);
        return (this->*operation)(event);
    }
    return false;
}

void ProxyListener::onDestroy() {
    // During a call the function object must survive; the end of the outermost call clears it.
    if (calling_ == 0) listener = nullptr;
    target = nullptr;
    Object::onDestroy();
}

}  // namespace tessomar
