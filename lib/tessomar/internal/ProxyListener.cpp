#include "tessomar/internal/ProxyListener.h"

namespace tessomar {

std::shared_ptr<ProxyListener> ProxyListener::create(const Options& options) {
    auto self = std::make_shared<ProxyListener>();
    self->listener = options.listener;
    self->target = options.target;
    return self;
}

bool ProxyListener::dispatch(DisplayEvent& event) {
    if (!alive() || !listener) return false;
    event.target = target;
    // A copy: the listener may remove itself, which destroys this relay.
    auto fn = listener;
    return fn(event);
}

bool ProxyListener::dispatch(platform::DisplayEvent& e) {
    DisplayEvent event{e.name, e.phase, e.x,       e.y,     e.xStart, e.yStart,
                       e.id,   e.time,  e.numTaps, e.frame, target,   e.target};
    return dispatch(event);
}

void ProxyListener::onDestroy() {
    listener = nullptr;
    target = nullptr;
    Object::onDestroy();
}

}  // namespace tessomar
