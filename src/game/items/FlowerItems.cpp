/*
 * Builds the ground plants and runs their motion. create() sets up the hit circle and starts
 * listening, and a tap the gesture picks ends up in hitDecor(). A flower sways on a transition
 * that a tap throws away, so a timer leads through regrow() to a fresh sway(). A mushroom keeps
 * its looping timeline and only pauses it, so its timer can resume the same swing. Both hold the
 * timer in a slot, and a further tap before it fires starts the wait again.
 */
#include "game/items/FlowerItems.h"

#include <cmath>

#include "App.h"
#include "config/Game.h"
#include "config/Particles.h"
#include "game/items/ItemHelpers.h"
#include "platform/Easing.h"
#include "sfx/Impact.h"
#include "tessomar/Context.h"
#include "tessomar/Sound.h"
#include "tnt/Tnt.h"
#include "utils/GameUtils.h"

namespace pb {

using items::uniform;

namespace {

void impact(const tessomar::vec2& position) {
    Impact::create({.position = position, .group = &app().groups[Layer::Gestures], .scale = 0.5});
}

}  // namespace

// --- Flower ------------------------------------------------------------------

std::shared_ptr<Flower> Flower::create(const Options& o) {
    auto self = make<Flower>();
    self->position_ = o.position;
    self->pan_ = app().gameUtils.computePan(o.position);
    // An even chance of either direction, and with the random leg time below, neighbouring flowers
    // do not sway in step.
    self->right_ = tessomar::ctx().platform.random() < 0.5;
    self->legTime_ = uniform(0.4, 0.6);
    // The emitter first, so the petals start beneath the flower.
    self->petals_ = self->own(tessomar::ParticleEmitter::create(
        {.name = "flowerPetals",
         .position = o.position,
         .particles = {{o.color + "Petal", {.rate = 100, .duration = 0.1}}},
         .group = o.group,
         .createSubGroup = true,
         .autoStart = false}));
    // Starts at the lean opposite to the one sway() heads for, so the first leg covers the full 15
    // degrees: from -7.5 to 7.5 when right_ is true.
    self->sprite_ = self->own(
        tessomar::Sprite::create({.spriteSet = "flower_" + o.color,
                                  .animation = "idle",
                                  .display = {.group = o.group,
                                              .position = o.position,
                                              .rotation = self->right_ ? -kLean : kLean}}));
    self->setupHitCircle(o.position, app().config.game.flower.hitBox);
    self->listenToTaps();
    self->sway();
    return self;
}

// From wherever it stands to one lean, then from lean to lean for good, on one
// transition: only a tap makes a new one.
void Flower::sway() {
    // right_ names the lean the flower is heading for and flips as a leg completes. After a tap
    // the new transition therefore carries on in the direction the old one had. A flower stopped
    // at 3 degrees with right_ true goes on to 7.5, taking a whole legTime_ for that shorter way.
    const double lean = right_ ? kLean : -kLean;
    own(tween_,
        tnt::newTransition(
            sprite_->getDisplayObject(),
            {.time = legTime_ * 1000,
             .properties = {{"rotation", lean}},
             .transition = platform::easing::inOutQuad,
             .onComplete = callback<Flower>([](Flower& f, auto&, auto&) { f.right_ = !f.right_; }),
             .cycle = 0,
             .backAndForth = true,
             .backTo = {{"rotation", -lean}}}));
}

void Flower::hitDecor(Gesture&) {
    // phase_ stays Moving while the flower is broken, so a second tap in that time passes this
    // check, bursts again and restarts the wait.
    if (phase_ != Phase::Moving) return;  // regrowing: the tap only counts
    sprite_->play("hit");
    // Drops the sway but leaves the sprite at its present angle, where sway() later picks it up.
    tween_.clear();
    petals_->start();
    tessomar::Sound::create("mushroom_hit", {.pan = pan_});
    impact(position_);
    regrowTimer_.clear();
    own(regrowTimer_, tnt::newTimer(350, callback<Flower>([](Flower& f, const tnt::TimerEvent&) {
                                        f.regrow();
                                    })));
}

void Flower::regrow() {
    (void)regrowTimer_.release();  // spent
    // From here until the growth below completes, hitDecor() ignores taps, so nothing can clear
    // the growing transition halfway and leave the flower small.
    phase_ = Phase::Spawning;
    sprite_->play("idle");
    sprite_->setScale(0.4);
    // Takes the slot the sway had; sway() replaces it in turn once the flower is back at full
    // scale.
    own(tween_, tnt::newTransition(sprite_->getDisplayObject(),
                                   {.time = 150,
                                    .properties = {{"xScale", 1}, {"yScale", 1}},
                                    .onComplete = callback<Flower>([](Flower& f, auto&, auto&) {
                                        f.phase_ = Phase::Moving;
                                        f.sway();
                                    })}));
}

// --- Mushroom ----------------------------------------------------------------

namespace {

// A color other than blue or red gets the green circle.
const HitBox& mushroomCircle(const std::string& color) {
    const auto& tuning = app().config.game.mushroom;
    if (color == "blue") return tuning.blue.hitBox;
    if (color == "red") return tuning.red.hitBox;
    return tuning.green.hitBox;
}

// A sine ease in and out between two angles.
double swingAngle(double from, double to, double progress) {
    // The cosine term runs from 0 to 1 and is flat at both ends, so the swing slows down before it
    // turns. From 7.5 to -7.5 at progress 0.25, the term is about 0.15 and the angle about 5.3,
    // where a linear swing would be at 3.75.
    return from + (to - from) * (1 - std::cos(progress * M_PI)) / 2;
}

}  // namespace

std::shared_ptr<Mushroom> Mushroom::create(const Options& o) {
    auto self = make<Mushroom>();
    self->color_ = o.color;
    self->position_ = o.position;
    self->pan_ = app().gameUtils.computePan(o.position);
    // The group stands at the mushroom's foot and the sprite hangs in it by its bottom center, so
    // rotating the sprite turns it about the foot. makeSprite() reads both group_ and color_, so
    // they have to be set before it is called.
    self->group_ = self->own(platform::Group::create());
    self->group_->x = o.position.x;
    self->group_->y = o.position.y;
    if (o.group) o.group->insert(self->group_);
    self->makeSprite(o.look, -kLean);
    self->setupHitCircle(o.position, mushroomCircle(o.color));

    // One leg in seconds; the loop is two legs, 2.5 to 3.5 s long.
    const double p = uniform(1.25, 1.75);
    self->legTime_ = p;
    self->swing_ = self->own(tessomar::TimelinePlayer::create(
        {.timeline = tessomar::makeTimeline({{.action = "swingRight", .from = 0.0, .to = p},
                                             {.action = "swingLeft", .from = p, .to = 2 * p}}),
         .target = self,
         .loop = true}));
    // Start somewhere in the cycle: a whole number of seconds, 1 to floor(2p).
    const auto seconds =
        tessomar::ctx().platform.randomInt(1, static_cast<long>(std::floor(2 * p)));
    // With p = 1.6 the loop lasts 3.2 s and the draw is 1, 2 or 3; a draw of 2 starts 0.4 s into
    // the swing to the left.
    self->swing_->forward(static_cast<double>(seconds));
    self->swing_->play();
    self->listenToTaps();
    return self;
}

void Mushroom::makeSprite(const std::string& look, double rotation) {
    own(sprite_, [&] {
        return tessomar::Sprite::create(
            {.spriteSet = "mushroom_" + look + "_" + color_,
             .animation = "idle",
             .display = {.group = group_.get(), .anchor = "bc", .rotation = rotation}});
    });
}

const tessomar::ActionTable& Mushroom::actions() const {
    static const tessomar::ActionTable table{{"swingRight", &Mushroom::swingRight},
                                             {"swingLeft", &Mushroom::swingLeft}};
    return table;
}

void Mushroom::swingRight(const tessomar::TimelineCall& call) {
    // A call without a progress counts as the end of the leg, which puts the sprite at the full
    // lean.
    sprite_->setRotation(swingAngle(-kLean, kLean, call.progress.value_or(1)));
}

void Mushroom::swingLeft(const tessomar::TimelineCall& call) {
    sprite_->setRotation(swingAngle(kLean, -kLean, call.progress.value_or(1)));
}

void Mushroom::enterFrame(const tessomar::Frame& frame) {
    // The player moves only by this call, so a paused swing holds its place until resume().
    if (swing_->isPlaying()) swing_->enterFrame(frame.dt);
}

void Mushroom::setStyle(const std::string& look) {
    // Read before makeSprite() replaces the sprite, since the angle lives only on the display
    // object.
    const double angle = sprite_->getDisplayObject().rotation;
    makeSprite(look, angle);
}

void Mushroom::hitDecor(Gesture&) {
    sprite_->play("hit");
    swing_->pause();
    tessomar::Sound::create("mushroom_hit", {.pan = pan_});
    impact(position_ + tessomar::vec2{-1, -7});
    // A tap during the recovery starts the full second again instead of letting the earlier timer
    // end the squash early. squashed() reads this slot, so it turns false only when the timer
    // releases it.
    recovery_.clear();
    own(recovery_, tnt::newTimer(1000, callback<Mushroom>([](Mushroom& m, const tnt::TimerEvent&) {
                                     (void)m.recovery_.release();  // spent
                                     m.sprite_->play("idle");
                                     m.swing_->resume();
                                 })));
}

}  // namespace pb
