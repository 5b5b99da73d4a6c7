#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/Token.h"

namespace tessomar {

struct EnterFrame;

class Object;

// The weak self a callback that may run late captures: `lock` gives the
// object while it is alive, else nullptr.
template <class T>
class WeakSelf {
public:
    WeakSelf() = default;
    explicit WeakSelf(std::weak_ptr<T> self) : self_(std::move(self)) {}
    std::shared_ptr<T> lock() const {
        auto s = self_.lock();
        return s && s->alive() ? s : nullptr;
    }
    bool alive() const { return lock() != nullptr; }

private:
    std::weak_ptr<T> self_;
};

namespace detail {

// What `Object::own` takes, and how each is let go at destroy.
template <class R>
concept OwnedChild = requires(const R& r) {
    { r.get() } -> std::convertible_to<const Object*>;
};
template <class R>
concept OwnedHandle = requires(R r) {
    r.cancel();
    { r.active() } -> std::convertible_to<bool>;
};
template <class R>
concept OwnedParticles = requires(R r) {
    r.remove();
    { r.active() } -> std::convertible_to<bool>;
};
template <class R>
concept OwnedTnt = requires(const R& r) {
    r->cancel();
    { r->shouldRemove() } -> std::convertible_to<bool>;
};
template <class R>
concept OwnedNode = requires(const R& r) {
    r->removeSelf();
};

template <class R>
concept Ownable =
    OwnedChild<R> || OwnedHandle<R> || OwnedParticles<R> || OwnedTnt<R> || OwnedNode<R>;

// How each kind is let go at destroy, and whether it ended by itself.
template <class D>
void release(D& r) {
    if constexpr (OwnedChild<D>) {
        if (r && r->alive()) r->destroy();
    } else if constexpr (OwnedHandle<D>) {
        r.cancel();
    } else if constexpr (OwnedParticles<D>) {
        r.remove();
    } else if constexpr (OwnedTnt<D>) {
        if (r) r->cancel();
    } else {
        if (r) r->removeSelf();
    }
}
template <class D>
bool over(const D& r) {
    if constexpr (OwnedChild<D>)
        return !r || !r->alive();
    else if constexpr (OwnedHandle<D> || OwnedParticles<D>)
        return !r.active();
    else if constexpr (OwnedTnt<D>)
        return !r || r->shouldRemove();
    else
        return false;
}

struct Held {
    virtual ~Held() = default;
    virtual void release() = 0;
    // Ended by itself: nothing left to release.
    virtual bool over() const = 0;
    // The slot this entry stands for, if any.
    virtual const void* slot() const { return nullptr; }
};

}  // namespace detail

// A member that holds one owned thing at a time: a child object, a display
// node or a tnt timer or transition, made again over the owner's life.
// `Object::own(slot, next)` destroys the holder it had and owns the new one;
// `clear` destroys the holder now; `release` hands it on undestroyed. At the
// owner's destroy the holder goes with everything else, at the place of its
// latest `own`. A slot is a member of the object that owns into it.
template <class T>
class Slot {
public:
    Slot() = default;
    Slot(const Slot&) = delete;
    Slot& operator=(const Slot&) = delete;

    T* get() const { return p_.get(); }
    T* operator->() const { return p_.get(); }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    const std::shared_ptr<T>& shared() const { return p_; }
    operator const std::shared_ptr<T>&() const { return p_; }  // NOLINT: read like the pointer

