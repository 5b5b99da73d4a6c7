#include "tessomar/EventBus.h"

#include <algorithm>

namespace tessomar {

namespace detail {

void ListenerList::add(std::uint64_t id, std::function<void(const void*)> fn) {
    entries.push_back({id, std::move(fn)});
    ++live;
}

void ListenerList::remove(std::uint64_t id) {
    const auto it = std::lower_bound(entries.begin(), entries.end(), id,
                                     [](const Entry& e, std::uint64_t key) { return e.id < key; });
    if (it == entries.end() || it->id != id || it->removed) return;
    it->removed = true;
    --live;
    if (dispatching > 0) {
        // It may be the one running: it goes when the dispatch is over.
        dirty = true;
        return;
    }
    // What it captured goes now, whenever the entry itself goes.
    it->fn = nullptr;
    if (entries.size() - live > live) compact();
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
            // A dispatch walks them all anyway, so its removals go in one sweep.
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
