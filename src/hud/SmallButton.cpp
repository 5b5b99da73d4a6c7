/*
 * Builds a button from sprites and a label in one group, and runs its touches, press, wobble and
 * fades. A completed tap gives its effects at once and starts the press timeline, whose pressEnd
 * action calls the owner; select gives the same effects but calls the owner without the timeline.
 * enterFrame advances the wobble and press players, while fades run as tnt transitions. The flag
 * pending_ covers the time from the effects to the owner's action.
 */
#include "hud/SmallButton.h"

#include <array>
#include <string_view>

#include "App.h"
#include "config/Badges.h"
#include "config/Hud.h"
#include "hud/Button.h"
#include "hud/ButtonPress.h"
#include "hud/WoodText.h"
#include "tessomar/Context.h"
#include "tessomar/Sound.h"
#include "tnt/Tnt.h"

namespace pb {

namespace {

constexpr double kFadeMs = 200;
// In seconds, unlike kFadeMs. It is the length of the looped timeline, so a wobble of 0.3 s is
// followed by 4.7 s of rest.
constexpr double kShakePeriod = 5;

// The menu icons that have a big look for phones.
bool hasBigLook(const std::optional<std::string>& animation) {
    // A name listed here needs a second animation in its sprite set with "_big" appended, since
    // create builds the name that way. The whole name must match, and a button without an icon has
    // no big look.
    static constexpr std::array<std::string_view, 6> icons = {
        "badges", "leaderboards", "leaderboards_android", "options", "rate", "gplus"};
    return animation && std::find(icons.begin(), icons.end(), *animation) != icons.end();
}

std::shared_ptr<const tessomar::Timeline> shakeTimeline() {
    // Each swing starts at the angle where the one before it ended (0, 15, -15, 15, 0), so the
    // button never jumps and finishes upright. The timeline is constant and shared by the wobbling
    // buttons.
    static const auto timeline = tessomar::makeTimeline({
        {.action = "playSound", .at = 0, .parameters = {{"sound", "button_shake"}}},
        {.action = "shakeRotation", .from = 0, .to = 0.05, .parameters = {{"from", 0}, {"to", 15}}},
        {.action = "shakeRotation",
         .from = 0.05,
         .to = 0.15,
         .parameters = {{"from", 15}, {"to", -15}}},
        {.action = "shakeRotation",
         .from = 0.15,
         .to = 0.25,
         .parameters = {{"from", -15}, {"to", 15}}},
        {.action = "shakeRotation",
         .from = 0.25,
         .to = 0.3,
         .parameters = {{"from", 15}, {"to", 0}}},
    });
    return timeline;
}

}  // namespace

std::shared_ptr<SmallButton> SmallButton::create(const Options& o) {
    auto self = make<SmallButton>();
    const auto& screen = app().config.hud.screen;
    self->groupId_ = o.groupId;
    self->disableOtherButtonsOnClick_ = o.disableOtherButtonsOnClick;
    self->actionPerformed_ = o.actionPerformed;
    self->visible_ = o.visible;
    self->once_ = o.once;
    self->scale_ = o.scale;
    // Decided once, as the square and the icon must both take the big animation or both the small
    // one.
    self->big_ = screen.isPhone && hasBigLook(o.animation) && !o.keepSmall;

    self->group_ = self->own(platform::Group::create());
    self->group_->name = Button::kLayoutName;
    self->group_->x = o.position.x;
    self->group_->y = o.position.y;
    // A button created hidden starts fully transparent, without a fade. As visible_ is false too,
    // a later show() isn't skipped as a repeat.
    self->group_->alpha = o.visible ? 1 : 0;
    self->group_->xScale = self->group_->yScale = o.scale;
    (o.group ? *o.group : app().groups[Layer::Menu]).insert(self->group_);

    auto* group = self->group_.get();
    self->background_ =
        self->own(tessomar::Sprite::create({.spriteSet = "button",
                                            .animation = self->big_ ? "square_big" : "square",
                                            .display = {.group = group}}));
    if (o.animation)
        self->icon_ = self->own(tessomar::Sprite::create(
            {.spriteSet = o.spriteSet,
             .animation = self->big_ ? *o.animation + "_big" : *o.animation,
             .display = {.group = group}}));
    if (o.text)
        self->text_ =
            self->own(WoodText::create({.style = "light", .text = *o.text, .group = group}));
    if (o.hasNew)
        self->newIcon_ = self->own(tessomar::Sprite::create(
            {.spriteSet = "icon",
             .animation = "new",
             .display = {.group = group,
                         .position = screen.isPhone ? tessomar::vec2(20, -22)
                                                    : tessomar::vec2(-11, -10)}}));

    self->background_->addEventListener(
        "touch", self->callback<SmallButton>([](SmallButton& button, tessomar::DisplayEvent& e) {
            return button.onTouch(e);
        }));
    // The group's switch changes just enabled_, which onTouch checks. select() doesn't look at it,
    // so a programmatic press works on a disabled button too.
    ButtonGroupListener::listen(
        *self, o.groupId,
        self->callback<SmallButton>([](SmallButton& button, bool on) { button.enabled_ = on; }));
    self->own(self->everyFrame<SmallButton>(
        [](SmallButton& button, const tessomar::EnterFrame& e) { button.enterFrame(e.dt); }));
    // A hidden button gets its player as well but doesn't start it; the end of the fade in show()
    // does.
    if (o.shake) {
        self->shakePlayer_ = self->own(tessomar::TimelinePlayer::create(
            {.timeline = shakeTimeline(), .target = self, .loop = true, .duration = kShakePeriod}));
        if (o.visible) self->shakePlayer_->play();
    }
    return self;
}

const tessomar::ActionTable& SmallButton::actions() const {
    static const tessomar::ActionTable table({
        {"playSound", &SmallButton::playSound},
        {"shakeRotation", &SmallButton::shakeRotation},
        {"pressIn", &SmallButton::pressIn},
        {"pressOut", &SmallButton::pressOut},
        {"pressEnd", &SmallButton::pressEnd},
    });
    return table;
}

bool SmallButton::onTouch(const tessomar::DisplayEvent& e) {
    // tapped_ is never reset, so a button with once_ set takes no touch after its first press,
    // even if that press came from select().
    if (!enabled_ || !visible_ || (once_ && tapped_)) return false;
    if (e.phase == platform::TouchPhase::Began) {
        touches_.began(e.id);
        return false;
    }
    if (e.phase == platform::TouchPhase::Ended && touches_.ended(e.id)) {
        applyPressEffects();
        startPress();
        return true;
    }
    return false;
}

void SmallButton::applyPressEffects() {
    // A second tap during a press makes no second sound. startPress still replaces the player, so
    // the first press doesn't reach pressEnd and the action runs once for both taps.
    if (pending_) return;
    pending_ = true;
    tapped_ = true;
    tessomar::Sound::create("button_tap");
    // The button may itself be in the group it switches off. Its press still completes, as neither
    // enterFrame nor pressEnd checks enabled_.
    if (disableOtherButtonsOnClick_) ButtonGroupListener::disableGroup(disableOtherButtonsOnClick_);
    stopShake();
}

void SmallButton::startPress() {
    // The last press stops before the next one starts.
    own(pressPlayer_, [&] {
        return tessomar::TimelinePlayer::create(
            {.timeline = ButtonPress::timeline(), .target = sharedSelf<SmallButton>()});
    })->play();
}

void SmallButton::select() {
    if (destroyed()) return;
    applyPressEffects();
    // A press may be halfway through. Dropping its player keeps pressEnd from running the action a
    // second time, and the scale must be restored by hand because the timeline no longer does it.
    pressPlayer_.clear();
    group_->xScale = group_->yScale = scale_;
    pending_ = false;
    auto action = actionPerformed_;  // a copy: the action may destroy the button
    if (action) action();
}

void SmallButton::stopShake() {
    if (!shakePlayer_) return;
    shakePlayer_->stop();
    shakePlayer_->pause();
    // The wobble may be cut off in mid-swing, which would leave the button tilted. After this,
    // only the end of a later show() starts it again.
    group_->rotation = 0;
}

void SmallButton::playSound(const tessomar::TimelineCall& call) {
    tessomar::Sound::create(call.parameters.value("sound", std::string("button_shake")));
}

void SmallButton::shakeRotation(const tessomar::TimelineCall& call) {
    const double from = call.parameters.value("from", 0.0), to = call.parameters.value("to", 0.0);
    // Halfway through the swing from 15 to -15 the angle is 15 - 30 * 0.5 = 0. A call without
    // progress counts as finished and lands on the end angle.
    group_->rotation = from + (to - from) * call.progress.value_or(1);
}

void SmallButton::pressIn(const tessomar::TimelineCall& call) {
    if (call.firstFrame) group_->rotation = 0;
    // The press factor multiplies the button's own scale: a factor of 0.9 on a button of scale 0.5
    // gives 0.45.
    group_->xScale = group_->yScale = scale_ * ButtonPress::in(call);
}

void SmallButton::pressOut(const tessomar::TimelineCall& call) {
    group_->xScale = group_->yScale = scale_ * ButtonPress::out(call);
}

void SmallButton::pressEnd(const tessomar::TimelineCall&) {
    // Cleared before the action, since the button may be gone when the action returns; nothing of
    // it is touched after that.
    pending_ = false;
    auto action = actionPerformed_;  // a copy: the action may destroy the button
    if (action) action();
}

void SmallButton::enterFrame(double dt) {
    // Copies: an action may destroy the button and its players.
    if (auto shake = shakePlayer_) shake->enterFrame(dt);
    if (destroyed()) return;
    if (auto press = pressPlayer_.shared()) press->enterFrame(dt);
}

void SmallButton::show() {
    if (visible_ || destroyed()) return;
    visible_ = true;
    fadeTo(1, true);
}

void SmallButton::hide() {
    if (!visible_ || destroyed()) return;
    visible_ = false;
    fadeTo(0, false);
}

void SmallButton::setVisible(bool visible) {
    visible ? show() : hide();
}

// Both directions share the slot fade_, so a show() during a hide() takes the place of the running
// fade. The wobble is dealt with at the end of the fade: stopping it earlier would snap the button
// upright while it can still be seen.
void SmallButton::fadeTo(double alpha, bool shown) {
    own(fade_,
        tnt::newTransition(group_, {.time = kFadeMs,
                                    .properties = {{"alpha", alpha}},
                                    .onEnd = callback<SmallButton>(
                                        [shown](SmallButton& button, const platform::TweenTarget&,
                                                const tnt::TransitionInfo&) {
                                            if (!button.shakePlayer_) return;
                                            if (!shown) {
                                                button.stopShake();
                                            } else if (!button.shakePlayer_->isPlaying()) {
                                                // Shown again, it wobbles and sounds at once.
                                                button.shakePlayer_->restart();
                                            }
                                        })}));
}

void SmallButton::play(const std::string& animation) {
    // The name reaches the sprite as given; the "_big" suffix is added in create only. Without an
    // icon the call does nothing.
    if (icon_) icon_->play(animation);
}

void SmallButton::setPosition(const tessomar::vec2& p) {
    group_->x = p.x;
    group_->y = p.y;
}

}  // namespace pb
