#include "tessomar/Object.h"

#include <algorithm>

#include "tessomar/Context.h"

namespace tessomar {

namespace {

struct HeldToken final : detail::Held {
    platform::Token token;
    explicit HeldToken(platform::Token t) : token(std::move(t)) {}
    void release() override { token.reset(); }
    bool over() const override { return !token.active(); }
};

}  // namespace

void Object::destroy() {
    if (destroyed_) {
        auto& u = ctx().utils;
        u.print("[Warning] *X*X*X*X*X*X*X*X*X*X*X*");
        u.print("[Warning] *X*                 *X*");
        u.print("[Warning] *X*  Fake  Destroy  *X*");
        u.print("[Warning] *X*                 *X*");
        u.print("[Warning] *X*X*X*X*X*X*X*X*X*X*X*");
        u.softError("");
        return;
    }
    // Keeps the object alive through its own release chain, whoever drops it.
    auto keep = weak_from_this().lock();
    releaseAll(first_);
    firstReleased_ = true;
    onDestroy();
    releaseAll(owned_);
    destroyed_ = true;
    id_ = 0;
}

void Object::releaseAll(HeldList& list) {
    // Newest first; what a release hands over meanwhile is let go as well.
    while (!list.empty()) {
        auto last = std::move(list.back());
        list.pop_back();
        last->release();
    }
}

std::uint64_t Object::nextId() {
    return hasContext() ? ctx().utils.getUuid() : 0;
}

void Object::own(platform::Token token) {
    keep(std::make_unique<HeldToken>(std::move(token)));
}

void Object::ownFirst(platform::Token token) {
    keepFirst(std::make_unique<HeldToken>(std::move(token)));
}

void Object::keep(std::unique_ptr<detail::Held> held) {
    if (destroyed_) {
        // Too late to hold it: it goes at once.
        held->release();
        return;
    }
    keepIn(owned_, pruneAt_, std::move(held));
}

void Object::keepFirst(std::unique_ptr<detail::Held> held) {
    if (firstReleased_) {
        held->release();
        return;
    }
    keepIn(first_, pruneFirstAt_, std::move(held));
}

void Object::keepIn(HeldList& list, std::size_t& pruneAt, std::unique_ptr<detail::Held> held) {
    // Timers and children that ended by themselves are let go now and then,
    // so an object that schedules all its life holds only what still runs.
    if (list.size() >= pruneAt) {
        std::erase_if(list, [](const auto& h) { return h->over(); });
        pruneAt = std::max<std::size_t>(16, list.size() * 2);
    }
    list.push_back(std::move(held));
}

void Object::forget(const void* slot) {
    const auto same = [slot](const auto& h) { return h->slot() == slot; };
    std::erase_if(owned_, same);
    std::erase_if(first_, same);
}

platform::Token Object::subscribeFrame(std::function<void(const EnterFrame&)> fn) {
    return ctx().bus.on<EnterFrame>(std::move(fn));
}

}  // namespace tessomar
