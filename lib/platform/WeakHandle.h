#pragma once

#include <memory>
#include <type_traits>
#include <utility>

namespace platform {

// The one form of handle to a platform thing that ends by itself (a timer, a
// tween, an emitter, a force field): a weak pointer to its state, checked on
// every use. A stale handle (the thing ended, was cancelled or deleted, or
// its platform is gone) does nothing and answers the empty value. Copyable.
//
// `State` says whether it still counts through `bool over() const`. The
// header of each handle declares `extern template class WeakHandle<State>;`
// and its source, where the state is complete, instantiates it.
template <class State>
class WeakHandle {
public:
    WeakHandle() = default;
    explicit WeakHandle(std::weak_ptr<State> state) : state_(std::move(state)) {}

    // True while the thing it names is still under way.
    bool active() const;

protected:
    // `fn(state)` while the thing is under way; otherwise the empty value of
    // what `fn` returns.
    template <class Fn>
    auto with(Fn&& fn) const {
        using Result = std::invoke_result_t<Fn, State&>;
        if (const auto s = state_.lock(); s && !s->over()) return std::forward<Fn>(fn)(*s);
        if constexpr (!std::is_void_v<Result>) return Result{};
    }
    // As `with`, also after the thing ended, while its state still exists.
    template <class Fn>
    auto withState(Fn&& fn) const {
        using Result = std::invoke_result_t<Fn, State&>;
        if (const auto s = state_.lock()) return std::forward<Fn>(fn)(*s);
        if constexpr (!std::is_void_v<Result>) return Result{};
    }

private:
    std::weak_ptr<State> state_;
};

template <class State>
bool WeakHandle<State>::active() const {
    const auto s = state_.lock();
    return s && !s->over();
}

}  // namespace platform
