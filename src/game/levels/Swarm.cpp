#include "game/levels/Swarm.h"

#include <iterator>

#include "App.h"
#include "config/Game.h"
#include "game/AnimalsDefinition.h"
#include "game/Environment.h"
#include "game/Spawner.h"
#include "game/animals/AnimalEvents.h"
#include "game/animals/AnimalInterface.h"
#include "game/animals/AnimalOptions.h"
#include "game/items/AmbientItems.h"
#include "sfx/FartClouds.h"
#include "sfx/Narrator.h"
#include "tessomar/Context.h"
#include "tessomar/Rectangle.h"

namespace pb {

namespace {

double between(const SpeedBounds& b, double progress) {
    const double max = b.max.value_or(b.min);
    return b.min + (max - b.min) * progress;
}

}  // namespace

std::shared_ptr<Swarm> Swarm::create(const ChallengeOptions& options) {
    auto self = make<Swarm>();
    self->superSwarm(options);
    return self;
}

void Swarm::superSwarm(const ChallengeOptions& o) {
    swarm_ = fieldsOf<SwarmFields>(o);
    remainingAnimals = swarm_.animalCount;
    superChallenge(o, remainingAnimals);
    setProgress(0);
    delayCounter = 0;
    spawner->setAnimalsDefinition(
        AnimalsDefinition::fromJson(swarm_.animals.table, "challenge " + o.id));
    if (!swarm_.limits.empty()) spawner->limits = swarm_.limits;
    showChallengeTutorial();
}

void Swarm::setProgress(double progress) {
    spawnSpeed = between(swarm_.spawnSpeed, progress);
    animalSpeed = between(swarm_.animalSpeed, progress);
    animalDelay = 1 / spawnSpeed;
}

void Swarm::beforeStart() {
    for (const auto& [preset, entry] : swarm_.start) {
        remainingAnimals += entry.count;
        createStartAnimals(preset, entry, animalSpeed);
    }
    sendAnimalCount(remainingAnimals);
}

void Swarm::beforeStop() {
    spawner->flush();
}

void Swarm::updateChallenge(const Frame& frame) {
    const bool hittable = spawner->hasHittableAnimals();
    if ((!hittable || !spawner->hasWaitingAnimals()) && animalCount < swarm_.animalCount) {
        if (!hittable)
            delayCounter = 0;
        else
            delayCounter -= frame.dt;
        if (delayCounter <= 0) {
            delayCounter += animalDelay;
            Spawner::AnimalRequest request;
            request.speed = animalSpeed;
            request.autoAdd = true;
            if (spawner->createRandomAnimal(request)) ++animalCount;
        }
    }
    if (!swarm_.porcupine) return;
    const auto& stream = *swarm_.porcupine;
    const auto out = spawner->animalTypes.find("porcupine");
    const int porcupines = out == spawner->animalTypes.end() ? 0 : out->second;
    if (porcupines >= stream.limit ||
        tessomar::ctx().platform.random() >= stream.spawnSpeed * frame.dt)
        return;
    Spawner::AnimalRequest request;
    request.speed = animalSpeed;
    request.autoAdd = true;
    request.attributes = stream.attributes;
    request.attributes["type"] = "porcupine";
    if (const auto porcupine = spawner->createAnimal(request))
        streamPorcupines_.insert(porcupine->id());
}

void Swarm::animalDead(const AnimalDead& event) {
    // The porcupine stream was never counted: a killed one clears nothing.
    if (event.animal && streamPorcupines_.count(event.animal->id())) return;
    clearOne();
}

void Swarm::animalHidden(const AnimalHidden& event) {
    Level::animalHidden(event);
    if (!levelStarted || !event.animal) return;
    if (event.animal->type == "porcupine" &&
        (!swarm_.countPorcupines || streamPorcupines_.count(event.animal->id())))
        return;
    clearOne();
}

void Swarm::clearOne() {
    if (!levelStarted) return;
    --remainingAnimals;
    sendAnimalCount(remainingAnimals);
    if (remainingAnimals <= 0) {
        stopLevel(LevelStatus::Finish);
        return;
    }
    setProgress(1 - static_cast<double>(remainingAnimals) / swarm_.animalCount);
}

// --- the handheld-LCD look ---------------------------------------------------------

std::shared_ptr<LcdHandheld> LcdHandheld::create(const ChallengeOptions& options) {
    auto self = make<LcdHandheld>();
    self->lcdHandheld = true;
    Narrator::mute();
    self->superSwarm(options);
    if (self->environment)
        if (const auto snow = self->environment->find<EmitterItem>("snow")) snow->stop();
    return self;
}

void LcdHandheld::beforeStop() {
    Narrator::unmute();
    Swarm::beforeStop();
}

// --- fart clouds ---------------------------------------------------------------------

std::shared_ptr<SkunkFart> SkunkFart::create(const ChallengeOptions& options) {
    auto self = make<SkunkFart>();
    self->superSwarm(options);
    return self;
}

void SkunkFart::beforeStart() {
    clouds = FartClouds::create({.position = {90, 210},
                                 .rotation = 30,
                                 .parent = &app().groups[Layer::Level],
                                 .insertAbove = true,
                                 .speed = 0.5});
    Swarm::beforeStart();
}

void SkunkFart::beforeStop() {
    if (clouds && clouds->alive()) clouds->stop();
    Swarm::beforeStop();
}

void SkunkFart::onDestroy() {
    if (clouds && clouds->alive()) clouds->destroy();
    clouds.reset();
    Swarm::onDestroy();
}

// --- thunder -------------------------------------------------------------------------

std::shared_ptr<Thunder> Thunder::create(const ChallengeOptions& options) {
    auto self = make<Thunder>();
    self->night = screenCover(tessomar::Colour{0, 0, 0, 255});
    self->superSwarm(options);
    // The cycle strikes them; their own timers would strike out of turn.
    if (self->environment)
        for (const char* id : {"lightning_left", "lightning_center", "lightning_right"})
            if (auto lightning = self->environment->find<Lightning>(id)) {
                lightning->autoStrike = false;
                lightning->stopLightning();
                self->lightnings_.push_back(std::move(lightning));
            }
    return self;
}

void Thunder::beforeStart() {
    interval = 0;
    strikeTimer = kIntervals[0];
    Swarm::beforeStart();
}

void Thunder::updateChallenge(const Frame& frame) {
    strikeTimer -= frame.dt;
    if (strikeTimer <= 0) {
        interval = (interval + 1) % static_cast<int>(std::size(kIntervals));
        strikeTimer = kIntervals[interval];
        if (!lightnings_.empty()) {
            const auto pick =
                tessomar::ctx().platform.randomInt(0, static_cast<long>(lightnings_.size()) - 1);
            if (auto& lightning = lightnings_[static_cast<std::size_t>(pick)];
                lightning && lightning->alive())
                lightning->strike();
        }
        night->setOpacity(0);
        nightTimer = kNightTime;
    }
    if (nightTimer > 0) {
        nightTimer -= frame.dt;
        night->setOpacity(1 - std::max(0.0, nightTimer) / kNightTime);
    }
    Swarm::updateChallenge(frame);
}

void Thunder::onDestroy() {
    if (night && night->alive()) night->destroy();
    night.reset();
    Swarm::onDestroy();
}

}  // namespace pb
