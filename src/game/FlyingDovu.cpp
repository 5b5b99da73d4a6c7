/*
 * Plays the kicked avatar's flight and fall from one shared 1.7-second timeline. create builds a
 * hidden shadow and a hidden group of body parts, then subscribes to the frame event; start shows
 * both and sets the timeline going. Each frame's time goes to the timeline player, which calls
 * fly, die and rotateHead back by name through the action table. The flight moves the whole group,
 * while the landing rearranges the parts inside it.
 */
#include "game/FlyingDovu.h"

#include <cmath>

#include "App.h"
#include "config/Particles.h"
#include "game/Dovu.h"
#include "sfx/Glitch.h"
#include "tessomar/Context.h"
#include "tessomar/ParticleEmitter.h"
#include "tessomar/Sound.h"
#include "utils/GameUtils.h"

namespace pb {

namespace {

using tessomar::vec2;

constexpr double kHeadRotation = -30;
constexpr double kTailRotation = -40;

// One timeline serves all instances, so nothing in it may depend on an instance; start, end and
// heights come from the object's own fields. The stages abut: flight to 1.5 s, death at 1.5 s,
// then two head turns of 0.1 s each.
std::shared_ptr<const tessomar::Timeline> flightTimeline() {
    static const auto timeline = tessomar::makeTimeline({
        {.action = "fly", .from = 0, .to = 1.5},
        {.action = "die", .at = 1.5},
        // The head knocks on the floor once and settles.
        {.action = "rotateHead",
         .from = 1.5,
         .to = 1.6,
         .parameters = {{"head", {0, -5}}, {"tail", {-40, -20}}}},
        {.action = "rotateHead",
         .from = 1.6,
         .to = 1.7,
         .parameters = {{"head", {-5, 0}}, {"tail", {-20, -40}}}},
    });
    return timeline;
}

void playPanned(const std::string& key, double x) {
    tessomar::Sound::create(key, {.pan = app().gameUtils.computePan({x, 0})});
}

}  // namespace

std::shared_ptr<FlyingDovu> FlyingDovu::create(const Options& o) {
    auto self = make<FlyingDovu>();
    self->startX = o.startX;
    self->endX = o.endX;
    self->floorY = o.floorY;
    self->ceilY = o.ceilY;
    self->reverse = o.endX > o.startX;
    self->bloodGroup = o.bloodGroup ? o.bloodGroup : &app().groups[Layer::Splatter];

    // The shadow sits beside the body group, not inside it, so it stays on the floor line while
    // the body rises and is not mirrored with it.
    self->shadow =
        self->own(tessomar::Sprite::create({.spriteSet = "shadow",
                                            .animation = "black",
                                            .display = {.group = o.group,
                                                        .position = {o.startX, o.floorY + 5},
                                                        .scale = 0.65,
                                                        .opacity = 0.5,
                                                        .visible = false}}));
    // A reference to the member, so the assignment below fills group_ itself.
    auto& group = self->group_;
    group = self->own(platform::Group::create());
    if (o.group) o.group->insert(group);
    group->isVisible = false;
    group->x = o.startX;
    group->y = o.floorY;
    // The pose faces left.
    if (self->reverse) group->xScale = -1;

    self->body = self->own(tessomar::Sprite::create(
        {.spriteSet = "dovu_body", .animation = "fly", .display = {.group = group.get()}}));
    self->tail = self->own(tessomar::Sprite::create(
        {.spriteSet = "dovu_tail",
         .animation = "right",
         .display = {.group = group.get(), .position = {13, -37}, .rotation = kTailRotation}}));
    self->head = self->own(tessomar::Sprite::create(
        {.spriteSet = "dovu_head",
         .animation = "fly",
         .display = {.group = group.get(), .position = {-15, -22}, .rotation = kHeadRotation}}));
    if (o.glitch)
        self->glitch = self->own(Glitch::create({.group = group.get(), .position = {-7, -10}}));
    // The saved choice is read even when the option is given, since value_or evaluates its
    // argument first; an explicit value still wins.
    if (o.zidid.value_or(Dovu::savedZidid())) {
        self->hair = self->head->attach("zidid");
        // attach may give no sprite, so hair can stay null and later code has to check it.
        if (self->hair) {
            self->hair->setRotation(kHeadRotation);
            self->hair->setScale(tessomar::vec2{-1, 1});
        }
    }

    self->timeline_ =
        self->own(tessomar::TimelinePlayer::create({.timeline = flightTimeline(), .target = self}));
    self->own(self->everyFrame(&FlyingDovu::enterFrame));
    return self;
}

// The names must match the action strings in flightTimeline, which is how the player reaches these
// methods.
const tessomar::ActionTable& FlyingDovu::actions() const {
    static const tessomar::ActionTable table({
        {"fly", &FlyingDovu::fly},
        {"die", &FlyingDovu::die},
        {"rotateHead", &FlyingDovu::rotateHead},
    });
    return table;
}

void FlyingDovu::start() {
    group_->isVisible = true;
    shadow->show();
    timeline_->play();
}

// x runs evenly from start to end while y follows half a sine wave, so both ends lie on the floor.
// With the default options, progress 0.25 gives x = 331.25 and y = 160 - 60 * 0.707, about 117.6;
// progress 0.5 gives x = 262.5 and y = 100. A call without progress counts as the end of the
// flight.
void FlyingDovu::fly(const tessomar::TimelineCall& call) {
    if (call.firstFrame) playPanned("dovu_kicked", startX);
    const double p = call.progress.value_or(1);
    const double x = startX + (endX - startX) * p;
    group_->x = x;
    group_->y = floorY + (ceilY - floorY) * std::sin(p * M_PI);
    shadow->setPosition({x, floorY + 5});
}

// The body slides 10 units past endX in the direction of flight: with the defaults it lies at x =
// 115, y = 165. The part positions are local to the group, so its mirroring covers the rightward
// case.
void FlyingDovu::die(const tessomar::TimelineCall&) {
    const double d = reverse ? 1 : -1;
    group_->x = endX + 10 * d;
    group_->y = floorY + 5;
    body->play("dead");
    head->play("dead");
    head->setPosition({-3, -17});
    tail->setPosition({28, -20});
    // The blood goes into its own group in that group's coordinates, so the direction is applied
    // by hand: x = 120 with the defaults.
    tessomar::ParticleEmitter::create(
        {.name = "dovuDeath",
         .position = {endX + 5 * d, floorY},
         .particles = {{"blood", {.rate = 100, .duration = 0.1}},
                       {"bloodSplatter", {.rate = 50, .duration = 0.1}}},
         .group = bloodGroup,
         .autoDestroy = true});
    playPanned("dovu_fall", endX);
}

// Each parameter is a pair of start and end angles, blended by progress: halfway through the first
// turn the head is at -2.5 and the tail at -30. Both keys are read unchecked, so each rotateHead
// entry must carry them.
void FlyingDovu::rotateHead(const tessomar::TimelineCall& call) {
    const double p = call.progress.value_or(1);
    const auto& from = call.parameters;
    const double headAngle = from["head"][0].get<double>() +
                             (from["head"][1].get<double>() - from["head"][0].get<double>()) * p;
    const double tailAngle = from["tail"][0].get<double>() +
                             (from["tail"][1].get<double>() - from["tail"][0].get<double>()) * p;
    head->setRotation(headAngle);
    tail->setRotation(tailAngle);
    // The hair is a separate sprite and takes the same angle to stay aligned with the head; it may
    // be absent or already gone.
    if (hair && hair->alive()) hair->setRotation(headAngle);
}

void FlyingDovu::enterFrame(const tessomar::EnterFrame& frame) {
    timeline_->enterFrame(frame.dt);
}

}  // namespace pb
