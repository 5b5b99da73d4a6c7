#include "sfx/TimelineEffect.h"

#include "tessomar/Context.h"

namespace pb {

void TimelineEffect::playTimeline(std::shared_ptr<const tessomar::Timeline> timeline, Clock clock) {
    clock_ = clock;
    auto self = sharedSelf<TimelineEffect>();
    player_ = tessomar::TimelinePlayer::create({.timeline = std::move(timeline), .target = self});
    player_->play();
    if (clock != Clock::FrameEvent) return;
    std::weak_ptr<TimelineEffect> weak = self;
    frame_ = tessomar::ctx().bus.on<tessomar::EnterFrame>([weak](const tessomar::EnterFrame& f) {
        if (auto e = weak.lock(); e && e->alive() && e->player_) e->player_->enterFrame(f.dt);
    });
}

void TimelineEffect::enterFrame(const Frame& frame) {
    if (frame.paused || !player_) return;
    player_->enterFrame(frame.dt);
}

void TimelineEffect::end() {
    if (alive()) destroy();
}

const tessomar::ActionTable& TimelineEffect::actions() const {
    static const tessomar::ActionTable table({{"destroy", &TimelineEffect::end}});
    return table;
}

void TimelineEffect::onDestroy() {
    if (player_ && player_->alive()) player_->destroy();
    player_.reset();
    frame_.reset();
    Effect::onDestroy();
}

}  // namespace pb
