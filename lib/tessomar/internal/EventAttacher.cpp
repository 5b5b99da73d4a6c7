#include "tessomar/internal/EventAttacher.h"

#include "tessomar/Context.h"

namespace tessomar {

void EventAttacher::installListeners(std::shared_ptr<platform::DisplayObject> object) {
    proxyListenersInstalled_ = true;
    proxyListeners_.clear();
    proxyHasInternalTarget_ = object != nullptr;
    if (!object) {
        auto hidden = platform::Group::create();
        hidden->isVisible = false;
        object = hidden;
    }
    proxyTarget_ = std::move(object);
}

ListenerId EventAttacher::addEventListener(const std::string& event, DisplayListener listener) {
    if (!proxyListenersInstalled_) installListeners();
    auto proxy = ProxyListener::create({.listener = std::move(listener), .target = this});
    std::weak_ptr<ProxyListener> weak = proxy;
    const auto platformId =
        proxyTarget_->addEventListener(event, [weak](platform::DisplayEvent& e) {
            auto p = weak.lock();
            return p && p->relay(e);
        });
    const ListenerId id = nextListener_++;
    proxyListeners_[event].push_back({id, std::move(proxy), platformId});
    return id;
}

void EventAttacher::removeEventListener(const std::string& event, ListenerId id) {
    if (!proxyListenersInstalled_) installListeners();
    auto& relays = proxyListeners_[event];
    for (auto it = relays.begin(); it != relays.end(); ++it) {
        if (it->id != id) continue;
        proxyTarget_->removeEventListener(event, it->platformId);
        auto proxy = std::move(it->proxy);
        relays.erase(it);
        if (proxy->alive()) proxy->destroy();
        return;
    }
    ctx().utils.softError("removeEventListener: no listener " + std::to_string(id) + " for \"" +
                          event + "\"");
}

bool EventAttacher::dispatchEvent(DisplayEvent& event) {
    if (!proxyListenersInstalled_) installListeners();
    // A listener may drop the wrapper's last owner; the later ones still see it.
    const auto keep = weak_from_this().lock();
    auto it = proxyListeners_.find(event.name);
    if (it == proxyListeners_.end() || it->second.empty()) return false;
    // A copy: a listener may add or remove listeners while it runs. The
    // outermost dispatch copies into a list kept from call to call, so the
    // animation notices of every frame allocate nothing.
    static std::vector<std::shared_ptr<ProxyListener>> outermost;
    static int dispatching = 0;
    std::vector<std::shared_ptr<ProxyListener>> nested;
    auto& relays = dispatching > 0 ? nested : outermost;
    relays.clear();
    for (const auto& r : it->second) relays.push_back(r.proxy);
    struct Depth {
        std::vector<std::shared_ptr<ProxyListener>>& list;
        Depth(std::vector<std::shared_ptr<ProxyListener>>& l) : list(l) { ++dispatching; }
        ~Depth() {
            if (--dispatching == 0) list.clear();  // holds no listener past the dispatch
        }
    } depth(relays);
    for (const auto& proxy : relays)
        if (proxy->alive() && proxy->dispatch(event)) return true;
    return false;
}

std::size_t EventAttacher::listenerCount(const std::string& event) const {
    auto it = proxyListeners_.find(event);
    return it == proxyListeners_.end() ? 0 : it->second.size();
}

void EventAttacher::onDestroy() {
    for (auto& [event, relays] : proxyListeners_)
        for (auto& r : relays) {
            if (proxyTarget_) proxyTarget_->removeEventListener(event, r.platformId);
            if (r.proxy->alive()) r.proxy->destroy();
        }
    proxyListeners_.clear();
    proxyTarget_.reset();
    // Wiped: a late add or remove starts from a fresh registry, never from the gone target.
    proxyListenersInstalled_ = false;
    proxyHasInternalTarget_ = false;
    Object::onDestroy();
}

}  // namespace tessomar
