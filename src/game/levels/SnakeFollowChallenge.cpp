/*
 * Runs a challenge around a single snake, which is created with the level and moved each frame by
 * updateChallenge. Its death arrives as an event, which freezes the clock and starts the timer
 * that finishes the level.
 */
#include "game/levels/SnakeFollowChallenge.h"

#include "game/Environment.h"
#include "game/GameEvents.h"
#include "game/animals/AnimalEvents.h"
#include "game/animals/AnimalOptions.h"
#include "game/animals/SnakeFollow.h"
#include "game/items/StageItem.h"
#include "tessomar/Context.h"
#include "tnt/Tnt.h"

namespace pb {

std::shared_ptr<SnakeFollowChallenge> SnakeFollowChallenge::create(const ChallengeOptions& o) {
    auto self = make<SnakeFollowChallenge>();
    const auto fields = fieldsOf<SnakeFollowFields>(o);
    self->superChallenge(o, 1);
    AnimalOptions snake;
    snake.type = "snake";
    snake.health = fields.health;
    // Without an environment the snake keeps the default for this group.
    if (self->environment)
        snake.deadBossGroup = self->environment->find<platform::Group>("deadBossGroup");
    self->ownFirst(self->snake, SnakeFollow::create(snake));
    self->showChallengeTutorial();
    return self;
}

void SnakeFollowChallenge::startLevel() {
    if (levelStarted) return;
    ChallengeLevel::startLevel();
    tessomar::ctx().bus.send(SetGestureMistakesEnabled{.status = false});
}

void SnakeFollowChallenge::updateChallenge(const Frame& frame) {
    if (snake && snake->alive()) snake->enterFrame(frame);
}

// Does not look at which animal died, since the snake is the only one created here.
void SnakeFollowChallenge::animalDead(const AnimalDead&) {
    sendAnimalCount(0);
    blockTime = true;
    // The level stays started until this timer fires, so the finish is reported after the delay
    // and not at the death.
    own(tnt::newTimer(kEndDelayMs, callback<SnakeFollowChallenge>(
                                       [](SnakeFollowChallenge& c, const tnt::TimerEvent&) {
                                           c.stopLevel(LevelStatus::Finish);
                                       })));
}

}  // namespace pb
