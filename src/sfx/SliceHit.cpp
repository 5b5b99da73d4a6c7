/*
 * Works out where a stroke cuts an animal, then throws the two halves of a dead one and sprays
 * blood along the cut. geometry does the arithmetic without creating anything, and create feeds
 * its result to the masks, the debris and the emitters. The halves live apart from the effect,
 * which owns the emitters alone and ends when the blood has run its course. A slice without blood
 * therefore leaves halves but no effect.
 */
#include "sfx/SliceHit.h"

#include <cmath>

#include "App.h"
#include "config/Game.h"
#include "config/Particles.h"
#include "sfx/EffectUtils.h"
#include "sfx/Slice.h"
#include "tessomar/Chunk.h"
#include "tessomar/Context.h"
#include "tnt/Tnt.h"
#include "utils/GameUtils.h"

namespace pb {

namespace {

constexpr double kBloodTime = 0.15;
constexpr double kDegrees = M_PI / 180;

// One list for all slices. It holds weak pointers, so it does not keep a half alive, and create
// clears it at each kill.
std::vector<std::weak_ptr<tessomar::Sprite>>& halvesOfLastSlice() {
    static std::vector<std::weak_ptr<tessomar::Sprite>> halves;
    return halves;
}

// An emitter turned r sends particles along the vector whose angle is 180 - r.
double sprayingAlong(const tessomar::vec2& v) {
    // Straight down has the vector angle 0 and so gives 180, the turn that sprays downwards.
    return 180 - v.angle();
}

}  // namespace

SliceHit::Geometry SliceHit::geometry(const Stroke& stroke, const tessomar::vec2& position,
                                      double rotation, double scale) {
    Geometry g;
    const double theta = stroke.angle;
    g.direction = {std::cos(theta * kDegrees), std::sin(theta * kDegrees)};
    g.offset = app().gameUtils.computeSliceOffset(
        {.points = stroke.points, .center = position, .rotation = rotation});
    // The offset is in the animal's own frame, so it is turned by the animal's rotation before it
    // is added to the screen position.
    g.cutPoint = position + g.offset.rotate(rotation);
    // The blood starts 15 units before the cut point and ends 45 past it: for a level stroke
    // through (100, 100), from (85, 100) to (145, 100).
    g.bloodStart = g.cutPoint - g.direction * 15;
    g.bloodEnd = g.cutPoint + g.direction * 45;
    // The offset is in screen units; the mask is placed in the image, whose
    // units the animal's scale stretches.
    g.maskPosition = g.offset / (scale == 0 ? 1 : scale);
    for (int i = 0; i < 2; ++i) {
        const double side = 2 * (i + 1) - 3;  // -1 for the first half, +1 for the second
        // The turns are half a circle apart, so the same mask shows opposite sides: a stroke at 30
        // over an animal at 10 gives 20 and 200.
        g.maskRotation[i] = 180 * i + theta - rotation;
        const tessomar::vec2 p = g.direction.perp() * side;
        // The push off the line plus the stroke's direction: the blood flies diagonally forwards.
        g.bloodRotation[i] = sprayingAlong(p + g.direction);
        // A push down the screen has its vertical part halved, so the lower half is thrown down
        // less hard than the upper one is thrown up.
        g.push[i] = p.y > 0 ? tessomar::vec2{p.x, p.y / 2} : p;
    }
    // A stroke at angle t has the vector angle 90 - t, and 180 - (90 - t) is t + 90.
    g.splatterRotation = theta + 90;
    return g;
}

std::vector<std::weak_ptr<tessomar::Sprite>> SliceHit::lastHalves() {
    return halvesOfLastSlice();
}

std::weak_ptr<SliceHit> SliceHit::create(const Options& o) {
    const auto g = geometry(o.gesture, o.position, o.rotation, o.scale);
    const auto& gibs = app().config.game.gibs;
    if (!o.lcdHandheld) Slice::create({.gesture = o.gesture});

    if (o.dead) {
        const std::string set = o.spriteSet.empty() && o.sprite ? o.sprite->spriteSet : o.spriteSet;
        const auto* kind = app().config.game.kind(set);
        const auto* cut = kind && kind->cutFrame ? &*kind->cutFrame : nullptr;
        auto& halves = halvesOfLastSlice();
        halves.clear();
        platform::Group& group = o.group ? *o.group : effects::layer(Layer::DeadAnimals);
        for (int i = 0; i < 2; ++i) {
            std::shared_ptr<tessomar::Sprite> half;
            // The animal's own sprite becomes the first half and keeps the picture it shows,
            // unless the kind has a cut frame. The second half is always a new sprite.
            if (i == 0 && o.sprite) {
                half = o.sprite;
                group.insert(half->group);
            } else {
                half = tessomar::Sprite::create({.spriteSet = set,
                                                 .animation = "dead",
                                                 .display = {.group = &group,
                                                             .rotation = o.rotation,
                                                             .opacity = o.opacity,
                                                             .color = o.tint}});
            }
            half->setAnchor("c");
            half->setRotation(o.rotation);
            half->setPosition(o.position);
            half->setScale(o.scale);
            // A kind whose cut shows another picture than its dead one.
            if (cut) {
                half->play(cut->animation);
                half->setFrame(cut->frame);
                half->pause();
            }
            if (!o.tint) half->setColor({255, 255, 255, 255});
            half->setMask({.image = effects::maskFile("cut"),
                           .position = g.maskPosition,
                           .rotation = g.maskRotation[i]});
            halves.push_back(half);

            const tessomar::vec2 p = g.push[i];
            const VecRange range = o.velocityRange.value_or(gibs.startVelocity);
            const tessomar::vec2 r = range.low.random(range.high);
            tessomar::vec2 v = p * r + o.velocity.value_or(tessomar::vec2{0, 0});
            // The animal's velocity is already in v and comes in again here, while the throw
            // shrinks to a quarter: velocity (100, 0) and throw (0, -200) give (125, -50).
            if (o.velocity) v = *o.velocity + v * 0.25;
            // The spin grows with the sideways push, so a level cut, which pushes straight up and
            // down, gives none.
            const double w =
                p.x * static_cast<double>(effects::randomInt(std::lround(gibs.rotationSpeed.low),
                                                             std::lround(gibs.rotationSpeed.high)));
            // Here the half makes one short jump of at most 10 units and is gone after 300 ms,
            // instead of flying off as debris.
            if (o.lcdHandheld) {
                half->move(v.capLength(10));
                half->rotate(w * 0.25);
                // The timer keeps the half until it goes.
                tnt::newTimer(300, [half](const tnt::TimerEvent&) {
                    if (half->alive()) half->destroy();
                });
            } else {
                tessomar::Chunk::create(
                    {.target = std::static_pointer_cast<platform::DisplayObject>(
                         half->getDisplayObject().shared_from_this()),
                     .associatedObject = half,
                     .startVelocity = v,
                     .acceleration = gibs.acceleration.low.random(gibs.acceleration.high),
                     .rotation = w});
            }
        }
    }
    // The halves are already on their way, so only the blood is skipped and the handle is empty.
    if (o.noBlood) return {};

    auto self = make<SliceHit>();
    self->emitterStartPosition_ = g.bloodStart;
    self->emitterEndPosition_ = g.bloodEnd;
    // A kill bleeds in full; for an animal that lives, the rates are scaled.
    const double q = o.dead ? 1 : effects::livingAnimalBlood();
    for (int i = 0; i < 2; ++i)
        self->emitters_.push_back(self->own(tessomar::ParticleEmitter::create(
            {.name = "slice",
             .position = g.bloodStart,
             .rotation = g.bloodRotation[i],
             .particles = {{"sliceHitBlood", {.rate = 40 * q, .duration = kBloodTime}},
                           {"blood", {.rate = 30 * q, .duration = kBloodTime}}},
             .group = &effects::layer(Layer::Blood)})));
    self->emitters_.push_back(self->own(tessomar::ParticleEmitter::create(
        {.name = "sliceSplatter",
         .position = g.bloodStart,
         .rotation = g.splatterRotation,
         .particles = {{"sliceBloodSplatter", {.rate = 60 * q, .duration = kBloodTime}}},
         .group = &effects::layer(Layer::Splatter)})));
    self->own(tessomar::ctx().bus.on<tessomar::EnterFrame>(self->callback<SliceHit>(
        [](SliceHit& s, const tessomar::EnterFrame& f) { s.carryBlood(f.dt); })));
    self->becomeRogue();
    return self;
}

void SliceHit::carryBlood(double dt) {
    time_ += dt;
    // A frame that reaches the end destroys the effect and returns, so nothing touches the
    // emitters afterwards. At 0.05 s they are a third of the way, 20 of the 60 units.
    if (time_ >= kBloodTime) {
        destroy();
        return;
    }
    const auto at = emitterStartPosition_ +
                    (emitterEndPosition_ - emitterStartPosition_) * (time_ / kBloodTime);
    for (auto& e : emitters_) e->setPosition(at);
}

}  // namespace pb
