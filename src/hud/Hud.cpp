/*
 * Builds the parts the options ask for, then only reacts. Bus events reach the set methods and
 * changePlayerHealth, the mode drives enterFrame, and touches on the pause area go to touchPause.
 * A part that was not asked for stays a null pointer, so the handlers of optional parts test
 * theirs first. The pause button and its touch area always exist, and setPauseVisible keeps the
 * flag, the area and the button in step.
 */
#include "hud/Hud.h"

#include <algorithm>

#include "App.h"
#include "config/Game.h"
#include "game/GameEvents.h"
#include "game/Player.h"
#include "game/SpeedCounter.h"
#include "hud/ComboTube.h"
#include "hud/HitPointsPanel.h"
#include "hud/UiEvents.h"
#include "platform/Input.h"
#include "tessomar/Context.h"
#include "tessomar/Events.h"
#include "tessomar/Sound.h"
#include "tnt/Tnt.h"

namespace pb {

std::shared_ptr<Hud> Hud::create(const Options& o) {
    auto self = make<Hud>();
    auto& a = app();
    self->mode = o.mode;
    self->group_ = self->own(platform::Group::create());
    a.groups[pb::Layer::Hud].insert(self->group_);
    self->group_->isVisible = o.visible;
    auto* g = self->group_.get();

    // This sprite is only the picture, and it starts above the content at y = -25. Touches are
    // heard by the separate area below, which setPauseVisible switches on and off without moving
    // it.
    self->pauseButton = self->own(tessomar::Sprite::create(
        {.spriteSet = "hud",
         .animation = "pause",
         .display = {.group = g, .anchor = "tl", .position = kPauseHidden}}));
    // Invisible, and it takes touches only while the button is shown.
    self->pauseArea = self->own(tessomar::Rectangle::create(
        {.width = 35,
         .height = 30,
         .display = {.group = g, .anchor = "tl", .visible = false, .hitTestable = false}}));
    // Either text needs room at the left of the hearts: the text sits at x = 60 and the first
    // heart moves from 50 to 90. Without hearts the text goes to x = 160.
    const bool clock = o.time || o.score;
    if (o.hearts) {
        // Without a player the hearts start full, as a fresh player's would.
        const int maxHealth = a.config.game.player.maxHealth;
        self->hitPointsPanel =
            self->own(HitPointsPanel::create({.maxHitPoints = maxHealth,
                                              .hitPoints = o.player ? o.player->health : maxHealth,
                                              .centered = clock,
                                              .group = g}));
    }
    const tessomar::vec2 clockAt = o.hearts ? tessomar::vec2{60, 12} : tessomar::vec2{160, 12};
    // When both are asked for, the time wins and scoreText stays null, so score events then change
    // nothing.
    if (o.time)
        self->timeText = self->own(
            Text::create({.style = "light", .group = g, .position = clockAt, .size = 20}));
    else if (o.score)
        self->scoreText = self->own(
            Text::create({.style = "light", .group = g, .position = clockAt, .size = 20}));
    if (o.count) {
        self->countText = self->own(Text::create({.style = "light",
                                                  .group = g,
                                                  .position = tessomar::vec2{302, 12},
                                                  .size = 20,
                                                  .anchor = "cr"}));
        self->countIcon =
            self->own(tessomar::Sprite::create({.spriteSet = "icon",
                                                .animation = "animals",
                                                .display = {.group = g, .position = {308, 12.5}}}));
    }
    if (o.comboTube) self->comboTube = self->own(ComboTube::create({.group = g}));
    // The gauge goes straight into the HUD layer, not into this object's group, so hiding the
    // group does not hide it. It also starts hidden, whatever the visible option says, until a
    // SetHudVisible event reaches it.
    if (o.speed)
        self->speedCounter = self->own(SpeedCounter::create(
            {.position = {160, 199}, .group = &a.groups[pb::Layer::Hud], .hidden = true}));

    // All handlers are subscribed whatever was built; an event for an absent part ends at that
    // handler's null test.
    auto& bus = tessomar::ctx().bus;
    self->own(bus.on<SetHudVisible>(self->callback(&Hud::setHudVisible)));
    self->own(bus.on<SetPauseVisible>(self->callback(&Hud::setPauseVisible)));
    self->own(bus.on<ChangePlayerHealth>(self->callback(&Hud::changePlayerHealth)));
    self->own(bus.on<SetCombo>(self->callback(&Hud::setCombo)));
    self->own(bus.on<SetTime>(self->callback(&Hud::setTime)));
    self->own(bus.on<SetScore>(self->callback(&Hud::setScore)));
    self->own(bus.on<SetAnimalCount>(self->callback(&Hud::setAnimalCount)));
    self->pauseArea->addEventListener(
        "touch",
        self->callback<Hud>([](Hud& hud, tessomar::DisplayEvent& e) { return hud.touchPause(e); }));
    return self;
}

void Hud::enterFrame(const Frame& frame) {
    if (comboTube) comboTube->enterFrame(frame);
    if (speedCounter) speedCounter->enterFrame(frame);
}

// The gauge is outside the group and has to be told separately.
void Hud::setHudVisible(const SetHudVisible& e) {
    group_->isVisible = e.visible;
    if (speedCounter) speedCounter->setVisible(e.visible);
}

// The flag and the hit test change at once, while the button takes 250 ms to slide. A button on
// its way out therefore no longer takes a tap.
void Hud::setPauseVisible(const SetPauseVisible& e) {
    isPauseVisible = e.visible;
    pauseArea->getDisplayObject().isHitTestable = e.visible;
    const auto to = e.visible ? kPauseShown : kPauseHidden;
    own(pauseSlide_, tnt::newTransition(pauseButton->getDisplayObject(),
                                        {.time = 250,
                                         .properties = {{"x", to.x}, {"y", to.y}},
                                         .transition = platform::easing::inQuad}));
}

bool Hud::touchPause(const tessomar::DisplayEvent& e) {
    // A hidden button ignores the end of a touch too. The entry of a touch that began earlier then
    // stays in the map until the serial check below drops it.
    if (!isPauseVisible) return false;
    // A touch is known by its id and its running number, so a touch that
    // ended elsewhere is forgotten and a later one under the same id (a
    // mouse, a replay) is not taken for it.
    const auto& input = tessomar::ctx().platform.input();
    // Say touch 0 began here with number 7 and ended elsewhere. When touch 0 comes back with
    // number 8, the entry is dropped, and its release here does not pause unless it also began
    // here.
    std::erase_if(pausingEvents, [&](const auto& entry) {
        return input.touchSerial(entry.first) != entry.second;
    });
    if (e.phase == platform::TouchPhase::Began) {
        pausingEvents[e.id] = input.touchSerial(e.id);
        return false;
    }
    if (e.phase == platform::TouchPhase::Cancelled) {
        pausingEvents.erase(e.id);
        return false;
    }
    // The erase both tests and forgets: it returns 0 for a touch that began outside the area and
    // slid onto it, so only a press and release on the area pauses, and only once.
    if (e.phase != platform::TouchPhase::Ended || !pausingEvents.erase(e.id)) return false;
    tessomar::Sound::create("button_tap");
    tessomar::ctx().bus.send(tessomar::RequirePause{.status = true});
    return true;
}

// The hearts move by the damage alone. An event with a new health but a damage of 0 leaves them as
// they are.
void Hud::changePlayerHealth(const ChangePlayerHealth& e) {
    if (hitPointsPanel)
        hitPointsPanel->updateHPs({.hitPoints = e.playerHealth, .damage = e.damage});
}

void Hud::setCombo(const SetCombo& e) {
    if (!comboTube) return;
    // Both fields are optional, so an event may change one and leave the other as it was.
    if (e.multiplicator) comboTube->updateMultiplicator(*e.multiplicator);
    if (e.combo) comboTube->updateCombo(*e.combo);
}

void Hud::setTime(const SetTime& e) {
    if (timeText) timeText->setText(tessomar::Utils::toReadableTime(e.time));
}

void Hud::setScore(const SetScore& e) {
    if (scoreText) scoreText->setText(std::to_string(e.score));
}

void Hud::setAnimalCount(const SetAnimalCount& e) {
    if (countText) countText->setText(std::to_string(e.count));
}

}  // namespace pb
