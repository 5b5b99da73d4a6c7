#pragma once

#include <cstdint>
#include <memory>

namespace platform {

// The one subscription token: bus listeners, input listeners, frame hooks and
// system listeners all hand one out. It removes its entry when destroyed or
// reset, and is safe to outlive whatever it subscribed to. Move-only.
//
// A list that hands out tokens gives its own lifetime (a weak pointer to the
// list, or to anything that dies with it), the entry's id, and the function
// that removes that id from it.
class Token {
public:
    using Remove = void (*)(void* owner, std::uint64_t id);

    Token() = default;
    Token(std::weak_ptr<void> owner, std::uint64_t id, Remove remove)
        : owner_(std::move(owner)), id_(id), remove_(remove) {}
    Token(Token&& o) noexcept : owner_(std::move(o.owner_)), id_(o.id_), remove_(o.remove_) {
        o.id_ = 0;
    }
    Token& operator=(Token&& o) noexcept {
        if (this != &o) {
            reset();
            owner_ = std::move(o.owner_);
            id_ = o.id_;
            remove_ = o.remove_;
            o.id_ = 0;
        }
        return *this;
    }
    Token(const Token&) = delete;
    Token& operator=(const Token&) = delete;
    ~Token() { reset(); }

    // Removes the entry now; nothing more reaches its callback.
    void reset() {
        if (id_ && remove_)
            if (const auto owner = owner_.lock()) remove_(owner.get(), id_);
        owner_.reset();
        id_ = 0;
    }
    // True while the entry is subscribed and its list still exists.
    bool active() const { return id_ != 0 && !owner_.expired(); }

private:
    std::weak_ptr<void> owner_;
    std::uint64_t id_ = 0;
    Remove remove_ = nullptr;
};

}  // namespace platform
