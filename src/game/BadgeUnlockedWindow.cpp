/*
 * Builds the announcement panel for one badge and reveals it step by step from a timeline. The
 * parts that come later are created up front, hidden or at opacity 0, so the timeline's actions
 * mostly just switch them on. Playback starts once the window is fully visible, advances with each
 * EnterFrame event, and reaches the show methods by name through the action table. The last step
 * brings in the OK button, whose action hides the window; onWindowOut is handed to the base class.
 */
#include "game/BadgeUnlockedWindow.h"

#include "App.h"
#include "config/Badges.h"
#include "config/Debug.h"
#include "hud/SmallButton.h"
#include "hud/WoodText.h"
#include "sfx/BadgeDropEffect.h"
#include "tessomar/Lang.h"
#include "tessomar/Sound.h"
#include "tessomar/Sprite.h"
#include "tessomar/Utils.h"

namespace pb {

namespace {

using tessomar::vec2;

// Shared by the slot, the badge and the drop effect, so that the badge lands in its slot and the
// effect plays there.
const vec2 kBadge{40, 85};

// One immutable timeline is shared between windows and built on the first call; each window has
// its own player for it. dropEffect sits at 0.9, where the span of showBadge ends, so the effect
// meets the badge as it lands.
std::shared_ptr<const tessomar::Timeline> windowTimeline() {
    static const auto timeline = tessomar::makeTimeline({
        {.action = "showName", .at = 0},
        {.action = "showBadge", .from = 0.6, .to = 0.9},
        {.action = "showRequirement", .at = 0.75},
        {.action = "dropEffect", .at = 0.9},
        {.action = "showNew", .from = 0.9, .to = 1.1},
        {.action = "showOk", .at = 1.5},
    });
    return timeline;
}

}  // namespace

// The id picks the badge's animation and both translation keys: a badge "rabbit" needs
// badgeTitle_rabbit, badgeRequirement_rabbit and an animation of that name.
std::shared_ptr<BadgeUnlockedWindow> BadgeUnlockedWindow::create(const Options& o) {
    auto self = make<BadgeUnlockedWindow>();
    self->id_ = o.id;
    self->fadeOpacity = 0.2;
    self->super({.onWindowOut = o.onWindowOut});
    auto* panel = self->group.get();
    const auto& lang = *tessomar::ctx().lang;
    const std::string titleKey = "badgeTitle_" + o.id;
    const std::string requirementKey = "badgeRequirement_" + o.id;
    self->own(tessomar::Sprite::create({.spriteSet = "icon",
                                        .animation = "badges",
                                        .display = {.group = panel, .position = {40, 40}}}));
    self->own(WoodText::create({.style = "orange",
                                .text = lang.translate("badgeUnlocked"),
                                .group = panel,
                                .position = vec2{60, 39},
                                .size = 14,
                                .anchor = "cl"}));
    self->own(tessomar::Sprite::create({.spriteSet = "badge",
                                        .animation = "slot",
                                        .display = {.group = panel, .position = kBadge}}));
    self->badge_ = self->own(
        tessomar::Sprite::create({.spriteSet = "badge",
                                  .animation = o.id,
                                  .display = {.group = panel, .position = kBadge, .opacity = 0}}));
    self->new_ = self->own(tessomar::Sprite::create(
        {.spriteSet = "icon",
         .animation = "new",
         .display = {.group = panel, .position = {55, 73}, .opacity = 0}}));
    self->name_ = self->own(WoodText::create({.style = "orange",
                                              .text = lang.translate(titleKey),
                                              .group = panel,
                                              .position = vec2{67, 70},
                                              .size = 11,
                                              .anchor = "cl",
                                              .visible = false}));
    self->requirement_ = self->own(WoodText::create({.style = "light",
                                                     .text = lang.translate(requirementKey),
                                                     .group = panel,
                                                     .position = vec2{67, 77},
                                                     .size = 8,
                                                     .anchor = "tl",
                                                     .width = 210,
                                                     .visible = false}));
    self->ok_ = self->own(SmallButton::create(
        {.position = {240, 128},
         .group = panel,
         .animation = "ok",
         .visible = false,
         .shake = true,
         .once = true,
         .actionPerformed = self->callback(&BadgeUnlockedWindow::actionPerformed)}));
    self->timeline_ =
        self->own(tessomar::TimelinePlayer::create({.timeline = windowTimeline(), .target = self}));
    // The player does not advance by itself here; each frame hands it dt, so the steps follow
    // elapsed time and not the number of frames.
    self->own(tessomar::ctx().bus.on<tessomar::EnterFrame>(self->callback<BadgeUnlockedWindow>(
        [](BadgeUnlockedWindow& w, const tessomar::EnterFrame& e) {
            w.timeline_->enterFrame(e.dt);
        })));
    return self;
}

// The names must match those in windowTimeline exactly, as the strings are the link between the
// two: a new step needs an entry in both.
const tessomar::ActionTable& BadgeUnlockedWindow::actions() const {
    static const tessomar::ActionTable table({
        {"showName", &BadgeUnlockedWindow::showName},
        {"showBadge", &BadgeUnlockedWindow::showBadge},
        {"showRequirement", &BadgeUnlockedWindow::showRequirement},
        {"dropEffect", &BadgeUnlockedWindow::dropEffect},
        {"showNew", &BadgeUnlockedWindow::showNew},
        {"showOk", &BadgeUnlockedWindow::showOk},
    });
    return table;
}

void BadgeUnlockedWindow::onFullyVisible() {
    timeline_->play();
}

void BadgeUnlockedWindow::showName() {
    name_->show();
    tessomar::Sound::create("jingle_new_record");
}

// Handles the whole span: the sound plays on the first frame only, while the badge fades in and
// shrinks to scale 1. With p at 0.5 the opacity is 0.5 and the scale 2. A call without progress
// counts as finished.
void BadgeUnlockedWindow::showBadge(const tessomar::TimelineCall& call) {
    if (call.firstFrame) tessomar::Sound::create("badge_attach");
    const double p = call.progress.value_or(1);
    badge_->setOpacity(p);
    badge_->setScale(tessomar::Utils::interpolateLinear(3.0, 1.0, p));
}

void BadgeUnlockedWindow::showRequirement() {
    requirement_->show();
}

void BadgeUnlockedWindow::dropEffect() {
    BadgeDropEffect::create({.position = kBadge, .group = group.get()});
}

void BadgeUnlockedWindow::showNew(const tessomar::TimelineCall& call) {
    new_->setOpacity(call.progress.value_or(1));
}

// With autoPlay on, the button is selected in the same step that shows it.
void BadgeUnlockedWindow::showOk() {
    ok_->show();
    if (app().config.debug.autoPlay) ok_->select();
}

void BadgeUnlockedWindow::actionPerformed() {
    hide();
}

}  // namespace pb
