/*
 * Shows one sprite and lets a timeline drive it: the timeline names its actions, the action table
 * maps those names to methods, and the last action destroys the effect.
 */
#include "sfx/Impact.h"

#include "tessomar/Context.h"

namespace pb {

namespace {

// Built on the first call and shared by every impact, as it holds no state of a single one.
std::shared_ptr<const tessomar::Timeline> impactTimeline() {
    static const auto timeline = tessomar::makeTimeline({
        {.action = "scaleImpact", .from = 0, .to = 0.05},
        {.action = "destroy", .at = 0.15},
    });
    return timeline;
}

}  // namespace

std::weak_ptr<Impact> Impact::create(const Options& o) {
    auto self = make<Impact>();
    // Set before the timeline starts, because scaleImpact multiplies by it.
    self->scale_ = o.scale;
    platform::Group& group = o.group ? *o.group : tessomar::ctx().platform.stage();
    self->sprite_ = self->own(tessomar::Sprite::create(
        {.spriteSet = "impact",
         .animation = "tap",
         .display = {.group = &group, .position = o.position, .scale = 2 * o.scale}}));
    // Not a rogue element: nobody keeps an impact, and a purge leaves it.
    self->holdItself();
    self->playTimeline(impactTimeline(), Clock::FrameEvent);
    return self;
}

const tessomar::ActionTable& Impact::actions() const {
    static const tessomar::ActionTable table(TimelineEffect::actions(),
                                             {{"scaleImpact", &Impact::scaleImpact}});
    return table;
}

void Impact::scaleImpact(const tessomar::TimelineCall& call) {
    // A call without progress counts as finished. With a scale of 0.5 the star goes from 1 down to
    // 0.5.
    sprite_->setScale((2 - call.progress.value_or(1)) * scale_);
}

}  // namespace pb
