/*
 * Turns Mistake and Heal events into changes of one health number. A mistake that passes the
 * filters first sends PlayerHurt and starts the immunity, then may cost health through addHP,
 * which sends ChangePlayerHealth; PlayerDied comes last, once health is 0.
 */
#include "game/Player.h"

#include <algorithm>

#include "App.h"
#include "game/GameEvents.h"
#include "sfx/Narrator.h"
#include "tessomar/Context.h"
#include "tessomar/Sound.h"

namespace pb {

std::shared_ptr<Player> Player::create(const Options& options) {
    auto self = make<Player>();
    self->mode_ = options.mode;
    self->clock_ = options.clock ? options.clock : [] { return tessomar::ctx().utils.getTime(); };
    self->playSound_ = options.playSound ? options.playSound : [](const std::string& key) {
        tessomar::Sound::create(key);
    };
    self->say_ = options.say ? options.say : Narrator::say;
    self->health = app().config.debug.oneHp ? 1 : self->maxHealth();

    auto& bus = tessomar::ctx().bus;
    self->own(bus.on<Mistake>(self->callback(&Player::mistake)));
    self->own(bus.on<Heal>(self->callback(&Player::heal)));
    return self;
}

int Player::maxHealth() const {
    return app().config.game.player.maxHealth;
}

void Player::addHP(int n) {
    const int before = health;
    // The event carries the clamped difference, positive for a loss: with a maximum of 3, going
    // from 3 by -1 sends 1, while a heal at 3 sends 0.
    const int after = std::clamp(before + n, 0, maxHealth());
    tessomar::ctx().utils.print("[Player] Add " + std::to_string(n) + " HP: " +
                                std::to_string(after) + "/" + std::to_string(maxHealth()));
    // Listeners still read the old health: the event goes first.
    tessomar::ctx().bus.send(ChangePlayerHealth{before, before - after});
    health = after;
}

void Player::mistake(const Mistake& event) {
    // These return before the clock is read, so a harmless mistake neither starts nor extends the
    // immunity.
    if (app().config.debug.noDamage || event.noDamage || health <= 0) return;
    auto& utils = tessomar::ctx().utils;
    const double now = clock_();
    if (lastMistakeTime_) {
        const double elapsed = now - *lastMistakeTime_;
        // An ignored mistake leaves the start time alone. With a window of 1 s and a counted
        // mistake at 10, one at 10.5 is ignored and one at 11 counts.
        if (elapsed < app().config.game.player.mistakeInvulnerabilityTime) {
            utils.print("[Player] Ignore mistake: invulnerable (" +
                        tessomar::Utils::numberText(elapsed) + ")");
            return;
        }
    }
    // Holds the player through the events below, whose listeners may let go of it.
    auto keep = sharedSelf<Player>();
    tessomar::ctx().bus.send(PlayerHurt{event.type});
    lastMistakeTime_ = now;
    say_("mistake");
    // The speedrun never costs health; it slows the run down on the hurt instead.
    if (mode_ == GameModeId::Speedrun || !alive()) return;
    // The machine takes all the health that is left, other mistakes one point.
    addHP(event.type == MistakeType::Machine ? -health : -1);
    if (health <= 0) {
        utils.print("[Player] Player died");
        tessomar::ctx().bus.send(PlayerDied{keep});
    }
}

void Player::heal(const Heal& event) {
    addHP(1);
    if (!event.noSound) playSound_("score_heart");
}

}  // namespace pb
