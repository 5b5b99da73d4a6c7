#include "tessomar/EventBus.h"

#include <algorithm>

namespace tessomar {

namespace detail {

void ListenerList::remove(std::uint64_t id) {
    for (auto& e : entries)
        if (e.id == id) e.removed = true;
    dirty = true;
    if (dispatching == 0) compact();
}

void ListenerList::compact() {
    std::erase_if(entries, [](const Entry& e) { return e.removed; });
    dirty = false;
}

}  // namespace detail

Token EventBus::token(const std::shared_ptr<detail::ListenerList>& list, std::uint64_t id) {
    return Token(list, id, [](void* entries, std::uint64_t entry) {
        static_cast<detail::ListenerList*>(entries)->remove(entry);
    });
}

std::shared_ptr<detail::ListenerList>& EventBus::listFor(std::type_index type) {
    auto& list = lists_[type];
    if (!list) list = std::make_shared<detail::ListenerList>();
    return list;
}

void EventBus::dispatch(std::shared_ptr<detail::ListenerList> list, const void* event) {
    // Held by value: a listener may drop the last subscription, or the bus itself.
    ++list->dispatching;
    struct Done {
        detail::ListenerList& l;
        ~Done() {
            if (--l.dispatching == 0 && l.dirty) l.compact();
        }
    } done{*list};
    const auto n = list->entries.size();
    for (std::size_t i = 0; i < n; ++i) {
        auto& entry = list->entries[i];
        if (!entry.removed) entry.fn(event);
    }
}

}  // namespace tessomar
