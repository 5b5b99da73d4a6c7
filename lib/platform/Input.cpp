/*
 * Queues touches and keys and, on deliver(), hands them out in the order they were queued. A touch
 * phase goes through deliverTouch(), which keeps the state of each finger in touches_, and then
 * route(), which picks the receiver; a key goes through deliverKey() straight to the key
 * listeners. Touch, tap and key listeners share one list, whose walking count holds back additions
 * and erasures while it is being called. Began has to be queued before the later phases of an id,
 * since phases of an unknown id are dropped.
 */
#include "platform/Input.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace detail {

struct InputListeners {
    struct Entry {
        std::uint64_t id;
        std::string event;  // "touch", "tap" or "key"
        DisplayListener touch;
        KeyListener key;
        bool removed = false;
    };
    // Listeners added during a walk wait in `added`, so the ones being called
    // never move and are called in place.
    std::vector<Entry> entries, added;
    std::uint64_t nextId = 1;
    int walking = 0;
    bool removedAny = false;

    std::uint64_t add(Entry e) {
        e.id = nextId++;
        const auto id = e.id;
        (walking > 0 ? added : entries).push_back(std::move(e));
        return id;
    }
    void remove(std::uint64_t id) {
        for (auto* list : {&entries, &added})
            for (auto& e : *list)
                if (e.id == id) {
                    // Only flagged here, because the entry may be the listener now running and its
                    // function must not be destroyed under it.
                    e.removed = true;
                    removedAny = true;
                }
        compact();
    }
    // Acts only once the outermost walk has ended, since a listener may start another. Flagged
    // entries leave `added` before it is merged, so a listener added and removed within one walk
    // never gets into `entries`.
    void compact() {
        if (walking > 0) return;
        if (removedAny) {
            const auto removed = [](const Entry& e) { return e.removed; };
            std::erase_if(entries, removed);
            std::erase_if(added, removed);
            removedAny = false;
        }
        for (auto& e : added) entries.push_back(std::move(e));
        added.clear();
    }
};

}  // namespace detail

Input::Input(Stage& stage)
    : stage_(stage), listeners_(std::make_shared<detail::InputListeners>()) {}

Input::~Input() = default;

void Input::queueTouch(TouchPhase phase, Point content, std::uint64_t id) {
    queue_.push_back({.key = false, .touch = phase, .at = content, .id = id});
}

void Input::queueKey(Key key, KeyPhase phase) {
    queue_.push_back({.key = true, .keyName = key, .keyPhase = phase});
}

void Input::queue(const RawInput& raw) {
    // With lastTouchId_ at 3, a recorded id 7 raises it to 7 and the next new touch gets 8.
    if (!raw.key) lastTouchId_ = std::max(lastTouchId_, raw.id);
    queue_.push_back(raw);
}

std::uint64_t Input::touchBegan(Point content) {
    const auto id = newTouchId();
    queueTouch(TouchPhase::Began, content, id);
    return id;
}

void Input::touchMoved(std::uint64_t id, Point content) {
    queueTouch(TouchPhase::Moved, content, id);
}

void Input::touchEnded(std::uint64_t id, Point content) {
    queueTouch(TouchPhase::Ended, content, id);
}

void Input::touchCancelled(std::uint64_t id) {
    auto it = touches_.find(id);
    // A cancel has no position of its own, so it reports where the touch began, or the origin
    // while its Began still waits in the queue.
    queueTouch(TouchPhase::Cancelled, it == touches_.end() ? Point{} : it->second.start, id);
}

void Input::pressKey(Key key) {
    queueKey(key, KeyPhase::Down);
    queueKey(key, KeyPhase::Up);
}

void Input::deliver(double nowMs) {
    // Taking the queue first lets listeners queue more input during the loop; it waits for the
    // next deliver().
    auto pending = std::move(queue_);
    queue_.clear();
    for (const auto& raw : pending) {
        if (raw.key)
            deliverKey(raw);
        else
            deliverTouch(raw, nowMs);
    }
}

void Input::setFocus(DisplayObject* object, std::uint64_t touchId) {
    auto it = touches_.find(touchId);
    if (it == touches_.end()) return;
    if (object) {
        it->second.focus = object->weak_from_this();
        // Kept apart from the weak pointer so that a touch whose object has died still counts as
        // focused: route() then drops its events instead of giving them to the tree.
        it->second.focused = true;
    } else {
        it->second.focus.reset();
        it->second.focused = false;
    }
}

