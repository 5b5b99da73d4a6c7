/*
 * Makes a sprite's scale follow a looping timeline of two grow and shrink pairs. create builds the
 * player and ties it to the frame event, and the player calls grow and shrink back with their
 * progress.
 */
#include "game/items/ZoomingSprite.h"

#include "tessomar/Context.h"

namespace pb {

namespace {

// The sprites share one constant timeline, which is possible because it holds times only; each
// sprite's own zoom comes in through the actions.
std::shared_ptr<const tessomar::Timeline> pulseTimeline() {
    static const auto timeline = tessomar::makeTimeline({
        {.action = "grow", .from = 1, .to = 1.15},
        {.action = "shrink", .from = 1.15, .to = 1.3},
        {.action = "grow", .from = 1.3, .to = 1.45},
        {.action = "shrink", .from = 1.45, .to = 1.6},
    });
    return timeline;
}

}  // namespace

std::shared_ptr<ZoomingSprite> ZoomingSprite::create(const Options& o) {
    auto self = make<ZoomingSprite>();
    self->super(o.sprite);
    self->zoom = o.zoom;
    // A period shorter than the pulse cuts it off when the period starts over.
    self->timeline_ = self->own(tessomar::TimelinePlayer::create(
        {.timeline = pulseTimeline(), .target = self, .loop = true, .duration = o.period}));
    self->timeline_->play();
    self->own(self->everyFrame<ZoomingSprite>(
        [](ZoomingSprite& z, const tessomar::EnterFrame& e) { z.timeline_->enterFrame(e.dt); }));
    return self;
}

const tessomar::ActionTable& ZoomingSprite::actions() const {
    static const tessomar::ActionTable table({
        {"grow", &ZoomingSprite::grow},
        {"shrink", &ZoomingSprite::shrink},
    });
    return table;
}

void ZoomingSprite::grow(const tessomar::TimelineCall& call) {
    // With zoom 1.2, progress 0.5 gives 1 + 0.2 * 0.5 = 1.1.
    setScale(1 + (zoom - 1) * call.progress.value_or(1));
}

void ZoomingSprite::shrink(const tessomar::TimelineCall& call) {
    // The mirror of grow: with zoom 1.2, progress 0.25 gives 1.15, and a call without progress
    // lands on exactly 1.
    setScale(1 + (zoom - 1) * (1 - call.progress.value_or(1)));
}

}  // namespace pb
