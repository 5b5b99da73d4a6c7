#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>

namespace tessomar {

namespace detail {

struct ListenerList {
    struct Entry {
        std::uint64_t id;
        std::function<void(const void*)> fn;
        bool removed = false;
    };
    // A deque: entries added during a dispatch never move the ones being called.
    // Ids only grow, so the entries stay sorted by id.
    std::deque<Entry> entries;
    std::size_t live = 0;  // entries not removed
    int dispatching = 0;
    bool dirty = false;  // removed during a dispatch

    void add(std::uint64_t id, std::function<void(const void*)> fn);
    // A search, then the removed entries are dropped once they outnumber the
    // live ones: spread over many removals, constant time each.
    void remove(std::uint64_t id);
    void compact();
};

}  // namespace detail

// Unsubscribes when destroyed or reset. Safe to outlive its bus.
class Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<detail::ListenerList> list, std::uint64_t id)
        : list_(std::move(list)), id_(id) {}
    Subscription(Subscription&& o) noexcept : list_(std::move(o.list_)), id_(o.id_) { o.id_ = 0; }
    Subscription& operator=(Subscription&& o) noexcept {
        if (this != &o) {
            reset();
            list_ = std::move(o.list_);
            id_ = o.id_;
            o.id_ = 0;
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { reset(); }

    void reset() {
        if (auto list = list_.lock(); list && id_) list->remove(id_);
        list_.reset();
        id_ = 0;
    }
    bool active() const { return id_ != 0 && !list_.expired(); }

private:
    std::weak_ptr<detail::ListenerList> list_;
    std::uint64_t id_ = 0;
};

// The global event bus. An event is a struct with a static `name`:
//   struct AnimalDead { static constexpr auto name = "animalDead"; ... };
// Every listener hears every event in subscription order. A listener added
// during a dispatch first hears the next event; one removed during a dispatch
// hears nothing more.
class EventBus {
public:
    template <class E>
    [[nodiscard]] Subscription on(std::function<void(const E&)> fn) {
        auto& list = listFor(typeid(E));
        const auto id = nextId_++;
        list->add(id, [f = std::move(fn)](const void* e) { f(*static_cast<const E*>(e)); });
        return Subscription(list, id);
    }

    template <class E>
    void send(const E& event) {
        auto it = lists_.find(typeid(E));
        if (it == lists_.end()) return;
        dispatch(it->second, &event);
    }

    template <class E>
    std::size_t listenerCount() const {
        auto it = lists_.find(typeid(E));
        if (it == lists_.end()) return 0;
        return it->second->live;
    }

private:
    std::shared_ptr<detail::ListenerList>& listFor(std::type_index type);
    static void dispatch(std::shared_ptr<detail::ListenerList> list, const void* event);

    std::unordered_map<std::type_index, std::shared_ptr<detail::ListenerList>> lists_;
    std::uint64_t nextId_ = 1;
};

}  // namespace tessomar
