/*
 * Builds a text button, tracks touches on it and delays its action until a short press animation
 * has played. A touch that begins and ends on the enabled button starts the press, which disables
 * the button and plays a timeline; the timeline calls back into the scaling methods and finally
 * runs the action. Whether taps count rests on one flag, shared by direct calls, group events and
 * the fade. Each change of text or lock icon has to be followed by a new fit of the label.
 */
#include "hud/Button.h"

#include <algorithm>

#include "App.h"
#include "config/Hud.h"
#include "hud/ButtonPress.h"
#include "hud/WoodText.h"
#include "tessomar/Context.h"
#include "tessomar/Sound.h"
#include "tnt/Tnt.h"
#include "utils/GameUtils.h"

namespace pb {

namespace {

const tessomar::Colour kLockedTint{160, 160, 160, 255};
const tessomar::Colour kWhite{255, 255, 255, 255};
const tessomar::vec2 kLabelAt{0, 0.25};
constexpr double kIconGap = 1;
constexpr double kLabelMargin = 6;  // the wooden rim at the button's ends

}  // namespace

std::shared_ptr<Button> Button::create(const Options& o) {
    auto self = make<Button>();
    const auto& screen = app().config.hud.screen;
    // Creation goes on after the error, with the Menu layer standing in for the missing group.
    if (!o.group) tessomar::ctx().utils.softError("[Button] A button needs a group");
    self->phone_ = screen.isPhone && !o.forceSmall;
    self->enabled_ = o.enabled;
    self->selected_ = o.selected;
    self->disableOtherButtonsOnClick_ = o.disableOtherButtonsOnClick;
    self->actionPerformed_ = o.actionPerformed;

    self->group_ = self->own(platform::Group::create());
    self->group_->name = kLayoutName;
    self->group_->x = o.position.x;
    self->group_->y = o.position.y;
    (o.group ? *o.group : app().groups[Layer::Menu]).insert(self->group_);
    auto* group = self->group_.get();
    self->background_ =
        self->own(tessomar::Sprite::create({.spriteSet = "button",
                                            .animation = self->phone_ ? "big" : "normal",
                                            .display = {.group = group}}));
    self->label_ =
        self->own(WoodText::create({.style = "light",
                                    .text = o.text,
                                    .group = group,
                                    .position = kLabelAt,
                                    .size = o.size * (o.forceSmall ? 1 : screen.fontSizeModifier),
                                    // One line, shrunk to the face by fitLabel rather than wrapped.
                                    .width = 0,
                                    .rotation = -1,
                                    .fixSize = true}));

    if (o.locked) {
        self->lock();
    } else if (o.unlocked) {
        self->own(
            self->lockIcon_,
            tessomar::Sprite::create({.spriteSet = "icon",
                                      .animation = "unlock",
                                      .display = {.group = group,
                                                  .position = self->phone_ ? tessomar::vec2(55, -5)
                                                                           : tessomar::vec2(42, -2),
                                                  .scale = self->phone_ ? 1 : 0.8}}));
    }
    if (o.isNew)
        self->newIcon_ = self->own(tessomar::Sprite::create(
            {.spriteSet = "icon",
             .animation = "new",
             .display = {.group = group,
                         .position = self->phone_ ? tessomar::vec2(55, -7) : tessomar::vec2(45, -4),
                         .scale = self->phone_ ? 1 : 0.8}}));
    // A medal number above 0 for which there is no name shows no medal.
    if (const auto medal = GameUtils::getMedalName(o.medal); o.medal > 0 && medal)
        self->medal_ = self->own(tessomar::Sprite::create(
            {.spriteSet = "medal",
             .animation = *medal,
             .display = {
                 .group = group,
                 .position = self->phone_ ? tessomar::vec2(-58, -5) : tessomar::vec2(-45, 0)}}));

    // Measures the face and the icons, so it has to come after all of them are made.
    self->fitLabel();
    // The button is disabled before fadeIn, not after: fadeIn resets disabledDuringFade_, so this
    // disable does not stop the end of the fade from enabling the button.
    if (!o.visible || o.fade) {
        self->group_->alpha = 0;
        self->disable();
        if (o.fade) self->fadeIn();
    }
    // Placed after fadeIn on purpose: with the fade already running, this sets disabledDuringFade_
    // and the button stays off once it is opaque.
    if (o.disabled) self->disable();

    self->background_->addEventListener(
        "touch", self->callback<Button>(
                     [](Button& button, tessomar::DisplayEvent& e) { return button.onTouch(e); }));
    // Group events go through the same enable and disable as direct calls, so they also count
    // during a fade.
    ButtonGroupListener::listen(*self, o.groupId, self->callback<Button>([](Button& b, bool on) {
        on ? b.enable() : b.disable();
    }));
    self->own(self->everyFrame<Button>([](Button& button, const tessomar::EnterFrame& e) {
        // The local handle keeps the player alive through enterFrame, even when the action run at
        // the end of the press destroys the button.
        if (auto press = button.pressPlayer_.shared()) press->enterFrame(e.dt);
    }));
    return self;
}

const tessomar::ActionTable& Button::actions() const {
    // These names must match the action strings in ButtonPress::timeline.
    static const tessomar::ActionTable table({
        {"pressIn", &Button::pressIn},
        {"pressOut", &Button::pressOut},
        {"pressEnd", &Button::pressEnd},
    });
    return table;
}

// Began only records the touch id; Ended presses if that id was recorded. While the button is
// disabled neither phase is looked at, so a touch that began then cannot press it later.
bool Button::onTouch(const tessomar::DisplayEvent& e) {
    if (!enabled_) return false;
    if (e.phase == platform::TouchPhase::Began) {
        touches_.began(e.id);
        return false;
    }
    if (e.phase == platform::TouchPhase::Ended && touches_.ended(e.id)) {
        press();
        return true;
    }
    return false;
}

// Disabling comes before the animation so that a second tap cannot start another press while the
// first one plays. The action is not called here but by pressEnd.
void Button::press() {
    selected_ = !selected_;
    tessomar::Sound::create("button_tap");
    disable();
    if (disableOtherButtonsOnClick_) ButtonGroupListener::disableGroup(disableOtherButtonsOnClick_);
    // The calls above can lead to the button's own destruction; no timeline may then be started on
    // it.
    if (destroyed()) return;
    // The last press stops before the next one starts.
    own(pressPlayer_, [&] {
        return tessomar::TimelinePlayer::create(
            {.timeline = ButtonPress::timeline(), .target = sharedSelf<Button>()});
    })->play();
}

void Button::pressIn(const tessomar::TimelineCall& call) {
    // Both axes get the same factor: at progress 0.5 it is 1 - 0.15 * 0.5 = 0.925.
    group_->xScale = group_->yScale = ButtonPress::in(call);
}

void Button::pressOut(const tessomar::TimelineCall& call) {
    group_->xScale = group_->yScale = ButtonPress::out(call);
}

void Button::pressEnd(const tessomar::TimelineCall&) {
    auto action = actionPerformed_;  // a copy: the action may destroy the button
    // Holds the button until the action returns, since the action receives it by reference and may
    // drop its last owner.
    const auto keep = shared_from_this();
    if (action) action(*this);
}

// Changes the look and locked_ but not enabled_, so a locked button still takes taps and runs its
// action. An icon already in the slot is kept, so a second call adds none.
void Button::lock() {
    if (!lockIcon_)
        own(lockIcon_,
            tessomar::Sprite::create(
                {.spriteSet = "icon",
                 .animation = "lock",
                 .display = {.group = group_.get(),
                             .position = phone_ ? tessomar::vec2(55, -5) : tessomar::vec2(42, -2),
                             .scale = phone_ ? 1 : 0.8}}));
    fitLabel();
    locked_ = true;
    background_->setColor(kLockedTint);
    label_->setOpacity(0.6);
}

// The label keeps its place at the centre; a long one shrinks to the room
// between the button's ends and its icons.
void Button::fitLabel() {
    // For a face 130 wide, half starts at 65 - 6 = 59. An icon 20 wide at x = 55 and scale 1 has
    // its inner edge at 45; less the gap of 1 that leaves 44, so the label gets 88. The tighter
    // side sets the limit for both, as the label is centred.
    const double face = background_->width;
    if (face <= 0) return;
    double half = face / 2 - kLabelMargin;
    const auto iconEdge = [](const tessomar::Sprite& icon) {
        return std::abs(icon.position.x) - icon.width * std::abs(icon.scale.x) / 2;
    };
    for (auto* icon : {lockIcon_.get(), medal_.get()})
        if (icon) half = std::min(half, iconEdge(*icon) - kIconGap);
    label_->setFitWidth(std::max(0.0, 2 * half));
}

void Button::unlock() {
    // The icon has to go before fitLabel runs, or the label would still be fitted beside it.
    lockIcon_.clear();
    fitLabel();
    locked_ = false;
    background_->setColor(kWhite);
    label_->setOpacity(1);
}

void Button::enable() {
    // Takes effect at once, even in the middle of a fade, and undoes an earlier disable made
    // during it.
    enabled_ = true;
    disabledDuringFade_ = false;
}

void Button::disable() {
    enabled_ = false;
    // The slot is filled only while a fade runs, as the fade's end clears it.
    if (fade_) disabledDuringFade_ = true;
}

void Button::setText(const std::string& text) {
    label_->setText(text);
    fitLabel();
}

// Leaves enabled_ as it is; a caller that wants no taps during the fade has to disable the button
// first, as create does. The transition takes milliseconds, so 0.25 becomes 250.
void Button::fadeIn(double seconds) {
    group_->alpha = 0;
    disabledDuringFade_ = false;
    own(fade_,
        tnt::newTransition(
            group_, {.time = seconds * 1000,
                     .properties = {{"alpha", 1}},
                     .onEnd = callback<Button>([](Button& button, const platform::TweenTarget&,
                                                  const tnt::TransitionInfo&) {
                         button.fade_.clear();
                         // A group switched off while it faded in stays off.
                         if (!button.disabledDuringFade_) button.enable();
                     })}));
}

}  // namespace pb
