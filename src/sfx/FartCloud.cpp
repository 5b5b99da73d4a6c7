/*
 * Places one stink cloud at random and lets a timeline fade, move and destroy it. A shared counter
 * enforces the cap: create() takes a place before it builds the cloud, and onDestroy() gives it
 * back.
 */
#include "sfx/FartCloud.h"

#include <cmath>

#include "App.h"
#include "config/Hud.h"
#include "sfx/EffectUtils.h"
#include "sfx/RunState.h"

namespace pb {

namespace {

int& cloudCount() {
    static RunState<int> count;
    return count.get();
}

// The steps overlap without conflict, since the fades write only the opacity and idle only the
// position and rotation. Nothing in it depends on a cloud, so all share one.
std::shared_ptr<const tessomar::Timeline> cloudTimeline() {
    static const auto timeline = tessomar::makeTimeline({
        {.action = "fadeIn", .from = 0, .to = 0.5},
        {.action = "idle", .from = 0, .to = 4.5},
        {.action = "fadeOut", .from = 3.5, .to = 4.5},
        {.action = "destroy", .at = 4.5},
    });
    return timeline;
}

}  // namespace

int FartCloud::alive() {
    return cloudCount();
}

std::weak_ptr<FartCloud> FartCloud::create() {
    // The empty handle locks to null, which callers must expect.
    if (cloudCount() >= kMaxClouds) return {};
    ++cloudCount();
    auto self = make<FartCloud>();
    self->counted_ = true;
    const auto& screen = app().config.hud.screen;
    // The margin of 30 at the top leaves room for the drift: a cloud that starts at y = 30 and
    // rises 20 ends at 10.
    self->basePosition_ = {effects::randomReal(20, screen.width - 20),
                           effects::randomReal(30, screen.height - 10)};
    // This is the whole distance covered during idle, not a speed per second, because idle()
    // multiplies it by the progress.
    self->cloudVelocity_ = {0, -static_cast<double>(effects::randomInt(10, 20))};
    self->baseRotation_ = static_cast<double>(effects::randomInt(1, 360));
    self->sprite_ =
        self->own(tessomar::Sprite::create({.spriteSet = "fart",
                                            .animation = "cloud",
                                            .display = {.group = &effects::layer(Layer::FartClouds),
                                                        .position = self->basePosition_,
                                                        .rotation = self->baseRotation_,
                                                        .opacity = 0}}));
    self->becomeRogue();
    self->playTimeline(cloudTimeline(), Clock::Tracker);
    return self;
}

const tessomar::ActionTable& FartCloud::actions() const {
    // The timeline's destroy step has no entry here and relies on the base table.
    static const tessomar::ActionTable table(TimelineEffect::actions(),
                                             {{"fadeIn", &FartCloud::fadeIn},
                                              {"idle", &FartCloud::idle},
                                              {"fadeOut", &FartCloud::fadeOut}});
    return table;
}

void FartCloud::fadeIn(const tessomar::TimelineCall& call) {
    sprite_->setOpacity(0.8 * call.progress.value_or(1));
}

void FartCloud::idle(const tessomar::TimelineCall& call) {
    sprite_->setPosition(basePosition_ + cloudVelocity_ * call.progress.value_or(1));
    const double t = timeline() ? timeline()->time() : 0;
    // The sine adds at most one degree either way.
    sprite_->setRotation(baseRotation_ + std::sin(t));
}

void FartCloud::fadeOut(const tessomar::TimelineCall& call) {
    // Starts from the 0.8 where fadeIn() ended; halfway through it is 0.4.
    sprite_->setOpacity(0.8 * (1 - call.progress.value_or(1)));
}

void FartCloud::onDestroy() {
    if (counted_ && cloudCount() > 0) --cloudCount();
    // Cleared so that this cloud cannot give back its place twice.
    counted_ = false;
    TimelineEffect::onDestroy();
}

}  // namespace pb