    // Destroys the holder (when still alive) and empties the slot.
    void clear() {
        auto last = std::move(p_);
        p_.reset();
        if (last) detail::release(last);
    }
    // Empties the slot without destroying the holder: whoever takes it ends it.
    [[nodiscard]] std::shared_ptr<T> release() { return std::exchange(p_, nullptr); }

private:
    friend class Object;
    std::shared_ptr<T> p_;
};

// Base of the framework's and the game's objects.
//
//   class Fox : public tessomar::Object {
//   public:
//       static std::shared_ptr<Fox> create(const Options& o) {
//           auto self = make<Fox>();   // constructed, with its id
//           self->setup(o);
//           return self;
//       }
//   private:
//       void setup(const Options& o) {
//           own(ctx().bus.on<GamePause>(callback(&Fox::onPause)));   // unsubscribed at destroy
//           own(ctx().platform.timers().schedule(500, callback(&Fox::onBlink), 0));
//           own(Sprite::create({...}));                               // destroyed at destroy
//       }
//       void onDestroy() override { /* only what is special */ Base::onDestroy(); }
//   };
//
// `destroy` releases what `ownFirst` took, then runs the `onDestroy` chain,
// then releases what the object owns, newest first, then leaves it destroyed (`alive()` false,
// `id()` 0). A second call prints the warning banner and raises a soft error. Objects are held by
// shared_ptr, so a destroyed object is never freed memory. A callback that can
// run after the object is gone (timers, tweens, bus, input, platform answers)
// captures a weak self, never `this`: `callback(...)` or `weakSelf<T>()`.
class Object : public std::enable_shared_from_this<Object> {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    void destroy();
    bool alive() const { return !destroyed_; }
    bool destroyed() const { return destroyed_; }
    // The object's unique id, drawn from the framework's counter by `make`;
    // 0 when it was made some other way or was destroyed.
    std::uint64_t id() const { return id_; }

    // The one way to make an object: constructs a T, gives it its id and
    // returns it typed.
    template <class T, class... Args>
    requires std::derived_from<T, Object>
    static std::shared_ptr<T> make(Args&&... args) {
        auto self = std::make_shared<T>(std::forward<Args>(args)...);
        static_cast<Object&>(*self).id_ = nextId();
        return self;
    }

    // Hands a resource to this object; `destroy` releases it, newest first:
    // a subscription token is reset, a timer, tween or tnt timer cancelled, a
    // platform emitter or field removed, a child object destroyed (when still
    // alive), a display node removed from its parent. Returns what it was
    // given (tokens excepted), so a member can keep a handle to it too.
    void own(platform::Token token);
    template <class R>
    requires detail::Ownable<std::decay_t<R>> std::decay_t<R> own(R&& resource) {
        using D = std::decay_t<R>;
        D copy = resource;
        keep(std::make_unique<HeldOf<D>>(std::forward<R>(resource)));
        return copy;
    }
    // Like `own`, but released before `onDestroy` runs: a subscription that
    // must not hear what the object's own teardown sets off.
    void ownFirst(platform::Token token);
    template <class R>
    requires detail::Ownable<std::decay_t<R>> std::decay_t<R> ownFirst(R&& resource) {
        using D = std::decay_t<R>;
        D copy = resource;
        keepFirst(std::make_unique<HeldOf<D>>(std::forward<R>(resource)));
        return copy;
    }

    // Puts `next` in the slot and owns it; the holder the slot had is
    // destroyed first (when it is another and still alive). `next` is made
    // before the old holder goes: when the old one must go first, pass a
    // maker, which runs once the slot is empty.
    template <class T, class U>
    requires detail::Ownable<std::shared_ptr<T>> &&
        std::convertible_to<std::shared_ptr<U>, std::shared_ptr<T>>
    const std::shared_ptr<T>& own(Slot<T>& slot, std::shared_ptr<U> next) {
        return fill<T>(slot, std::move(next), false);
    }
    template <class T, class Make>
    requires std::invocable<Make&>
    const std::shared_ptr<T>& own(Slot<T>& slot, Make&& make) {
        slot.clear();
        return fill<T>(slot, std::shared_ptr<T>(make()), false);
    }
    // The same, but the holder goes before `onDestroy` runs, as with
    // `ownFirst`: what the teardown's own work (a purge, a last event) must
    // find gone already.
    template <class T, class U>
    requires detail::Ownable<std::shared_ptr<T>> &&
        std::convertible_to<std::shared_ptr<U>, std::shared_ptr<T>>
    const std::shared_ptr<T>& ownFirst(Slot<T>& slot, std::shared_ptr<U> next) {
        return fill<T>(slot, std::move(next), true);
    }
    template <class T, class Make>
    requires std::invocable<Make&>
    const std::shared_ptr<T>& ownFirst(Slot<T>& slot, Make&& make) {
        slot.clear();
        return fill<T>(slot, std::shared_ptr<T>(make()), true);
    }

