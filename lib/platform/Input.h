#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Display.h"
#include "platform/Token.h"

namespace platform {

// The hardware keys the game answers to.
// Back is the hardware key; letters and digits reach developer screens.
enum class Key {
    Back,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Digit0,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9
};
template <>
struct EnumNames<Key> {
    static constexpr std::string_view what = "key";
    static constexpr std::array<std::string_view, 37> names = {
        "back", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l",
        "m",    "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y",
        "z",    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
};
enum class KeyPhase { Down, Up };
template <>
struct EnumNames<KeyPhase> {
    static constexpr std::string_view what = "key phase";
    static constexpr std::array<std::string_view, 2> names = {"down", "up"};
};

// A hardware key. Listeners set `caught` once they have acted on it.
struct KeyEvent {
    Key keyName = Key::Back;
    KeyPhase phase = KeyPhase::Down;
    bool caught = false;
};
using KeyListener = std::function<bool(KeyEvent&)>;

namespace detail {
struct InputListeners;
}

// One piece of raw input as a backend queues it: a touch phase or a key.
struct RawInput {
    bool key = false;
    TouchPhase touch = TouchPhase::Began;
    Key keyName = Key::Back;
    KeyPhase keyPhase = KeyPhase::Down;
    Point at;  // touch: content units
    std::uint64_t id = 0;
    bool operator==(const RawInput&) const = default;
};

// The old name of the input listener token.
using InputHandle = Token;

// Touches and keys, routed through the display tree. Backends (and tests, in
// the headless run) queue raw input; the platform delivers it in the input
// phase of the next frame.
//
// A touch goes to the object that has the focus for it, else to the objects
// under the finger, topmost first, until a listener returns true; a touch that
// no object keeps goes to the runtime listeners. A touch that ends near where it
// began is also a "tap", routed the same way.
class Input {
public:
    explicit Input(Stage& stage);
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // Every touch gets a fresh id, never reused.
    std::uint64_t newTouchId() { return ++lastTouchId_; }
    void queueTouch(TouchPhase phase, Point content, std::uint64_t id);
    void queueKey(Key key, KeyPhase phase);
    // A replay queues what was recorded; a touch id it brings is never handed out again.
    void queue(const RawInput& raw);
    // What waits for the next frame, in order (the recorder writes it down).
    const std::vector<RawInput>& pending() const { return queue_; }

    // Headless helpers: a new finger down, its moves and its lift.
    std::uint64_t touchBegan(Point content);
    void touchMoved(std::uint64_t id, Point content);
    void touchEnded(std::uint64_t id, Point content);
    void touchCancelled(std::uint64_t id);
    // Down and up of a key in one frame.
    void pressKey(Key key = Key::Back);

    // Delivers everything queued; `nowMs` stamps the events.
    void deliver(double nowMs);

    // The later phases of that touch go to `object` only, wherever the finger
    // goes; nullptr gives the touch back to the tree.
    void setFocus(DisplayObject* object, std::uint64_t touchId);
    DisplayObject* focus(std::uint64_t touchId) const;

    // "touch" and "tap" events that no display object kept.
    [[nodiscard]] Token addRuntimeListener(const std::string& event, DisplayListener listener);
    // Keys go to their listeners newest first; each sees whether one before it caught the key.
    [[nodiscard]] Token addKeyListener(KeyListener listener);

    // Touches in progress.
    std::size_t activeTouches() const { return touches_.size(); }
    // The running number of the touch in progress under that id (counted from 1
    // over every touch that began), 0 when none is. A touch is still in
    // progress while its own "ended" phase is delivered, and an id that comes
    // back (a replay, a mouse) starts a touch with a new number.
    std::uint64_t touchSerial(std::uint64_t id) const {
        auto it = touches_.find(id);
        return it == touches_.end() ? 0 : it->second.serial;
    }
    // A new screen or level stands from now on: a touch already under way
    // belongs to what was there before, so its later phases reach only an
    // object that holds its focus, and it makes no "tap".
    void startScreen() { screenSerial_ = touchSerial_; }

    // Result of the last key delivered: whether any listener handled it.
    bool lastKeyHandled() const { return lastKeyHandled_; }
    // The device's own action for a release of the back key that no listener
    // handled (the platform leaves the application).
    void setBackDefaultAction(std::function<void()> action) { backDefault_ = std::move(action); }

    // A finger that moves less than this (content units) between down and up taps.
    static constexpr double kTapSlop = 10;

private:
    using Raw = RawInput;
    struct Touch {
        Point start;
        std::weak_ptr<DisplayObject> focus;
        bool focused = false;
        std::uint64_t serial = 0;
    };

    static DisplayEvent touchEvent(const char* name, const Raw& raw, const Touch& touch,
                                   double nowMs);
    void deliverTouch(const Raw& raw, double nowMs);
    void deliverKey(const Raw& raw);
    bool route(DisplayEvent& event, const Touch* touch);
    bool onStage(const DisplayObject& object) const;
    Token listenerToken(std::uint64_t id);

    Stage& stage_;
    std::vector<Raw> queue_;
    std::map<std::uint64_t, Touch> touches_;
    std::shared_ptr<detail::InputListeners> listeners_;
    std::uint64_t lastTouchId_ = 0;
    std::uint64_t touchSerial_ = 0;
    std::uint64_t screenSerial_ = 0;  // touches up to this one began before the screen
    bool lastKeyHandled_ = false;
    std::function<void()> backDefault_;
};

}  // namespace platform
