#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/Display.h"
#include "tessomar/Object.h"

namespace tessomar {

class EventAttacher;

// What a wrapper's listener receives: the platform's event, with the wrapper
// (not the platform object) as its target.
struct DisplayEvent {
    std::string name;  // "touch", "tap", "sprite", "tessomarSprite"
    platform::TouchPhase phase = platform::TouchPhase::Began;          // "touch" and "tap"
    platform::SpritePhase spritePhase = platform::SpritePhase::Began;  // "sprite", "tessomarSprite"
    double x = 0, y = 0;
    double xStart = 0, yStart = 0;
    std::uint64_t id = 0;  // the touch
    double time = 0;
    int numTaps = 0;
    int frame = 0;
    EventAttacher* target = nullptr;
    platform::DisplayObject* object = nullptr;  // the platform object that emitted it
};

// Returns true to keep a touch or tap from what lies below.
using DisplayListener = std::function<bool(DisplayEvent&)>;
using ListenerId = std::uint64_t;

// The relay between a platform object and one listener of a wrapper.
class ProxyListener : public Object {
public:
    struct Options {
        DisplayListener listener;
        EventAttacher* target = nullptr;
    };
    static std::shared_ptr<ProxyListener> create(const Options& options);

    // Sets the wrapper as the target and calls the listener; its result.
    bool dispatch(DisplayEvent& event);
    bool dispatch(platform::DisplayEvent& event);
    // From the platform object: its "sprite", "tap", "touch" and "tessomarSprite"
    // events go to the operation of that name; any other name reaches no listener.
    bool relay(platform::DisplayEvent& event);
    // The platform object's events a wrapper's listener can hear.
    bool sprite(DisplayEvent& e) { return dispatch(e); }
    bool tap(DisplayEvent& e) { return dispatch(e); }
    bool touch(DisplayEvent& e) { return dispatch(e); }
    bool tessomarSprite(DisplayEvent& e) { return dispatch(e); }

    DisplayListener listener;
    EventAttacher* target = nullptr;

protected:
    void onDestroy() override;

private:
    int calling_ = 0;  // listener calls under way: a destroy then keeps the listener until they end
};

}  // namespace tessomar