    // Resources still held (those that ended by themselves are let go along the way).
    std::size_t ownedCount() const { return first_.size() + owned_.size(); }

protected:
    // What is special to the class at destroy; overrides call their base's
    // version last. Owned resources are still held while it runs.
    virtual void onDestroy() {}

    // This object, typed: what a caller that needs the shared pointer gets.
    template <class T>
    std::shared_ptr<T> sharedSelf() {
        return std::static_pointer_cast<T>(shared_from_this());
    }
    template <class T>
    WeakSelf<T> weakSelf() {
        return WeakSelf<T>(sharedSelf<T>());
    }
    // A callback that calls a member function of this object, or
    // `fn(T& self, args...)`, only while the object is alive; when it is
    // gone the callback does nothing and answers the empty value (false for
    // an input listener).
    template <class T, class R, class... A>
    auto callback(R (T::*member)(A...)) {
        return [self = weakSelf<T>(), member](A... args) -> R {
            if (const auto s = self.lock()) return ((*s).*member)(std::forward<A>(args)...);
            return R();
        };
    }
    template <class T, class R, class... A>
    auto callback(R (T::*member)(A...) const) {
        return [self = weakSelf<T>(), member](A... args) -> R {
            if (const auto s = self.lock()) return ((*s).*member)(std::forward<A>(args)...);
            return R();
        };
    }
    template <class T, class Fn>
    auto callback(Fn fn) {
        return [self = weakSelf<T>(), fn = std::move(fn)](auto&&... args) {
            using R = decltype(fn(std::declval<T&>(), std::forward<decltype(args)>(args)...));
            if (const auto s = self.lock()) return fn(*s, std::forward<decltype(args)>(args)...);
            return R();
        };
    }

    // A frame-driven object subscribes to the frame event through this, and
    // hands the token to `own`: `self->own(self->everyFrame(&Fader::onFrame))`.
    // The member runs only while the object is alive.
    template <class T>
    [[nodiscard]] platform::Token everyFrame(void (T::*member)(const EnterFrame&)) {
        return subscribeFrame(callback(member));
    }
    // The same with `fn(T& self, const EnterFrame&)`.
    template <class T, class Fn>
    [[nodiscard]] platform::Token everyFrame(Fn fn) {
        return subscribeFrame(callback<T>(std::move(fn)));
    }

private:
    platform::Token subscribeFrame(std::function<void(const EnterFrame&)> fn);

    template <class T>
    const std::shared_ptr<T>& fill(Slot<T>& slot, std::shared_ptr<T> next, bool first) {
        // The old holder goes while still in its slot, as a hand-written
        // destroy before the assignment would have it.
        if (slot.p_ && slot.p_ != next) detail::release(slot.p_);
        slot.p_ = std::move(next);
        forget(&slot);
        auto held = std::make_unique<HeldSlot<T>>(slot);
        first ? keepFirst(std::move(held)) : keep(std::move(held));
        return slot.p_;
    }

    template <class D>
    struct HeldOf final : detail::Held {
        D r;
        explicit HeldOf(D resource) : r(std::move(resource)) {}
        void release() override { detail::release(r); }
        bool over() const override { return detail::over(r); }
    };
    template <class T>
    struct HeldSlot final : detail::Held {
        Slot<T>& held;
        explicit HeldSlot(Slot<T>& s) : held(s) {}
        void release() override { held.clear(); }
        bool over() const override { return detail::over(held.p_); }
        const void* slot() const override { return &held; }
    };

    using HeldList = std::vector<std::unique_ptr<detail::Held>>;

    static std::uint64_t nextId();
    void keep(std::unique_ptr<detail::Held> held);
    void keepFirst(std::unique_ptr<detail::Held> held);
    void keepIn(HeldList& list, std::size_t& pruneAt, std::unique_ptr<detail::Held> held);
    static void releaseAll(HeldList& list);
    // Drops the entry a slot had (in either list), so its holder is released where it was
    // owned last.
    void forget(const void* slot);

    std::uint64_t id_ = 0;
    bool destroyed_ = false;
    bool firstReleased_ = false;
    HeldList first_;
    HeldList owned_;
    std::size_t pruneFirstAt_ = 16;
    std::size_t pruneAt_ = 16;
};

}  // namespace tessomar
