#include "game/RogueTracker.h"

#include <algorithm>

#include "ShellEvents.h"
#include "tessomar/Context.h"

namespace pb {

std::shared_ptr<RogueTracker> RogueTracker::create() {
    auto self = make<RogueTracker>();
    auto& bus = tessomar::ctx().bus;
    self->own(bus.on<AddRogueElement>(self->callback<RogueTracker>(
        [](RogueTracker& t, const AddRogueElement& e) { t.add(e.element); })));
    self->own(bus.on<RemoveRogueElement>(self->callback<RogueTracker>(
        [](RogueTracker& t, const RemoveRogueElement& e) { t.remove(e.id, e.element); })));
    self->own(bus.on<PurgeRogueElements>(self->callback<RogueTracker>(
        [](RogueTracker& t, const PurgeRogueElements&) { t.purge(); })));
    self->own(bus.on<GamePause>(self->callback<RogueTracker>(
        [](RogueTracker& t, const GamePause& e) { t.paused_ = e.status; })));
    self->own(self->everyFrame<RogueTracker>(
        [](RogueTracker& t, const tessomar::EnterFrame& e) { t.drive(e.time, e.dt); }));
    return self;
}

std::size_t RogueTracker::size() const {
    std::size_t n = elements_.size() + pendingAdds_.size();
    for (auto id : pendingRemovals_) n -= elements_.count(id);
    return n;
}

bool RogueTracker::tracks(std::uint64_t id) const {
    const bool removed =
        std::find(pendingRemovals_.begin(), pendingRemovals_.end(), id) != pendingRemovals_.end();
    if (elements_.count(id) && !removed) return true;
    return std::any_of(pendingAdds_.begin(), pendingAdds_.end(),
                       [id](const auto& e) { return e->id() == id; });
}

void RogueTracker::add(std::shared_ptr<RogueElement> element) {
    if (!element) return;
    // Two elements without an id would share key 0, and one would be freed
    // without its destroy.
    if (element->id() == 0) {
        tessomar::ctx().utils.softError("[Warning] Rogue element without an id refused.");
        return;
    }
    if (walking_ > 0) {
        pendingAdds_.push_back(std::move(element));
        return;
    }
    const auto id = element->id();
    elements_[id] = std::move(element);  // the same id replaces the earlier element
}

void RogueTracker::remove(std::uint64_t id, const RogueElement* element) {
    if (walking_ > 0) {
        // An element added during this walk and gone again never reaches the map.
        std::erase_if(pendingAdds_, [element](const auto& e) { return e.get() == element; });
        auto it = elements_.find(id);
        if (it != elements_.end() && it->second.get() == element) pendingRemovals_.push_back(id);
        return;
    }
    auto it = elements_.find(id);
    if (it != elements_.end() && it->second.get() == element) elements_.erase(it);
}

// Changes made while the map is walked are applied when the outermost walk ends.
struct RogueTracker::WalkGuard {
    RogueTracker& tracker;
    explicit WalkGuard(RogueTracker& t) : tracker(t) { ++tracker.walking_; }
    ~WalkGuard() {
        if (--tracker.walking_ == 0) tracker.settle();
    }
};

void RogueTracker::settle() {
    for (auto id : pendingRemovals_) elements_.erase(id);
    pendingRemovals_.clear();
    auto adds = std::move(pendingAdds_);
    pendingAdds_.clear();
    for (auto& e : adds) elements_[e->id()] = std::move(e);
}

bool RogueTracker::withdrawn(std::uint64_t id) const {
    return std::find(pendingRemovals_.begin(), pendingRemovals_.end(), id) !=
           pendingRemovals_.end();
}

void RogueTracker::drive(double time, double dt) {
    auto& utils = tessomar::ctx().utils;
    const Frame frame{time, dt, paused_};
    const WalkGuard walk(*this);
    for (auto& [key, element] : elements_) {
        if (withdrawn(key)) continue;
        if (!element->alive()) {
            utils.softError("[Warning] Rogue element " + std::to_string(key) + " missing.");
            continue;
        }
        if (element->hasEnterFrame()) {
            auto keep = element;  // it may withdraw itself while it runs
            keep->enterFrame(frame);
        }
    }
}

void RogueTracker::purge() {
    tessomar::ctx().utils.print("[Rogues] purgeRogueElements");
    const WalkGuard walk(*this);
    // Copies: each destroy withdraws its element. Those announced earlier in a
    // pass still going on belong to the stage being cleared as well.
    auto snapshot = elements_;
    auto announced = pendingAdds_;
    for (auto& [key, element] : snapshot) {
        // One that an earlier element's destroy took with it has withdrawn already.
        if (withdrawn(key)) continue;
        element->destroy();
    }
    for (auto& element : announced)
        if (std::find(pendingAdds_.begin(), pendingAdds_.end(), element) != pendingAdds_.end())
            element->destroy();
}

void RogueTracker::onDestroy() {
    auto snapshot = elements_;
    elements_.clear();
    for (auto& [key, element] : snapshot)
        if (element->alive()) element->destroy();
    Object::onDestroy();
}

}  // namespace pb
