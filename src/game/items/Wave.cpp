/*
 * Plays one ripple as a sprite whose scale and opacity follow a timeline. create builds the sprite
 * and the player and registers the ripple with the tracker; enterFrame feeds the player, which
 * calls the named actions back on the ripple until end destroys it.
 */
#include "game/items/Wave.h"

#include "tessomar/Context.h"

namespace pb {

std::weak_ptr<Wave> Wave::create(const Options& o) {
    auto self = make<Wave>();
    self->position = o.position;
    self->sprite = self->own(tessomar::Sprite::create(
        {.spriteSet = "wave",
         .animation = o.animation,
         .display = {.group = o.group, .position = o.position, .scale = 0.05, .opacity = 0}}));
    // With d = 3 the fade in is over at 0.3 s, the fade out runs from 2.25 s to 3 s, and end comes
    // at 3 s.
    const double d = o.duration;
    self->timeline_ = self->own(
        tessomar::TimelinePlayer::create({.timeline = tessomar::makeTimeline({
                                              {.action = "grow", .from = 0, .to = d},
                                              {.action = "fadeIn", .from = 0, .to = 0.1 * d},
                                              {.action = "fadeOut", .from = 0.75 * d, .to = d},
                                              {.action = "end", .at = d},
                                          }),
                                          .target = self}));
    self->timeline_->play();
    // The tracker owns it from here on.
    self->registerAsRogue();
    // self is the local strong reference and goes with this return, so the registration has to
    // come before it.
    return self;
}

const tessomar::ActionTable& Wave::actions() const {
    static const tessomar::ActionTable table({
        {"grow", &Wave::grow},
        {"fadeIn", &Wave::fadeIn},
        {"fadeOut", &Wave::fadeOut},
        {"end", &Wave::end},
    });
    return table;
}

void Wave::enterFrame(const Frame& frame) {
    if (frame.paused) return;
    timeline_->enterFrame(frame.dt);
}

void Wave::grow(const tessomar::TimelineCall& call) {
    sprite->setScale(call.progress.value_or(1));
}

void Wave::fadeIn(const tessomar::TimelineCall& call) {
    // A call without progress counts as complete, here fully opaque.
    sprite->setOpacity(call.progress.value_or(1));
}

void Wave::fadeOut(const tessomar::TimelineCall& call) {
    sprite->setOpacity(1 - call.progress.value_or(1));
}

void Wave::end(const tessomar::TimelineCall&) {
    destroy();
}

void Wave::onDestroy() {
    withdrawAsRogue();
    RogueElement::onDestroy();
}

}  // namespace pb
