/*
 * Tears a frog in two. create() has pulls() sort and limit the two pull directions, throws a half
 * sprite along each as a chunk, and sets off the first blood. A short timeline then drives the
 * entrails through scaleEntrails(), sets off the second blood in explode() and destroys the
 * effect. The entrails belong to the effect, while the halves are handed to their chunks and are
 * not tied to its short life.
 */
#include "sfx/FrogHit.h"

#include <cmath>

#include "App.h"
#include "config/Game.h"
#include "config/Particles.h"
#include "sfx/EffectUtils.h"
#include "tessomar/Chunk.h"

namespace pb {

namespace {

// The entrails grow until 0.2 and collapse by 0.25, the moment of the second burst. The values are
// the same for every frog, so one timeline serves all.
std::shared_ptr<const tessomar::Timeline> tearTimeline() {
    static const auto timeline = tessomar::makeTimeline({
        {.action = "scaleEntrails",
         .from = 0,
         .to = 0.2,
         .parameters = {{"from", 0.25}, {"to", 1}}},
        {.action = "explode", .at = 0.25},
        {.action = "scaleEntrails",
         .from = 0.2,
         .to = 0.25,
         .parameters = {{"from", 1}, {"to", 0}}},
        {.action = "destroy", .at = 0.3},
    });
    return timeline;
}

// The pull's direction in the frog's frame, held within [low, high] without
// wrapping past 360.
tessomar::vec2 clampPull(tessomar::vec2 u, double rotation, double low, double high) {
    // Adding 360 first keeps a negative sum out of fmod: an angle of -90 with no rotation becomes
    // 270.
    const double a = std::fmod(360 + u.angle() + rotation, 360);
    // The comparison is plain, so a left pull at 10 counts as below 225 and turns by 215 to reach
    // it, although 315 is only 55 away across zero.
    if (a < low) return u.rotate(-(low - a));
    if (a > high) return u.rotate(-(high - a));
    return u;
}

}  // namespace

// The result has the left pull first, whatever the order of the input. create() relies on this
// when it picks the left or right half by index.
std::array<tessomar::vec2, 2> FrogHit::pulls(const std::array<tessomar::vec2, 2>& v,
                                             double rotation) {
    // In the frog's frame the left pull has the smaller x; on a tie the second comes first.
    const bool firstIsLeft = v[0].rotate(-rotation).x < v[1].rotate(-rotation).x;
    const auto& left = firstIsLeft ? v[0] : v[1];
    const auto& right = firstIsLeft ? v[1] : v[0];
    // Each window is 90 degrees wide, around 270 for the left and 90 for the right. Even two
    // parallel pulls therefore leave at least 90 degrees between the halves, as with 315 and 45.
    return {clampPull(left, rotation, 225, 315), clampPull(right, rotation, 45, 135)};
}

std::weak_ptr<FrogHit> FrogHit::create(const Options& o) {
    auto self = make<FrogHit>();
    self->position_ = o.position;
    platform::Group& group = o.group ? *o.group : effects::layer(Layer::DeadAnimals);
    self->entrails_ =
        self->own(tessomar::Sprite::create({.spriteSet = "frog",
                                            .animation = "entrails",
                                            .display = {.group = &group,
                                                        .position = o.position,
                                                        .scale = tessomar::vec2{0.25, 1},
                                                        .rotation = o.rotation,
                                                        .opacity = o.opacity,
                                                        .color = o.tint}}));
    const auto& gibs = app().config.game.gibs;
    const auto directions = pulls(o.vectors, o.rotation);
    for (int i = 0; i < 2; ++i) {
        // Only the direction of the pull counts: the speed is drawn from the gibs settings,
        // however long the pull was.
        const tessomar::vec2 u = directions[static_cast<std::size_t>(i)].norm();
        auto half = tessomar::Sprite::create({.spriteSet = "frog",
                                              .animation = i == 0 ? "dead_left" : "dead_right",
                                              .display = {.group = &group,
                                                          .position = o.position,
                                                          .rotation = o.rotation,
                                                          .opacity = o.opacity,
                                                          .color = o.tint}});
        // The spin is scaled by u.x, so halves thrown to opposite sides turn opposite ways, and
        // one thrown almost straight up or down hardly turns. The limits are rounded because
        // randomInt() takes whole numbers: 2.5 becomes 3.
        tessomar::Chunk::create(
            {.target = std::static_pointer_cast<platform::DisplayObject>(
                 half->getDisplayObject().shared_from_this()),
             .associatedObject = half,
             .startVelocity = u * gibs.startVelocity.low.random(gibs.startVelocity.high),
             .acceleration = gibs.acceleration.low.random(gibs.acceleration.high),
             .rotation = u.x * static_cast<double>(
                                   effects::randomInt(std::lround(gibs.rotationSpeed.low),
                                                      std::lround(gibs.rotationSpeed.high)))});
    }
    effects::burst({.name = "frogFirstBlood",
                    .position = o.position,
                    .particles = {{"blood", {.rate = 100, .duration = 0.05}}}});
    effects::burst({.name = "frogFirstBlood",
                    .layer = Layer::Splatter,
                    .position = o.position,
                    .particles = {{"bloodSplatter", {.rate = 75, .duration = 0.1}}}});
    // The tracker must own the effect before create() returns, since the caller gets only a weak
    // handle.
    self->becomeRogue();
    self->playTimeline(tearTimeline(), Clock::FrameEvent);
    return self;
}

const tessomar::ActionTable& FrogHit::actions() const {
    // The base table is merged in, as the timeline also uses destroy, which is not listed here.
    static const tessomar::ActionTable table(
        TimelineEffect::actions(),
        {{"scaleEntrails", &FrogHit::scaleEntrails}, {"explode", &FrogHit::explode}});
    return table;
}

void FrogHit::scaleEntrails(const tessomar::TimelineCall& call) {
    const double from = call.parameters.value("from", 0.0);
    const double to = call.parameters.value("to", 0.0);
    // Halfway through the first step, from 0.25 to 1, this gives 0.625. Without progress the step
    // jumps to its end value.
    entrails_->setScale(tessomar::Utils::interpolateLinear(from, to, call.progress.value_or(1)));
}

// Uses the position stored at creation and the default blood layer, not the group the frog was
// given.
void FrogHit::explode(const tessomar::TimelineCall&) {
    effects::burst({.name = "frogSecondBlood",
                    .position = position_,
                    .particles = {{"blood", {.rate = 150, .duration = 0.1}},
                                  {"organs", {.rate = 40, .duration = 0.1}}}});
}

}  // namespace pb
