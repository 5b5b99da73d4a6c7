/*
 * Stages the hanging of a dead skunk as one timeline that runs on the tracker's clock. create ties
 * the rope and the body to one hanging point, spills blood from the mouth and starts the timeline.
 * The actions then work out places and turns afresh from that point, the rope's height and the
 * rotation at death, not from where the last frame left the sprites. Both sprites must be set
 * before the timeline starts, as the actions use them unchecked.
 */
#include "sfx/RopeHanging.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "App.h"
#include "config/Game.h"
#include "config/Hud.h"
#include "config/Particles.h"
#include "sfx/EffectUtils.h"
#include "tessomar/Sound.h"

namespace pb {

namespace {

// Offsets from the hanging point, with y growing downwards. explode uses them twice: to place the
// bursts and as the offset at which the bleeding follows the body.
const tessomar::vec2 kEyes[] = {{-6, -8}, {7, -4}};
// down ends at this drop and up starts from it, so rope and body do not jump when one hands over
// to the other at 1.65 s.
constexpr double kDrop = 15;

// The sway: a fraction of the rotation at death, eased out on each swing.
nlohmann::json swing(double from, double to) {
    return {{"from", from}, {"to", to}};
}

std::shared_ptr<const tessomar::Timeline> hangingTimeline() {
    // Built once and shared by all hangings, so it must hold nothing that belongs to a single
    // skunk. Each swing starts at the fraction where the one before ended, or the body would jerk.
    // The drop may overlap the last swing because down changes places and balance the turn.
    static const auto timeline = tessomar::makeTimeline({
        {.action = "spawnRope", .from = 0, .to = 0.5},
        {.action = "balance", .from = 0, .to = 0.5, .parameters = swing(1, -0.75)},
        {.action = "balance", .from = 0.5, .to = 1, .parameters = swing(-0.75, 0.5)},
        {.action = "balance", .from = 1, .to = 1.5, .parameters = swing(0.5, -0.25)},
        {.action = "balance", .from = 1.5, .to = 2, .parameters = swing(-0.25, 0)},
        {.action = "down", .from = 1.5, .to = 1.65},
        {.action = "explode", .at = 1.65},
        {.action = "up", .from = 1.65, .to = RopeHanging::kDuration},
        {.action = "destroy", .at = RopeHanging::kDuration},
    });
    return timeline;
}

}  // namespace

std::weak_ptr<RopeHanging> RopeHanging::create(const Options& o) {
    auto self = make<RopeHanging>();
    const auto& skunk = app().config.game.skunk;
    platform::Group* group = o.parentGroup ? o.parentGroup : &effects::layer(Layer::DeadAnimals);
    self->point_ = o.position + skunk.hangingOfsset;
    self->rotation_ = o.rotation;
    self->rope_ = self->own(tessomar::Sprite::create(
        {.spriteSet = "rope",
         .animation = "straight",
         .display = {.group = group, .anchor = "tc", .position = self->point_},
         .mask = tessomar::Sprite::Mask{effects::maskFile("cut")}}));
    self->ropeHeight_ = self->rope_->height;
    // The body above the rope.
    if (o.sprite) {
        // A sprite handed over changes groups together with its own wrapping group, if it has one.
        // After that it gets the same scale, colour, anchor and place as a new one.
        self->skunk_ = o.sprite;
        group->insert(o.sprite->group ? o.sprite->group
                                      : o.sprite->getDisplayGroup().shared_from_this());
    } else {
        self->skunk_ = tessomar::Sprite::create({.spriteSet = "skunk", .animation = "dead"});
        group->insert(self->skunk_->group);
    }
    self->own(self->skunk_);
    self->skunk_->setScale(o.scale);
    self->skunk_->setColor(o.color);
    // The anchor is set so that this spot of the body, not the one the sprite came with, lies on
    // the rope's point.
    self->skunk_->setAnchor(skunk.hangingAnchor.display());
    self->skunk_->setPosition(self->point_);
    self->skunk_->setRotation(o.rotation);

    effects::burst({.name = "skunkMouth",
                    .position = o.position + tessomar::vec2{8, 8},
                    .rotation = 180,
                    .particles = {{"mouthBlood", {.rate = 100, .duration = 0.1}},
                                  {"mouthOrgans", {.rate = 10, .duration = 0.1}}}});
    effects::burst({.name = "skunkMouthSplatter",
                    .layer = Layer::Splatter,
                    .position = o.position + tessomar::vec2{8, 25},
                    .rotation = 180,
                    .particles = {{"bloodSplatterClose", {.rate = 25, .duration = 0.1}}}});
    self->becomeRogue();
    self->playTimeline(hangingTimeline(), Clock::Tracker);
    return self;
}

const tessomar::ActionTable& RopeHanging::actions() const {
    // Built on the base table, which supplies the "destroy" that ends the timeline. The names must
    // match those in hangingTimeline.
    static const tessomar::ActionTable table(TimelineEffect::actions(),
                                             {{"spawnRope", &RopeHanging::spawnRope},
                                              {"balance", &RopeHanging::balance},
                                              {"down", &RopeHanging::down},
                                              {"explode", &RopeHanging::explode},
                                              {"up", &RopeHanging::up}});
    return table;
}

void RopeHanging::spawnRope(const tessomar::TimelineCall& call) {
    // A call that carries no progress counts as finished. At 0 the rope's top is at the hanging
    // point; at 1 it is a full rope height above, so the bottom end meets the neck.
    const double p = call.progress.value_or(1);
    const double h = ropeHeight_;
    rope_->setPosition(point_ - tessomar::vec2{0, h * p});
    // The mask's line starts at the rope's top end and slides to its bottom
    // end as the rope slides up: the rope grows out of the skunk's neck. Mask
    // places are taken from the image's centre, below its top-centre anchor.
    rope_->setMaskPosition({0, h / 2 + (-h / 2 + h * p)});
}

void RopeHanging::balance(const tessomar::TimelineCall& call) {
    const double from = call.parameters.value("from", 0.0);
    const double to = call.parameters.value("to", 0.0);
    // The fractions scale the rotation at death: a skunk that died at 40 degrees swings to -30,
    // 20, -10 and then 0. One that died upright does not sway at all.
    skunk_->setRotation(rotation_ *
                        tessomar::Utils::interpolateSin(from, to, call.progress.value_or(1)));
}

void RopeHanging::placeBoth(double dropped) {
    // With nothing dropped this is the place where spawnRope leaves the rope. Moving both by the
    // same amount keeps the rope's end on the body.
    rope_->setPosition(point_ - tessomar::vec2{0, ropeHeight_} + tessomar::vec2{0, dropped});
    skunk_->setPosition(point_ + tessomar::vec2{0, dropped});
}

void RopeHanging::down(const tessomar::TimelineCall& call) {
    placeBoth(kDrop * call.progress.value_or(1));
}

void RopeHanging::explode(const tessomar::TimelineCall&) {
    skunk_->play("explode");
    tessomar::Sound::create("blood_splash");
    effects::burst({.name = "skunkEyeExplosion",
                    .layer = Layer::Splatter,
                    .position = point_ + tessomar::vec2{0, -8},
                    .particles = {{"bloodSplatter", {.rate = 50, .duration = 0.2}}}});
    for (const auto& eye : kEyes) {
        effects::burst({.name = "skunkEyeExplosion",
                        .position = point_ + eye,
                        .particles = {{"eyesExplosionBlood", {.rate = 10}}},
                        .oneShot = true});
        // These emitters follow the body, so the eyes go on bleeding from the right spot while up
        // pulls it away. Their 1 s of blood fits in the 1.55 s left.
        own(tessomar::ParticleEmitter::create(
            {.name = "skunkEye",
             .position = point_ + eye,
             .rotation = 180,
             .particles = {{"eyesBleedBlood", {.rate = 15, .duration = 1}}},
             .group = &effects::layer(Layer::Blood),
             .follow =
                 tessomar::ParticleEmitter::Follow{
                     .target = &skunk_->getDisplayObject(), .rotation = 180, .offset = eye},
             .autoDestroy = true}));
    }
}

void RopeHanging::up(const tessomar::TimelineCall& call) {
    // Starts at the full drop and rises by one screen height: with a height of 320 the offset runs
    // from 15 to -305.
    placeBoth(kDrop - app().config.hud.screen.height * call.progress.value_or(1));
}

}  // namespace pb
