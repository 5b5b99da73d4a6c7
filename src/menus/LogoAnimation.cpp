/*
 * Plays the studio logo's entrance and exit from two fixed timelines. `create` puts four sprites,
 * all at opacity 0, in one group at the centre of the content area, and registers a per-frame
 * callback that feeds elapsed time to the current player. `show` and `hide` each put a new player
 * in the slot, aimed at this object; the timelines name their actions by string and `actions` maps
 * those names to the methods. Rolls and name are animated sprite by sprite, while hiding works on
 * the group as a whole.
 */
#include "menus/LogoAnimation.h"

#include <cmath>

#include "App.h"
#include "tessomar/Context.h"
#include "tessomar/Sound.h"

namespace pb {

namespace {

struct Roll {
    const char* animation;
    tessomar::vec2 rest;
};
// The order is shared by three places: the "roll" number in the show timeline, the index into
// `rolls_` and the stacking of the sprites. `rest` is relative to the group's centre.
const Roll kRolls[] = {
    {"roll_big", {-120, -25}}, {"roll_medium", {-128, 5}}, {"roll_small", {-106, 0}}};

std::shared_ptr<const tessomar::Timeline> showTimeline() {
    // Built once and shared by all logos. Each roll takes 0.75 and starts 0.25 after the one
    // before, so their flights overlap; the sound starts at 1, while the last roll is still
    // moving, and the text waits until that roll lands at 1.25.
    static const auto timeline = tessomar::makeTimeline({
        {.action = "showRoll", .from = 0, .to = 0.75, .parameters = {{"roll", 0}}},
        {.action = "showRoll", .from = 0.25, .to = 1, .parameters = {{"roll", 1}}},
        {.action = "showRoll", .from = 0.5, .to = 1.25, .parameters = {{"roll", 2}}},
        {.action = "showText", .from = 1.25, .to = 1.5},
        {.action = "playSound", .at = 1, .parameters = {{"sound", "quillori_games"}}},
        {.action = "animationEnd", .at = 1.5},
    });
    return timeline;
}

std::shared_ptr<const tessomar::Timeline> hideTimeline() {
    // The end action is set at 0.2, ahead of the end of both effects at 0.25, so the callback can
    // run before the fade is complete.
    static const auto timeline = tessomar::makeTimeline({
        {.action = "fadeLogo", .from = 0, .to = 0.25},
        {.action = "growLogo", .from = 0, .to = 0.25},
        {.action = "animationEnd", .at = 0.2},
    });
    return timeline;
}

}  // namespace

std::shared_ptr<LogoAnimation> LogoAnimation::create() {
    auto self = make<LogoAnimation>();
    self->group_ = self->own(platform::Group::create());
    self->group_->x = platform::kContentWidth / 2;
    self->group_->y = platform::kContentHeight / 2;
    app().groups[Layer::Hud].insert(self->group_);
    self->name_ = self->own(tessomar::Sprite::create(
        {.spriteSet = "quillori",
         .animation = "text",
         .display = {.group = self->group_.get(), .position = {10, -5}, .opacity = 0}}));
    // The rolls lie above the name, the big one lowest.
    for (const auto& r : kRolls)
        self->rolls_.push_back(self->own(tessomar::Sprite::create(
            {.spriteSet = "quillori",
             .animation = r.animation,
             .display = {.group = self->group_.get(), .position = r.rest, .opacity = 0}})));
    self->own(
        self->everyFrame<LogoAnimation>([](LogoAnimation& logo, const tessomar::EnterFrame& e) {
            // The slot is empty until the first `show` or `hide`.
            if (logo.player_) logo.player_->enterFrame(e.dt);
        }));
    return self;
}

const tessomar::ActionTable& LogoAnimation::actions() const {
    static const tessomar::ActionTable table({
        {"showRoll", &LogoAnimation::showRoll},
        {"showText", &LogoAnimation::showText},
        {"playSound", &LogoAnimation::playSound},
        {"fadeLogo", &LogoAnimation::fadeLogo},
        {"growLogo", &LogoAnimation::growLogo},
        {"animationEnd", &LogoAnimation::animationEnd},
    });
    return table;
}

void LogoAnimation::show(const Options& options) {
    play(showTimeline(), options);
}

void LogoAnimation::hide(const Options& options) {
    play(hideTimeline(), options);
}

void LogoAnimation::play(const std::shared_ptr<const tessomar::Timeline>& timeline,
                         const Options& options) {
    // The running player goes first: an interrupted timeline gets no more frames from here, and
    // its callback is replaced without having been called.
    stopTimeline();
    onAnimationEnd_ = options.onAnimationEnd;
    own(player_, tessomar::TimelinePlayer::create(
                     {.timeline = timeline, .target = sharedSelf<LogoAnimation>()}))
        ->play();
}

void LogoAnimation::stopTimeline() {
    player_.clear();
}

void LogoAnimation::showRoll(const tessomar::TimelineCall& call) {
    const auto index = call.parameters.value("roll", 0);
    // `at` throws on a bad index, which also guards the unchecked `kRolls[index]` below.
    auto& roll = *rolls_.at(static_cast<std::size_t>(index));
    // A call without progress counts as finished, here and in the other actions.
    const double p = call.progress.value_or(1);
    const double q = tessomar::Utils::interpolateQuad(0.0, 1.0, p);
    // The path bends away from the straight line by up to 30 units.
    const tessomar::vec2 bend = tessomar::vec2(-150, 50).norm() * 30;
    roll.setOpacity(p);
    // One full turn, so the roll ends upright, while the scale falls from 2 to 1.
    roll.setRotation(360 * p);
    roll.setScale(2 - p);
    roll.setPosition(kRolls[index].rest + tessomar::vec2(50, 150) * (1 - q) +
                     bend * std::sin(M_PI * q));
}

void LogoAnimation::showText(const tessomar::TimelineCall& call) {
    name_->setOpacity(call.progress.value_or(1));
}

void LogoAnimation::playSound(const tessomar::TimelineCall& call) {
    tessomar::Sound::create(call.parameters.value("sound", std::string("quillori_games")));
}

void LogoAnimation::fadeLogo(const tessomar::TimelineCall& call) {
    group_->alpha = 1 - call.progress.value_or(1);
}

void LogoAnimation::growLogo(const tessomar::TimelineCall& call) {
    // Ends at 1.05 times the size; the sprites grow away from the group's origin, which is the
    // logo's centre.
    const double s = 1 + 0.05 * call.progress.value_or(1);
    group_->xScale = group_->yScale = s;
}

void LogoAnimation::animationEnd(const tessomar::TimelineCall&) {
    // A copy: the callback may destroy the logo.
    auto end = onAnimationEnd_;
    // Empty when `show` or `hide` was called without options.
    if (end) end();
}

}  // namespace pb
