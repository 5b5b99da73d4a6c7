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
    self->overlay_ = platform::Group::create();
    hud.insert(self->overlay_);
    self->titleGroup_ = platform::Group::create();
    hud.insert(self->titleGroup_);
    auto& titleGroup = *self->titleGroup_;
    titleGroup.x = 160;
    titleGroup.y = 120;
    titleGroup.xScale = titleGroup.yScale = 2;
    titleGroup.alpha = 0;

    self->fader = Fader::create({.group = self->overlay_.get()});
    self->avatar = Dovu::create({.position = tessomar::vec2{-10, -15},
                                 .group = &titleGroup,
                                 .rotation = -8,
                                 .ground = "thunder",
                                 .body = "weapons",
                                 .head = "fail"});
    self->title = Text::create({.style = "orangeRed",
                                .text = tessomar::translate("gameOver"),
                                .group = &titleGroup,
                                .position = tessomar::vec2{-8, 0},
                                .size = 28,
                                .rotation = -8,
                                .fixSize = true});

    self->zoom_ = tnt::newTransition(
        titleGroup, {.time = 250, .properties = {{"alpha", 1}, {"xScale", 1}, {"yScale", 1}}});
    self->fader->fadeOut({.to = 0.4, .duration = 1});
    tessomar::Sound::create("jingle_game_over");
    auto weak = self->weakSelf<GameOverAnimation>();
    auto end = o.onAnimationEnd;
    self->timer_ = tnt::newTimer(2000, [weak, end](const tnt::TimerEvent&) {
        auto alive = weak.lock();
        if (alive && alive->alive() && end) end();
    });
    return self;
}

void GameOverAnimation::onDestroy() {
    if (zoom_) zoom_->cancel();
    if (timer_) timer_->cancel();
    zoom_.reset();
    timer_.reset();
    if (title && title->alive()) title->destroy();
    if (avatar && avatar->alive()) avatar->destroy();
    if (fader && fader->alive()) fader->destroy();
    titleGroup_->removeSelf();
    overlay_->removeSelf();
    Object::onDestroy();
}

}  // namespace pb
