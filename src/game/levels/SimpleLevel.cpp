#include "game/levels/SimpleLevel.h"

#include <algorithm>

#include "App.h"
#include "game/Spawner.h"
#include "game/scorers/ArcadeScorer.h"

namespace pb {

namespace {

SimpleLevel::Bounds boundsOf(const nlohmann::json& value) {
    SimpleLevel::Bounds b;
    if (!value.is_object()) return b;
    b.min = value.value("min", 1.0);
    b.max = value.value("max", b.min);
    return b;
}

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
    const auto time = self->readAttribute("time");
    self->maxtime = debug.quickLevels ? debug.quickLevelsDuration
                                      : (time.is_number() ? time.get<double>() : 0.0);
    const auto acceleration = self->readAttribute("accelerationTime");
    self->accelerationTime =
        acceleration.is_number() ? acceleration.get<double>() : self->maxtime;
    self->animalSpeedDefinition = boundsOf(self->readAttribute("animalSpeed"));
    self->spawnSpeedDefinition = boundsOf(self->readAttribute("spawnSpeed"));
    self->animalSpeed = self->animalSpeedDefinition.min;
    self->spawnSpeed = self->spawnSpeedDefinition.min;
    const auto& scoring = app().config.game.scoring;
    const auto targets = self->readAttribute("targets");
    const double* speedKillTime = scoring.speedKillTime.find(options.difficulty);
    self->scorer = ArcadeScorer::create(
        {.lastLevel = options.lastLevel,
         .levelId = options.id,
         .player = options.level.player,
         .difficulty = options.difficulty,
         .modifiers = self->modifiers,
         .speedKillTime = speedKillTime ? std::optional(*speedKillTime) : std::nullopt,
         .penalties = options.penalties,
         .targetsTime =
             targets.is_object() && targets.contains("time") && targets["time"].is_number()
                 ? std::optional(targets["time"].get<double>())
                 : std::nullopt});
    const auto tutorial = self->readAttribute("tutorial");
    self->showTutorial(tutorial.is_string() ? std::optional(tutorial.get<std::string>())
                                            : std::nullopt);
    return self;
}

void SimpleLevel::updateLevel(const Frame& frame) {
    if (!frame.paused) {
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
                endTimer += frame.dt;
                if (endTimer >= kEndDelay && levelStarted) {
                    stopLevel(LevelStatus::Finish);
                    return;
                }
            } else if (!forceHidePorcupines && !spawner->hasHittableAnimals()) {
                forceHidePorcupines = true;
                spawner->hideAnimals();
            }
        }
    }
    SwarmLevel::updateLevel(frame);
}

void SimpleLevel::onDestroy() {
    // Stopped first, so "levelStopped" still carries a live scorer.
    if (levelStarted) stopLevel(LevelStatus::Destroy);
    if (scorer && scorer->alive()) scorer->destroy();
    SwarmLevel::onDestroy();
}

}  // namespace pb