DisplayObject* Input::focus(std::uint64_t touchId) const {
    auto it = touches_.find(touchId);
    if (it == touches_.end() || !it->second.focused) return nullptr;
    return it->second.focus.lock().get();
}

Token Input::listenerToken(std::uint64_t id) {
    return Token(listeners_, id, [](void* list, std::uint64_t entry) {
        static_cast<detail::InputListeners*>(list)->remove(entry);
    });
}

Token Input::addRuntimeListener(const std::string& event, DisplayListener listener) {
    return listenerToken(listeners_->add({0, event, std::move(listener), nullptr}));
}

Token Input::addKeyListener(KeyListener listener) {
    return listenerToken(listeners_->add({0, "key", nullptr, std::move(listener)}));
}

bool Input::onStage(const DisplayObject& object) const {
    const DisplayObject* o = &object;
    while (o->parent()) o = o->parent();
    return o == &stage_;
}

bool Input::route(DisplayEvent& event, const Touch* touch) {
    if (touch && touch->focused) {
        // A focused touch goes to its object alone; a removed object gets nothing.
        auto object = touch->focus.lock();
        if (!object || !onStage(*object)) return false;
        return object->dispatchEvent(event);
    }
    for (const auto& object : hitTest(stage_, {event.x, event.y}))
        if (object->hasEventListener(event.name) && object->dispatchEvent(event)) return true;
    // Nothing kept it: the runtime listeners hear it.
    auto keep = listeners_;
    ++keep->walking;
    bool handled = false;
    const auto n = keep->entries.size();
    for (std::size_t i = 0; i < n && !handled; ++i) {
        auto& entry = keep->entries[i];
        if (entry.removed || entry.event != event.name) continue;
        event.target = nullptr;
        handled = entry.touch(event);
    }
    --keep->walking;
    keep->compact();
    return handled;
}

DisplayEvent Input::touchEvent(const char* name, const Raw& raw, const Touch& touch, double nowMs) {
    DisplayEvent e;
    e.name = name;
    e.phase = raw.touch;
    e.x = raw.at.x;
    e.y = raw.at.y;
    e.xStart = touch.start.x;
    e.yStart = touch.start.y;
    e.id = raw.id;
    e.time = nowMs;
    return e;
}

void Input::deliverTouch(const Raw& raw, double nowMs) {
    if (raw.touch == TouchPhase::Began) touches_[raw.id] = Touch{raw.at, {}, false, ++touchSerial_};
    auto it = touches_.find(raw.id);
    if (it == touches_.end()) return;  // a later phase of a touch that never began
    // A copy, because listeners may change or end the touch while it is routed. A focus set during
    // this phase therefore counts from the next one.
    Touch touch = it->second;
    // If startScreen() ran when two touches had begun, serials 1 and 2 are earlier and serial 3
    // belongs to the new screen.
    const bool earlier = touch.serial <= screenSerial_;
    auto event = touchEvent("touch", raw, touch, nowMs);
    if (!earlier || touch.focused) route(event, &touch);

    if (raw.touch != TouchPhase::Ended && raw.touch != TouchPhase::Cancelled) return;
    touches_.erase(raw.id);
    // Only the two end points count, not the path between them: from (100, 100) to (106, 108) is
    // exactly 10 and still taps, to (107, 108) is about 10.6 and does not. The tap is routed
    // without the touch, so a focus does not steer it.
    if (!earlier && raw.touch == TouchPhase::Ended &&
        std::hypot(raw.at.x - touch.start.x, raw.at.y - touch.start.y) <= kTapSlop) {
        auto tap = touchEvent("tap", raw, touch, nowMs);
        tap.numTaps = 1;
        route(tap, nullptr);
    }
}

void Input::deliverKey(const Raw& raw) {
    KeyEvent event{raw.keyName, raw.keyPhase, false};
    auto keep = listeners_;
    ++keep->walking;
    bool handled = false;
    // Newest first: the window on top answers before the scene under it.
    for (std::size_t i = keep->entries.size(); i-- > 0;) {
        auto& entry = keep->entries[i];
        if (entry.removed || entry.event != "key") continue;
        // No early exit: older listeners still run after one has handled the key, and they share
        // the same event.
        if (entry.key(event)) handled = true;
    }
    --keep->walking;
    keep->compact();
    lastKeyHandled_ = handled;
    // Only the release counts here, so handling Back on its Down phase alone does not hold off the
    // default action.
    if (!handled && raw.keyName == Key::Back && raw.keyPhase == KeyPhase::Up && backDefault_)
        backDefault_();
}

}  // namespace platform
