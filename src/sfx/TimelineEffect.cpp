/*
 * Runs an effect's timeline on one of two clocks: its own frame subscription, or the tracker's
 * calls to enterFrame. hasEnterFrame is true for the tracker's clock alone, which keeps one
 * timeline from being advanced twice in a frame.
 */
#include "sfx/TimelineEffect.h"

#include "tessomar/Context.h"

namespace pb {

void TimelineEffect::playTimeline(std::shared_ptr<const tessomar::Timeline> timeline, Clock clock) {
    clock_ = clock;
    player_ = own(tessomar::TimelinePlayer::create(
        {.timeline = std::move(timeline), .target = sharedSelf<TimelineEffect>()}));
    player_->play();
    if (clock != Clock::FrameEvent) return;
    own(everyFrame<TimelineEffect>(
        [](TimelineEffect& e, const tessomar::EnterFrame& f) { e.player_->enterFrame(f.dt); }));
}

void TimelineEffect::enterFrame(const Frame& frame) {
    // Also called safely before playTimeline has made a player, and after the effect has ended.
    if (frame.paused || !alive() || !player_) return;
    player_->enterFrame(frame.dt);
}

void TimelineEffect::end() {
    // The effect may already be gone when this action comes, and must not be destroyed twice.
    if (alive()) destroy();
}

const tessomar::ActionTable& TimelineEffect::actions() const {
    // Subclasses build their tables on this one; without it their closing "destroy" entry would
    // find no action.
    static const tessomar::ActionTable table({{"destroy", &TimelineEffect::end}});
    return table;
}

}  // namespace pb
