#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Display.h"
#include "tessomar/Object.h"
#include "tessomar/internal/ProxyListener.h"

namespace tessomar {

// Keeps a wrapper's listeners: each one gets a relay that is registered with
// the platform object, so the listener sees the wrapper as the event's target.
class EventAttacher : public Object {
public:
    // Creates the relay registry on `object`, or on a hidden group of its own.
    virtual void installListeners(std::shared_ptr<platform::DisplayObject> object = nullptr);
    // Returns the id that removes it.
    virtual ListenerId addEventListener(const std::string& event, DisplayListener listener);
    // Removing a listener that was never added is a usage error.
    virtual void removeEventListener(const std::string& event, ListenerId id);
    // Straight to this wrapper's listeners of `event.name`, in the order they were
    // added, until one returns true; false when none is registered under the name.
    virtual bool dispatchEvent(DisplayEvent& event);

    bool proxyListenersInstalled() const { return proxyListenersInstalled_; }
    bool proxyHasInternalTarget() const { return proxyHasInternalTarget_; }
    const std::shared_ptr<platform::DisplayObject>& proxyTarget() const { return proxyTarget_; }
    std::size_t listenerCount(const std::string& event) const;

protected:
    // Unregisters what is still registered (owners remove their listeners first).
    void onDestroy() override;

private:
    struct Relay {
        ListenerId id;
        std::shared_ptr<ProxyListener> proxy;
        std::uint64_t platformId;
    };
    bool proxyListenersInstalled_ = false;
    bool proxyHasInternalTarget_ = false;
    std::shared_ptr<platform::DisplayObject> proxyTarget_;
    std::map<std::string, std::vector<Relay>> proxyListeners_;
    ListenerId nextListener_ = 1;
};

}  // namespace tessomar
