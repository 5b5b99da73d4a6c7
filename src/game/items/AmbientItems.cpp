/*
 * Small scenery pieces that run by themselves once created: clouds, sun, nest, lily pads, rain
 * drops, blinking images, turning rays, lightning and particle streams. Each create() builds its
 * sprites and hands them to the item with own(), so they go when the item goes. Motion comes
 * either from a per-frame step or from tweens and timers whose completion callback starts the next
 * leg. Those sit in slots, and clearing a slot before refilling it is what keeps two fades or two
 * waits from running at once.
 */
#include "game/items/AmbientItems.h"

#include <cmath>

#include "App.h"
#include "config/Game.h"
#include "game/items/ItemHelpers.h"
#include "game/items/Wave.h"
#include "platform/Easing.h"
#include "tessomar/Context.h"
#include "tessomar/Sound.h"
#include "tnt/Tnt.h"

namespace pb {

namespace {

// t isn't clamped; 0 gives a and 1 gives b.
tessomar::vec2 lerp(const tessomar::vec2& a, const tessomar::vec2& b, double t) {
    return a + (b - a) * t;
}

// Takes milliseconds and starts from the object's present alpha. The caller has to keep the result
// in a slot to be able to cancel it.
std::shared_ptr<tnt::TntTransition> alphaTween(platform::DisplayObject& object, double to,
                                               double ms, tnt::TransitionCallback onComplete = {},
                                               platform::Easing easing = platform::easing::linear) {
    return tnt::newTransition(object, {.time = ms,
                                       .properties = {{"alpha", to}},
                                       .transition = easing,
                                       .onComplete = std::move(onComplete)});
}

// Without a parent the group is still created, just not inserted anywhere.
std::shared_ptr<platform::Group> groupIn(platform::Group* parent) {
    auto group = platform::Group::create();
    if (parent) parent->insert(group);
    return group;
}

}  // namespace

// --- Cloud -------------------------------------------------------------------

double Cloud::legDuration(const std::string& animation) {
    if (animation == "orange") return 1;
    if (animation == "grey") return 0.6;
    return 0.45;  // "top" and "bottom"
}

// The cloud begins at its upper point and loops between the two. A hidden cloud is set up in the
// same way and then paused, so show() only has to resume it.
std::shared_ptr<Cloud> Cloud::create(const Options& o) {
    auto self = make<Cloud>();
    self->up_ = o.up;
    self->down_ = o.down;
    self->sprite_ =
        self->own(tessomar::Sprite::create({.spriteSet = "cloud",
                                            .animation = o.animation,
                                            .display = {.group = o.group, .position = o.up}}));
    const double d = legDuration(o.animation);
    // Two legs end to end: with a leg of 0.6 the cloud sinks from 0 to 0.6 and rises from 0.6 to
    // 1.2, where the loop closes without a jump, because both legs meet at the same points.
    static const auto makeTimeline = [](double leg) {
        return tessomar::makeTimeline({{.action = "goDown", .from = 0.0, .to = leg},
                                       {.action = "goUp", .from = leg, .to = 2 * leg}});
    };
    self->bobbing_ = self->own(tessomar::TimelinePlayer::create(
        {.timeline = makeTimeline(d), .target = self, .loop = true}));
    self->bobbing_->play();
    // Starts the bob part of the way in, so clouds with different seeks don't move in step.
    self->bobbing_->forward(o.seek);
    if (!o.visible) {
        self->sprite_->hide();
        self->bobbing_->pause();
    }
    return self;
}

const tessomar::ActionTable& Cloud::actions() const {
    static const tessomar::ActionTable table{{"goDown", &Cloud::goDown}, {"goUp", &Cloud::goUp}};
    return table;
}

void Cloud::goDown(const tessomar::TimelineCall& call) {
    sprite_->setPosition(lerp(up_, down_, call.progress.value_or(1)));
}

void Cloud::goUp(const tessomar::TimelineCall& call) {
    sprite_->setPosition(lerp(down_, up_, call.progress.value_or(1)));
}

void Cloud::enterFrame(const tessomar::Frame& frame) {
    bobbing_->enterFrame(frame.dt);
}

// Also drops the completion callback of a running hide, which would otherwise pause and hide a
// cloud that has just been shown.
void Cloud::cancelFade() {
    fade_.clear();
}

// Starts from fully transparent, even if a hide was only half done. Alpha is set to 0 before the
// sprite is shown, so it doesn't appear at full strength first.
void Cloud::show() {
    cancelFade();
    auto& shape = sprite_->getDisplayGroup();
    shape.alpha = 0;
    sprite_->show();
    bobbing_->resume();
    own(fade_, alphaTween(shape, 1, 1000));
}

// Fades from the present alpha, and the cloud keeps bobbing while it does. Only when the fade is
// complete are the player paused and the sprite hidden.
void Cloud::hide() {
    cancelFade();
    own(fade_, alphaTween(sprite_->getDisplayGroup(), 0, 1000,
                          callback<Cloud>([](Cloud& cloud, auto&, auto&) {
                              cloud.bobbing_->pause();
                              cloud.sprite_->hide();
                          })));
}

// --- Sun ---------------------------------------------------------------------

double Sun::rotationSpeed(const std::string& color) {
    return color == "orange" ? 15 : 25;
}

// The frame subscription is owned by the sun, so it ends together with it.
std::shared_ptr<Sun> Sun::create(const Options& o) {
    auto self = make<Sun>();
    self->speed_ = rotationSpeed(o.color);
    self->move_ = o.move;
    self->sprite = self->own(
        tessomar::Sprite::create({.spriteSet = "sun",
                                  .animation = o.color,
                                  .display = {.group = o.group, .position = o.position}}));
    self->own(
        self->everyFrame<Sun>([](Sun& sun, const tessomar::EnterFrame& e) { sun.frame(e.dt); }));
    return self;
}

// The speeds are multiplied by dt, so the motion doesn't depend on the frame rate. The test covers
// a sprite that was destroyed before the sun.
void Sun::frame(double dt) {
    if (!sprite || !sprite->alive()) return;
    sprite->rotate(dt * speed_);
    if (move_) {
        auto& shape = sprite->getDisplayObject();
        // A moving sun circles this point at a fixed distance. Each step turns the position the
        // sprite has now, so the path follows from wherever the sprite was placed.
        const tessomar::vec2 pivot{160, 200};
        const auto p = (tessomar::vec2{shape.x, shape.y} - pivot).rotate(2 * dt) + pivot;
        sprite->setPosition(p);
    }
}

// --- Nest --------------------------------------------------------------------

std::shared_ptr<Nest> Nest::create(const Options& o) {
    auto self = make<Nest>();
    self->sprite_ = self->own(
        tessomar::Sprite::create({.spriteSet = "nest",
                                  .animation = "idle",
                                  .display = {.group = o.group, .position = o.position}}));
    self->setupHitCircle(o.position, app().config.game.nest.hitBox);
    self->listenToTaps();
    return self;
}

// Each call starts a sound of its own, so quick taps can overlap.
void Nest::hitDecor(Gesture&) {
    sprite_->play("shake");
    tessomar::Sound::create("nest_shake");
}

// --- Lily pads ---------------------------------------------------------------

std::shared_ptr<Lilypads> Lilypads::create(const Options& o) {
    auto self = make<Lilypads>();
    self->position_ = o.position;
    // Ripples first, so they lie beneath the pads.
    self->ripples_ = self->own(groupIn(o.group));
    self->sprite_ = self->own(
        tessomar::Sprite::create({.spriteSet = "lily",
                                  .animation = "pads",
                                  .display = {.group = o.group, .position = o.position}}));
    self->leg();
    return self;
}

// The offsets are relative to the pads. The waves go into the ripple group, which keeps them
// beneath the pads however late they are added.
void Lilypads::makeRipples() {
    for (const auto& offset :
         {tessomar::vec2{-24, -1}, tessomar::vec2{-10, 14}, tessomar::vec2{22, 9}})
        Wave::create({.position = position_ + offset,
                      .animation = "lily",
                      .duration = 3,
                      .group = ripples_.get()});
}

// One second of an endless bob of one unit. Ripples come only with the way down, so once every two
// seconds. Both targets are computed from the stored position, so the pads don't drift over time.
void Lilypads::leg() {
    if (goingDown_) makeRipples();
    const auto to = goingDown_ ? position_ + tessomar::vec2{0, 1} : position_;
    own(bob_,
        tnt::newTransition(sprite_->getDisplayObject(),
                           {.time = 1000,
                            .properties = {{"x", to.x}, {"y", to.y}},
                            .transition = platform::easing::inOutQuad,
                            .onComplete = callback<Lilypads>([](Lilypads& pads, auto&, auto&) {
                                // The direction is flipped before the next leg starts, as leg()
                                // reads it. The new tween then takes the place of the finished one
                                // in the slot.
                                pads.goingDown_ = !pads.goingDown_;
                                pads.leg();
                            })}));
}

// --- Rain drop ---------------------------------------------------------------

std::shared_ptr<RainDrop> RainDrop::create(const Options& o) {
    auto self = make<RainDrop>();
    self->position_ = o.position;
    self->ripples_ = self->own(groupIn(o.group));
    // A random first wait of up to 3 seconds, so drops created together don't fall together.
    self->countdown_ = tessomar::ctx().platform.random() * 3;
    return self;
}

// Gaps of 0.15 and 3 seconds alternate, which gives pairs of ripples. Paused frames don't count.
// At most one wave is made in a frame; after a very long frame the countdown stays below zero and
// the next wave follows in the next frame. With an overshoot of 0.02, a gap of 0.15 becomes 0.13.
void RainDrop::enterFrame(const tessomar::Frame& frame) {
    if (frame.paused) return;
    countdown_ -= frame.dt;
    if (countdown_ > 0) return;
    Wave::create(
        {.position = position_, .animation = "rain", .duration = 0.75, .group = ripples_.get()});
    // The overshoot carries over.
    countdown_ += waiting_ ? 0.15 : 3;
    waiting_ = !waiting_;
}

// --- Blinking image ----------------------------------------------------------

std::shared_ptr<BlinkImage> BlinkImage::create(const Options& o) {
    auto self = make<BlinkImage>();
    self->min_ = o.min;
    self->max_ = o.max;
    // One pulse covers one direction only, so a period of 2 seconds makes two tweens of 1000 ms.
    self->half_ = o.period / 2;
    self->sprite_ = self->own(tessomar::Sprite::create({.spriteSet = o.spriteSet,
                                                        .animation = o.image,
                                                        .display = {.group = o.group,
                                                                    .anchor = o.anchor,
                                                                    .position = o.position,
                                                                    .rotation = o.rotation,
                                                                    .opacity = o.min}}));
    self->pulse();
    return self;
}

// Each tween ends by flipping the direction and calling this again, so the blinking goes on until
// the slot or the image is gone.
void BlinkImage::pulse() {
    own(tween_, alphaTween(sprite_->getDisplayGroup(), towardsMax_ ? max_ : min_, half_ * 1000,
                           callback<BlinkImage>([](BlinkImage& image, auto&, auto&) {
                               image.towardsMax_ = !image.towardsMax_;
                               image.pulse();
                           }),
                           platform::easing::inOutQuad));
}

// --- Rotating rays -----------------------------------------------------------

std::shared_ptr<Lines> Lines::create(const Options& o) {
    auto self = make<Lines>();
    self->rotationSpeed_ = o.rotationSpeed;
    // The position is set on the group and the rays stay at its origin, so turning the group turns
    // them all about that point.
    self->group_ = self->own(groupIn(o.group));
    self->group_->x = o.position.x;
    self->group_->y = o.position.y;
    // Sixteen steps of 22.5 degrees make a full circle of evenly spaced rays, each attached by its
    // bottom right corner.
    for (int k = 1; k <= 16; ++k)
        self->rays_.push_back(self->own(tessomar::Sprite::create(
            {.spriteSet = "line",
             .animation = "background",
             .display = {.group = self->group_.get(), .anchor = "br", .rotation = k * 22.5}})));
    if (o.visible)
        self->startTurning();
    else
        self->group_->isVisible = false;
    return self;
}

// Called again while the rays turn, it changes nothing, so show() can call it freely.
void Lines::startTurning() {
    if (turning_ || rotationSpeed_ == 0) return;  // no speed: the rays stand still
    const double from = group_->rotation;
    auto& g = *group_;
    // One whole turn from where it stands, again and again from the same start.
    own(turning_,
        tnt::newTransition(g, {.time = 360 / std::abs(rotationSpeed_) * 1000,
                               .properties = {{"rotation", 360}},
                               .onComplete = callback<Lines>([from](Lines& lines, auto&, auto&) {
                                   lines.group_->rotation = from;
                               }),
                               .cycle = 0}));
}

// The rays stay at the angle they have reached. Emptying the slot is also what allows startTurning
// to run again.
void Lines::stopTurning() {
    turning_.clear();
}

void Lines::cancelFade() {
    fade_.clear();
}

// The pending hide is cancelled first, or its callback would hide the rays again. Alpha goes to 0
// before the group becomes visible.
void Lines::show() {
    cancelFade();
    group_->alpha = 0;
    group_->isVisible = true;
    startTurning();
    own(fade_, alphaTween(*group_, 1, 1000));
}

// The rays turn on until they have faded out, so they don't visibly freeze.
void Lines::hide() {
    cancelFade();
    own(fade_, alphaTween(*group_, 0, 1000, callback<Lines>([](Lines& lines, auto&, auto&) {
            lines.group_->isVisible = false;
            lines.stopTurning();
        })));
}

// --- Lightning ---------------------------------------------------------------

std::shared_ptr<Lightning> Lightning::create(const Options& o) {
    auto self = make<Lightning>();
    self->autoStrike = o.autoStrike;
    self->sprite_ = self->own(tessomar::Sprite::create(
        {.spriteSet = "stage_bad",
         .animation = "lightning_" + o.animation,
         .display = {
             .group = o.group, .anchor = o.anchor, .position = o.position, .visible = false}}));
    // One thunderclap for the strike; the second flash only shows the bolt again.
    static const auto timeline = tessomar::makeTimeline({{.action = "flash", .at = 0.0},
                                                         {.action = "thunder", .at = 0.0},
                                                         {.action = "dark", .at = 0.05},
                                                         {.action = "flash", .at = 0.15},
                                                         {.action = "dark", .at = 0.2}});
    self->strike_ =
        self->own(tessomar::TimelinePlayer::create({.timeline = timeline, .target = self}));
    if (o.start) self->startLightning();
    return self;
}

const tessomar::ActionTable& Lightning::actions() const {
    static const tessomar::ActionTable table{
        {"flash", &Lightning::flash}, {"thunder", &Lightning::thunder}, {"dark", &Lightning::dark}};
    return table;
}

void Lightning::flash() {
    sprite_->show();
}

void Lightning::thunder() {
    tessomar::Sound::create("thunder_strike");
}

void Lightning::dark() {
    sprite_->hide();
}

void Lightning::enterFrame(const tessomar::Frame& frame) {
    if (strike_->isPlaying()) strike_->enterFrame(frame.dt);
}

// Restarts the timeline, so a strike during another begins again from the first flash.
void Lightning::strike() {
    strike_->restart();
}

// Waits a random 3 to 10 seconds before the strike. Clearing the slot first means a second call
// replaces the wait instead of adding one.
void Lightning::startLightning() {
    timer_.clear();
    const double wait = tessomar::ctx().utils.extractValue(tessomar::Range(3, 10));
    own(timer_,
        tnt::newTimer(wait * 1000, callback<Lightning>([](Lightning& l, const tnt::TimerEvent&) {
                          // Spent: the bolt no longer waits.
                          (void)l.timer_.release();
                          // The slot has been emptied above, so the clear() in startLightning
                          // doesn't cancel the timer whose callback is still running.
                          l.strike();
                          // autoStrike is read when the timer fires, so switching it off lets the
                          // waiting strike happen and ends the series after it.
                          if (l.autoStrike) l.startLightning();
                      })));
}

// Cancels only the wait; a strike that has already begun plays to its end, which leaves the bolt
// dark.
void Lightning::stopLightning() {
    timer_.clear();
}

// --- Particle stream ---------------------------------------------------------

std::shared_ptr<EmitterItem> EmitterItem::create(tessomar::ParticleEmitter::Options options) {
    auto self = make<EmitterItem>();
    self->emitter_ = self->own(tessomar::ParticleEmitter::create(options));
    return self;
}

void EmitterItem::start() {
    emitter_->start();
}

void EmitterItem::stop() {
    emitter_->stop();
}

}  // namespace pb
