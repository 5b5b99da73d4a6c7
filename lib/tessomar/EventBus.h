#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>

#include "platform/Token.h"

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

// A bus subscription is the platform's one token: it unsubscribes when
// destroyed or reset and is safe to outlive its bus.
using Token = platform::Token;
// The old name of the bus token.
using Subscription = Token;

// The global event bus. An event is a struct with a static `name`:
//   struct AnimalDead { static constexpr auto name = "animalDead"; ... };
// Every listener hears every event in subscription order. A listener added
// during a dispatch first hears the next event; one removed during a dispatch
// hears nothing more.
class EventBus {
public:
    template <class E>
    [[nodiscard]] Token on(std::function<void(const E&)> fn) {
        auto& list = listFor(typeid(E));
        const auto id = nextId_++;
        list->add(id, [f = std::move(fn)](const void* e) { f(*static_cast<const E*>(e)); });
        return token(list, id);
    }

    template <class E>
    void send(const E& event) {
        auto it = lists_.find(typeid(E));
        if (it == lists_.end()) return;
        dispatch(it->second, &event);
    }

    // True while an event of that type is being handed to its listeners.
    template <class E>
    bool dispatching() const {
        auto it = lists_.find(typeid(E));
        return it != lists_.end() && it->second->dispatching > 0;
    }

    template <class E>
    std::size_t listenerCount() const {
        auto it = lists_.find(typeid(E));
        if (it == lists_.end()) return 0;
        return it->second->live;
    }

private:
    static Token token(const std::shared_ptr<detail::ListenerList>& list, std::uint64_t id);
    std::shared_ptr<detail::ListenerList>& listFor(std::type_index type);
    static void dispatch(std::shared_ptr<detail::ListenerList> list, const void* event);

    std::unordered_map<std::type_index, std::shared_ptr<detail::ListenerList>> lists_;
    std::uint64_t nextId_ = 1;
};

}  // namespace tessomar
