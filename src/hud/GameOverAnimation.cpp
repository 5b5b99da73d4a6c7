/*
 * Builds the splash in one call: a cover and a title group on the HUD layer, then the zoom, the
 * darkening, the sound and the end timer, all started together. No method here runs per frame; the
 * transition, the fader and the timer carry the splash on by themselves.
 */
#include "hud/GameOverAnimation.h"

#include "App.h"
#include "game/Dovu.h"
#include "hud/Fader.h"
#include "tessomar/Lang.h"
#include "tessomar/Sound.h"
#include "tnt/Tnt.h"

namespace pb {

std::shared_ptr<GameOverAnimation> GameOverAnimation::create(const Options& o) {
    auto self = make<GameOverAnimation>();
    auto& hud = app().groups[pb::Layer::Hud];
    self->overlay_ = self->own(platform::Group::create());
    hud.insert(self->overlay_);
    self->titleGroup_ = self->own(platform::Group::create());
    hud.insert(self->titleGroup_);
    auto& titleGroup = *self->titleGroup_;
    titleGroup.x = 160;
    titleGroup.y = 120;
    // Double size and clear at first; the zoom below brings both to 1. The avatar and the title
    // are children of this group, so one transition moves them together.
    titleGroup.xScale = titleGroup.yScale = 2;
    titleGroup.alpha = 0;

    self->fader = self->own(Fader::create({.group = self->overlay_.get()}));
    self->avatar = self->own(Dovu::create({.position = tessomar::vec2{-10, -15},
                                           .group = &titleGroup,
                                           .rotation = -8,
                                           .ground = "thunder",
                                           .body = "weapons",
                                           .head = "fail"}));
    self->title = self->own(Text::create({.style = "orangeRed",
                                          .text = tessomar::translate("gameOver"),
                                          .group = &titleGroup,
                                          .position = tessomar::vec2{-8, 0},
                                          .size = 28,
                                          .rotation = -8,
                                          .fixSize = true}));

    self->zoom_ = self->own(tnt::newTransition(
        titleGroup, {.time = 250, .properties = {{"alpha", 1}, {"xScale", 1}, {"yScale", 1}}}));
    // The fader counts in seconds, while the zoom and the timer count in milliseconds: 1 here is
    // four times the zoom's 250.
    self->fader->fadeOut({.to = 0.4, .duration = 1});
    tessomar::Sound::create("jingle_game_over");
    // The end function is copied into the timer's callback, because the options are only a
    // reference and may be gone after 2 s. An empty function is skipped.
    self->timer_ = self->own(tnt::newTimer(
        2000, self->callback<GameOverAnimation>(
                  [end = o.onAnimationEnd](GameOverAnimation&, const tnt::TimerEvent&) {
                      if (end) end();
                  })));
    return self;
}

}  // namespace pb
