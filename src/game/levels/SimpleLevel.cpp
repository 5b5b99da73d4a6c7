/*
 * Turns elapsed time into the spawning flag and two ramped speeds, and sets them before the
 * swarm's own update runs in the same frame. Once the time is up it drops waiting animals, lets
 * the field empty and then finishes the level. The limits are read once, in create.
 */
#include "game/levels/SimpleLevel.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "App.h"
#include "config/Debug.h"
#include "config/Game.h"
#include "game/Spawner.h"
#include "game/scorers/ArcadeScorer.h"

namespace pb {

namespace {

// Without a value both bounds stay 1, a constant speed. A missing max repeats min, which makes the
// ramp flat.
SimpleLevel::Bounds boundsOf(const SpeedBounds* value) {
    if (!value) return {};
    return {.min = value->min, .max = value->max.value_or(value->min)};
}

// Values of d above 1 go past max: bounds 1 and 3 with d = 1.1 give 3.2.
double ramp(const SimpleLevel::Bounds& b, double d) {
    return b.min + (b.max - b.min) * d;
}

}  // namespace

std::shared_ptr<SimpleLevel> SimpleLevel::create(const Options& options) {
    auto self = make<SimpleLevel>();
    self->lastLevel = options.lastLevel;
    self->superSwarm({.id = options.id,
                      .difficulty = options.difficulty,
                      .penalties = options.penalties,
                      .level = options.level});
    const auto& debug = app().config.debug;
    const double* time = self->readAttribute(self->fields.time);
    self->maxtime = debug.quickLevels ? debug.quickLevelsDuration : (time ? *time : 0.0);
    const double* acceleration = self->readAttribute(self->fields.accelerationTime);
    // Without its own time the faster ramp starts only as the level's time runs out.
    self->accelerationTime = acceleration ? *acceleration : self->maxtime;
    self->animalSpeedDefinition = boundsOf(self->readAttribute(self->fields.animalSpeed));
    self->spawnSpeedDefinition = boundsOf(self->readAttribute(self->fields.spawnSpeed));
    self->animalSpeed = self->animalSpeedDefinition.min;
    self->spawnSpeed = self->spawnSpeedDefinition.min;
    const auto& scoring = app().config.game.scoring;
    const LevelTargets* targets = self->readAttribute(self->fields.targets);
    const double* speedKillTime = scoring.speedKillTime.find(options.difficulty);
    self->scorer = self->own(ArcadeScorer::create(
        {.lastLevel = options.lastLevel,
         .levelId = options.id,
         .player = options.level.player,
         .difficulty = options.difficulty,
         .modifiers = self->modifiers,
         .speedKillTime = speedKillTime ? std::optional(*speedKillTime) : std::nullopt,
         .penalties = options.penalties,
         .targetsTime = targets ? targets->time : std::nullopt}));
    self->showTutorial(self->fields.tutorial);
    return self;
}

void SimpleLevel::updateLevel(const Frame& frame) {
    if (!frame.paused) {
        // With a maxtime of 60 and an accelerationTime of 40, 30 s gives d = 0.45 and 45 s gives
        // 0.825. A maxtime of 0 counts as already over.
        const double p = maxtime > 0 ? std::min(time / maxtime, 1.0) : 1.0;
        // Nothing clamps d: the factors end 10 % past max, or at 90 % of the
        // way when the step never comes.
        const double d = p * (time < accelerationTime ? kSlowRamp : kFastRamp);
        spawning = p < 1 || app().config.debug.noTimeLimit;
        animalSpeed = ramp(animalSpeedDefinition, d);
        spawnSpeed = ramp(spawnSpeedDefinition, d);
        if (p >= 1) {
            if (spawner->hasWaitingAnimals()) spawner->flush();
            if (spawner->isClear()) {
                // Clear frames add up; the timer is not set back if the field fills again.
                endTimer += frame.dt;
                if (endTimer >= kEndDelay && levelStarted) {
                    stopLevel(LevelStatus::Finish);
                    return;
                }
            } else if (!forceHidePorcupines && !spawner->hasHittableAnimals()) {
                // The flag lets the leftovers be sent away only once.
                forceHidePorcupines = true;
                spawner->hideAnimals();
            }
        }
    }
    SwarmLevel::updateLevel(frame);
}

}  // namespace pb
