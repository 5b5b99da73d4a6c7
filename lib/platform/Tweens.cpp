/*
 * Moves properties of a target from their start values to their end values, one step per frame,
 * through a hook in the tween phase. A tween waits out its delay, reads its start values in
 * `begin`, is written by `apply` each frame and ends when its share of the time reaches 1. Ended
 * records and emptied places stay in the list until the sweep after the walk, which is what lets a
 * completion start, cancel or restart tweens.
 */
#include "platform/Tweens.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace detail {
struct TweenState {
    Tweens* owner = nullptr;  // its state goes with them, so never dangling
    TweenTarget target;
    TweenParams params;
    double startMs = 0;
    bool begun = false;
    bool ended = false;
    // Per property: where it started and where it ends; unset when the target lacks it.
    std::vector<std::optional<std::pair<double, double>>> spans;

    bool over() const { return ended || target.expired(); }
};
}  // namespace detail

template class WeakHandle<detail::TweenState>;

void TweenHandle::cancel() {
    with([](detail::TweenState& s) { s.ended = true; });
}

namespace {
double sane(double ms) {
    return std::isfinite(ms) ? std::max(0.0, ms) : 0.0;
}
}  // namespace

bool TweenHandle::restart(const std::vector<TweenProperty>& properties, double timeMs,
                          double delayMs) {
    return withState([&](detail::TweenState& s) {
        // `requeue` comes last because it changes the list: a refusal by either test leaves the
        // tween as it was.
        if (s.target.expired() || !s.owner->requeue(s)) return false;
        // Assigned in place: the names and the list keep their room.
        s.params.properties = properties;
        s.params.time = sane(timeMs);
        s.params.delay = sane(delayMs);
        s.startMs = s.owner->platform_.millis();
        s.begun = false;
        s.ended = false;
        return true;
    });
}

Tweens::Tweens(Platform& platform)
    : platform_(platform),
      hook_(platform.addFrameHook(FramePhase::Tweens, [this](double nowMs) { update(nowMs); })) {}

TweenHandle Tweens::start(TweenTarget target, TweenParams params) {
    auto state = std::make_shared<detail::TweenState>();
    state->owner = this;
    params.time = sane(params.time);
    params.delay = sane(params.delay);
    // `apply` calls the easing unchecked, so an unset one is replaced here.
    if (!params.transition) params.transition = easing::linear;
    state->target = std::move(target);
    state->params = std::move(params);
    state->startMs = platform_.millis();
    tweens_.push_back(state);
    return TweenHandle(state);
}

bool Tweens::requeue(detail::TweenState& tween) {
    const auto at = std::find_if(tweens_.begin(), tweens_.end(),
                                 [&](const auto& t) { return t.get() == &tween; });
    if (at == tweens_.end()) return false;
    // The empty place keeps the others where they are while a frame walks them.
    auto moved = std::move(*at);
    tweens_.push_back(std::move(moved));
    return true;
}

void Tweens::cancelAll() {
    for (auto& t : tweens_)
        if (t) t->ended = true;
}

std::size_t Tweens::running() const {
    return static_cast<std::size_t>(std::count_if(tweens_.begin(), tweens_.end(),
                                                  [](const auto& t) { return t && !t->over(); }));
}

namespace {

// Keeps one span per property, even for those the target lacks, because `apply` pairs the two
// lists by index. From a start value of 10, a value of 5 ends at 15 with `delta` and at 5 without.
void begin(detail::TweenState& tween) {
    tween.begun = true;
    tween.spans.clear();
    for (const auto& p : tween.params.properties) {
        const auto from = tween.target.get(p.name);
        if (!from)
            tween.spans.emplace_back();
        else
            tween.spans.emplace_back(
                std::pair{*from, tween.params.delta ? *from + p.value : p.value});
    }
}

// The last step writes the end value itself, so neither rounding nor an easing that misses 1
// leaves the property off its mark.
void apply(detail::TweenState& tween, double share) {
    const double eased = tween.params.transition(share);
    for (std::size_t i = 0; i < tween.spans.size(); ++i) {
        const auto& span = tween.spans[i];
        if (!span) continue;
        const auto [from, to] = *span;
        tween.target.set(tween.params.properties[i].name,
                         share >= 1 ? to : from + (to - from) * eased);
    }
}

}  // namespace

void Tweens::update(double nowMs) {
    // Tweens started (or restarted) by a completion begin moving in the next frame.
    const std::size_t n = tweens_.size();
    for (std::size_t i = 0; i < n; ++i) {
        // This copy keeps the record alive when a completion grows the list or moves the record's
        // place.
        const auto tween = tweens_[i];
        if (!tween) continue;  // restarted: it waits further on
        if (tween->over()) {
            // The sweep looks at `ended` alone, so a lost target has to be recorded there.
            tween->ended = true;
            continue;
        }
        // Started at 1000 with a delay of 200 and a time of 500, a frame at 1450 gives 250 here
        // and a share of 0.5.
        const double moving = nowMs - tween->startMs - tween->params.delay;
        if (moving < 0) continue;
        if (!tween->begun) begin(*tween);
        const double share =
            tween->params.time > 0 ? std::min(1.0, moving / tween->params.time) : 1;
        apply(*tween, share);
        if (share < 1) continue;
        // Set before the completion, since a restart from inside it clears the flag again and so
        // survives the sweep.
        tween->ended = true;
        if (tween->params.onComplete) tween->params.onComplete();
    }
    std::erase_if(tweens_, [](const auto& t) { return !t || t->ended; });
}

}  // namespace platform
