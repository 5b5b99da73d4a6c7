#include "tessomar/TimelinePlayer.h"

#include <algorithm>

#include "tessomar/Context.h"

namespace tessomar {

namespace {

// An entry without a time, or a span that ends before it begins, is a
// definition error.
void checkEntry(const TimelineEntry& e) {
    const bool timed = e.at || e.from;
    const bool ordered = !(e.from && e.to) || *e.to >= *e.from;
    if (!timed || (e.to && !e.from) || !ordered)
        ctx().utils.softError("Timeline error: entry of action " + e.action +
                              " has no valid time.");
}

double latestTime(const Timeline& timeline) {
    double latest = 0;
    for (const auto& e : timeline)
        for (const auto& t : {e.at, e.from, e.to})
            if (t) latest = std::max(latest, *t);
    return latest;
}

}  // namespace

std::shared_ptr<TimelinePlayer> TimelinePlayer::create(const Options& options) {
    auto self = make<TimelinePlayer>();
    self->timeline_ = options.timeline ? options.timeline : makeTimeline({});
    for (const auto& e : *self->timeline_) checkEntry(e);
    self->target_ = options.target;
    self->flags_.assign(self->timeline_->size(), {});
    self->delay_ = options.delay;
    self->loop_ = options.loop;
    self->duration_ = options.duration.value_or(latestTime(*self->timeline_));
    self->time_ = options.start;
    return self;
}

void TimelinePlayer::play() {
    playing_ = true;
    update();
}

void TimelinePlayer::restart() {
    time_ = 0;
    resetFXs();
    play();
}

void TimelinePlayer::stop() {
    playing_ = false;
    time_ = 0;
    update();
}

void TimelinePlayer::resetFXs() {
    std::fill(flags_.begin(), flags_.end(), EntryFlags{});
}

void TimelinePlayer::forward(double seconds) {
    time_ += seconds;
    update();
}

void TimelinePlayer::finish() {
    finishing_ = true;
    if (time_ >= duration_) return;
    // Set, not added: the spans that end at the duration must see progress exactly 1.
    time_ = duration_;
    update();
}

void TimelinePlayer::enterFrame(double dt) {
    if (!playing_) return;
    if (delay_ > 0) {
        delay_ -= dt;
        return;
    }
    const auto keep = shared_from_this();
    time_ += dt;
    update();
    if (destroyed()) return;
    if (loop_ && time_ >= duration_) restart();
}

void TimelinePlayer::update() {
    if (delay_ > 0 || destroyed()) return;
    const auto keep = shared_from_this();
    const auto timeline = timeline_;  // an action may destroy the player
    for (std::size_t i = 0; i < timeline->size(); ++i) {
        const auto& e = (*timeline)[i];
        auto& flags = flags_[i];
        if (!e.from && !e.at) continue;  // reported at creation
        if ((e.from ? *e.from : *e.at) > time_) continue;
        const bool first = !flags.started;
        flags.started = true;
        std::optional<TimelineCall> argument;
        if (e.from && e.to) {
            const double length = *e.to - *e.from;
            if (time_ <= *e.to) {
                const double delta = time_ - *e.from;
                // A span of length zero gets a single call, with progress 1.
                const double progress = length > 0 ? delta / length : 1;
                // Its call at progress 1 was its last: another update at the same
                // instant (a second play, a zero forward) does not repeat it.
                const bool repeat = progress == 1 && flags.finished;
                if (progress == 1) flags.finished = true;
                if (!repeat)
                    argument.emplace(
                        TimelineCall{e.parameters, first, delta, finishing_, length, progress});
            } else if (!flags.finished) {
                flags.finished = true;
                argument.emplace(
                    TimelineCall{e.parameters, first, length, finishing_, length, 1.0});
            }
        } else if (e.from) {
            argument.emplace(TimelineCall{e.parameters, first, time_ - *e.from, finishing_});
        } else if (!flags.finished) {
            flags.finished = true;
            argument.emplace(TimelineCall{e.parameters, true, 0.0, finishing_, 0.0, 1.0});
        }
        if (argument && !call(e, *argument)) return;
    }
}

bool TimelinePlayer::call(const TimelineEntry& entry, const TimelineCall& argument) {
    const auto target = target_.lock();
    // A target that was destroyed while its player went on gets no more calls.
    const auto* object = dynamic_cast<const Object*>(target.get());
    if (!target || (object && object->destroyed())) return false;
    if (!target->callAction(entry.action, argument))
        ctx().utils.softError("Timeline error: action " + entry.action +
                              " does not exist in target.");
    if (destroyed()) return false;
    return !(object && object->destroyed());
}

void TimelinePlayer::onDestroy() {
    playing_ = false;
    target_.reset();
    timeline_ = makeTimeline({});
    flags_.clear();
    Object::onDestroy();
}

}  // namespace tessomar
