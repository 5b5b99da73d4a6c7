/*
 * Assembles a puppet from sprites in one display group and moves it with a looping timeline.
 * enterFrame() feeds the timeline the frame time multiplied by speed, the timeline calls headUp()
 * and headDown() with their progress, and both reduce it to the single number bob() uses to place
 * the parts. Position, facing and scale are set on the group, so they never disturb the offsets
 * the bob writes on the sprites.
 */
#include "game/Dovu.h"

#include "App.h"
#include "config/Badges.h"
#include "config/Debug.h"
#include "config/SaveData.h"
#include "platform/KeyValueStore.h"
#include "sfx/Glitch.h"
#include "tessomar/Context.h"

namespace pb {

namespace {

using tessomar::vec2;

// Where each part stands inside the figure's group, its feet at (0, 0).
const vec2 kBody{0, -15};
const vec2 kTail{-32, -46};
const vec2 kHead{-2, -46};
const vec2 kPlan{3, -19.5};
const vec2 kGlitch{0, -35};
// Any name other than "thunder" gets the second position.
vec2 groundPosition(const std::string& ground) {
    return ground == "thunder" ? vec2{-10, -34} : vec2{7, 18};
}
// The ground shrinks the figure standing on it.
constexpr double kGroundScale = 0.65;
// Degrees of the tail's swing, and how far the head rises, over a half bob.
constexpr double kTailSwing = 10;
constexpr double kHeadRise = 1;

// Built once and shared by all figures; how far a figure is into its bob is kept by its own
// player.
std::shared_ptr<const tessomar::Timeline> idleTimeline() {
    static const auto timeline = tessomar::makeTimeline({
        {.action = "headUp", .from = 0, .to = 0.5},
        {.action = "headDown", .from = 0.5, .to = 1},
    });
    return timeline;
}

}  // namespace

// The save stores the opposite flag, so the value is inverted here.
bool Dovu::savedZidid() {
    // No choice stored yet counts as Zidid, like a stored false.
    return !SaveData(app().data()).dovu();
}

// Tested from best to worst, so "challenge_all" gives gold whatever the other two badges say. The
// debug switch gives gold without asking the record.
std::optional<std::string> Dovu::savedMedal() {
    const SavedBadges badges(SaveData(app().data()).badges());
    if (app().config.debug.unlockBadges || badges.unlocked("challenge_all")) return "gold";
    if (badges.unlocked("challenge_silver")) return "silver";
    if (badges.unlocked("challenge_bronze")) return "bronze";
    return std::nullopt;
}

std::shared_ptr<Dovu> Dovu::create(const Options& o) {
    auto self = make<Dovu>();
    self->isReversed = o.reverse;
    self->speed = o.speed;
    // On a ground, a scale of 1 becomes 0.65. The ground sprite sits in the same group and is
    // scaled by 1 / 0.65, about 1.54, which cancels the shrinking.
    self->groupScale = o.scale * (o.ground ? kGroundScale : 1);

    auto& group = self->group_;
    group = self->own(platform::Group::create());
    group->rotation = o.rotation;
    if (o.group) o.group->insert(group);
    if (o.ground) {
        // Drawn at its own size whatever the figure's scale.
        self->ground =
            self->own(tessomar::Sprite::create({.spriteSet = "dovu_ground",
                                                .animation = *o.ground,
                                                .display = {.group = group.get(),
                                                            .position = groundPosition(*o.ground),
                                                            .scale = 1 / self->groupScale}}));
    }
    group->xScale = group->yScale = self->groupScale;
    // Only x is negated: the figure is mirrored but stays upright.
    if (o.reverse) group->xScale = -group->xScale;

    if (o.body)
        self->body = self->own(
            tessomar::Sprite::create({.spriteSet = "dovu_body",
                                      .animation = *o.body,
                                      .display = {.group = group.get(), .position = kBody}}));
    self->tail =
        self->own(tessomar::Sprite::create({.spriteSet = "dovu_tail",
                                            .animation = "left",
                                            .display = {.group = group.get(), .position = kTail}}));
    tessomar::Sprite::Options head{.spriteSet = "dovu_head",
                                   .display = {.group = group.get(), .position = kHead}};
    if (o.head) head.animation = *o.head;
    self->head = self->own(tessomar::Sprite::create(head));
    if (o.hasPlan)
        self->plan = self->own(
            tessomar::Sprite::create({.spriteSet = "dovu_plan",
                                      .animation = "idle",
                                      .display = {.group = group.get(), .position = kPlan}}));

    // The saved look is read once: a later change of avatar or medal is not seen.
    self->zidid = o.zidid.value_or(savedZidid());
    if (self->zidid) self->head->attach("zidid");
    // Badges and medal hang on the body sprite, so a figure made without a body shows neither,
    // even with hasBadges set.
    if (self->body) {
        if (o.hasBadges) self->body->attach("badges");
        if (const auto medal = savedMedal()) self->body->attach(*medal);
    }
    if (o.glitch)
        self->glitch = self->own(Glitch::create({.group = group.get(), .position = kGlitch}));

    if (o.position) self->setPosition(*o.position);
    group->isVisible = o.visible;

    // The offset lets figures bob out of step: 0 starts with the head down, 0.5 at the start of
    // "headDown", with the head at its highest.
    self->timeline_ = self->own(tessomar::TimelinePlayer::create({.timeline = idleTimeline(),
                                                                  .target = self,
                                                                  .loop = true,
                                                                  .duration = 1,
                                                                  .start = o.animationOffset}));
    self->timeline_->play();
    self->own(self->everyFrame(&Dovu::enterFrame));
    return self;
}

const tessomar::ActionTable& Dovu::actions() const {
    static const tessomar::ActionTable table({
        {"headUp", &Dovu::headUp},
        {"headDown", &Dovu::headDown},
    });
    return table;
}

void Dovu::show() {
    group_->isVisible = true;
}

void Dovu::hide() {
    group_->isVisible = false;
}

// Does nothing for a figure made without a body. The head needs no such test, since create() makes
// one every time.
void Dovu::setBody(const std::string& animation) {
    if (body) body->play(animation);
}

void Dovu::setHead(const std::string& animation) {
    head->play(animation);
}

void Dovu::reverse() {
    group_->xScale = -group_->xScale;
}

void Dovu::setPosition(const vec2& p) {
    position = p;
    group_->x = p.x;
    group_->y = p.y;
}

// The factor applies to the scale from creation, not to the current one, so repeated calls do not
// add up: with a groupScale of 0.65, a factor of 2 gives 1.3 each time. The facing is taken from
// isReversed, so this call also undoes an earlier reverse().
void Dovu::setScale(double factor) {
    const double s = groupScale * factor;
    group_->xScale = isReversed ? -s : s;
    group_->yScale = s;
}

// Here p runs from 0, head down, to 1, head up. At 0 the tail is turned by 10 degrees and the head
// rests at kHead; at 1 the tail is straight, the head is one unit higher and the plan one unit
// lower. Up is a smaller y, hence the minus for the head.
void Dovu::bob(double p) {
    head->setPosition(kHead - vec2{0, kHeadRise * p});
    tail->setRotation(kTailSwing * (1 - p));
    if (plan) plan->setPosition(kPlan + vec2{0, kHeadRise * p});
}

void Dovu::headUp(const tessomar::TimelineCall& call) {
    bob(call.progress.value_or(1));
}

// Runs the same path backwards: a progress of 0.25 gives p = 0.75. A call without progress counts
// as the end of the action, so it leaves the head down here and up in headUp().
void Dovu::headDown(const tessomar::TimelineCall& call) {
    bob(1 - call.progress.value_or(1));
}

// A speed of 2 finishes the one-second bob in half a second, and 0 freezes it.
void Dovu::enterFrame(const tessomar::EnterFrame& frame) {
    timeline_->enterFrame(frame.dt * speed);
}

}  // namespace pb
