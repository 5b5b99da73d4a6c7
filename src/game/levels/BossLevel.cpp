/*
 * Takes a set of bosses through numbered waves until they are dead. startLevel creates them and
 * sends the first wave; sendWave gives them health, queues them on the spawner and adds minions;
 * deaths and hidings then reach checkWaveEnd, which sends the next wave or repeats this one. wave
 * points at the current record and is null past the last, bossCount counts the bosses not yet
 * dead, and hittableBossCount those still to be beaten in this wave. updateLevel feeds infinite
 * waves and finishes the level once the bosses are gone.
 */
#include "game/levels/BossLevel.h"

#include <cmath>

#include "App.h"
#include "config/Debug.h"
#include "config/Game.h"
#include "game/AnimalsDefinition.h"
#include "game/Environment.h"
#include "game/Spawner.h"
#include "game/animals/Animal.h"
#include "game/animals/AnimalEvents.h"
#include "game/animals/AnimalOptions.h"
#include "game/items/StageItem.h"
#include "game/scorers/ArcadeScorer.h"
#include "hud/IncomingAnimation.h"
#include "tessomar/Context.h"

namespace pb {

namespace {

constexpr double kSpawnChance = 0.1;  // a tick's chance at spawn speed 1

}  // namespace

std::shared_ptr<BossLevel> BossLevel::create(const Options& options) {
    auto self = make<BossLevel>();
    self->superBoss(options);
    return self;
}

void BossLevel::superBoss(const Options& options) {
    lastLevel = options.lastLevel;
    superArcade(options);
    if (const BossRecord* record = readAttribute(fields.boss)) bossDefinition = *record;
    if (const double* delay = readAttribute(fields.endDelay)) endDelay = *delay;
    // One below the first wave to play, as sendNextWave increments before it looks. With 5 waves,
    // a firstWave of 1 gives 0 and starts at wave 1, and a firstWave of 9 gives 4 and starts at
    // the last. The boss record must be read before this.
    waveId =
        std::min(app().config.debug.firstWave, static_cast<int>(bossDefinition.waves.size())) - 1;
    const double* time = readAttribute(fields.time);
    const LevelTargets* targets = readAttribute(fields.targets);
    scorer = own(ArcadeScorer::create({.boss = true,
                                       .lastLevel = options.lastLevel,
                                       .levelId = options.id,
                                       .player = options.level.player,
                                       .difficulty = options.difficulty,
                                       .modifiers = modifiers,
                                       .animalsMultiplicator = bossDefinition.animalsMultiplicator,
                                       .penalties = options.penalties,
                                       .targetsTime = targets ? targets->time : std::nullopt,
                                       .time = time ? *time : 0.0}));
    own(tessomar::ctx().bus.on<BossFinishing>(callback(&BossLevel::bossFinishing)));
    // A challenge sets this and shows its own lesson from announce.
    if (noTutorial) return;
    // The debug switch skips only the incoming animation here; showTutorial is still called.
    if (app().config.debug.noTutorial || !fields.tutorial) {
        showTutorial(fields.tutorial);
        return;
    }
    own(incomingAnimation,
        IncomingAnimation::create({.animal = *fields.tutorial,
                                   .onAnimationEnd = callback<BossLevel>([](BossLevel& level) {
                                       level.showTutorial(level.fields.tutorial);
                                   })}));
}

// --- running ---------------------------------------------------------------------

void BossLevel::startLevel() {
    if (levelStarted) return;
    ArcadeLevel::startLevel();
    // Without a lesson window nothing else sends the intro away.
    incomingAnimation.clear();
    // Subscribed from start to stop only, unlike the BossFinishing subscription, which is made at
    // setup and owned by the level.
    animalDead_ = tessomar::ctx().bus.on<AnimalDead>(callback(&BossLevel::animalDead));
    if (environment) deadBossGroup = environment->find<platform::Group>("deadBossGroup");
    for (const auto& [kind, count] : bossDefinition.bosses)
        for (int i = 0; i < count; ++i) {
            Spawner::AnimalRequest request;
            // The level's extra attributes go in first, so the type, boss and points entries set
            // below win over them.
            request.attributes = bossAttributes;
            request.attributes["type"] = kind;
            request.attributes["boss"] = true;
            request.attributes["points"] = bossDefinition.points;
            request.deadBossGroup = deadBossGroup;
            auto boss = std::dynamic_pointer_cast<Animal>(spawner->createAnimal(request));
            // A boss that could not be made is not counted, which keeps bossCount equal to the
            // size of the map.
            if (!boss) continue;
            bosses[boss->id()] = boss;
            ++bossCount;
        }
    sendNextWave();
}

void BossLevel::stopLevel(LevelStatus status) {
    animalDead_.reset();
    ArcadeLevel::stopLevel(status);
}

void BossLevel::sendNextWave() {
    ++waveId;
    // Waves are numbered from 1, so wave 1 is waves[0].
    if (waveId < 1 || waveId > static_cast<int>(bossDefinition.waves.size())) {
        wave = nullptr;
        return;
    }
    // Points into bossDefinition, whose list of waves must therefore not change while the level
    // runs.
    wave = &bossDefinition.waves[static_cast<std::size_t>(waveId - 1)];
    sendWave(true);
}

// A new wave resets the bosses' health; a resent one (newWave false) leaves it as it is and only
// brings back those that have some left.
void BossLevel::sendWave(bool newWave) {
    if (!wave) return;
    auto& utils = tessomar::ctx().utils;
    utils.print("[Level] Send wave #" + std::to_string(waveId), newWave ? "true" : "false");
    if (newWave) {
        double health = wave->health.value_or(1);
        if (app().config.debug.quickLevels) health = std::ceil(health * kQuickHealth);
        for (const auto& [id, boss] : bosses) {
            const KindModifier* m = modifiers.kind(boss->type);
            // The kind's modifier multiplies the wave's health: 2 with a modifier of 1.5 gives 3.
            boss->setHealth(health * (m && m->hp ? *m->hp : 1));
            // Set both ways, so a boss is made killable for a finish wave and unkillable again for
            // any other.
            boss->setKillable(wave->finish);
        }
    }
    // Counted anew, since bosses already beaten in a resent wave stay out.
    hittableBossCount = 0;
    double delay = wave->bossDelay;
    for (const auto& [id, boss] : bosses) {
        if (boss->hp <= 0) continue;
        ++hittableBossCount;
        spawner->addAnimal(boss, {.delay = delay,
                                  .speed = wave->bossSpeed,
                                  .spawnGroup = wave->bossGroup,
                                  .prioritary = true});
        // Spaces the bosses out: a bossDelay of 1 and a secondBossDelay of 3 bring them at 1, 4
        // and 7 s. A boss without health takes no slot.
        delay += wave->secondBossDelay.value_or(0);
    }
    // Happens when a wave gives no health or no boss is left; the calls then nest through the
    // waves until one has a boss to send or the list ends with wave null.
    if (hittableBossCount == 0) {
        utils.print("[Leve] Wave actually finished, sending next wave");
        sendNextWave();
        return;
    }
    sendMinions();
}

void BossLevel::sendMinions() {
    const bool weighted = wave->infinite() || wave->random;
    if (weighted)
        spawner->setAnimalsDefinition(AnimalsDefinition::fromJson(
            wave->animals.table, "level " + name() + " wave " + std::to_string(waveId)));
    // A finite wave has its number of animals fixed by its record, so the limits are ignored for
    // it; an infinite wave keeps them.
    spawner->ignoreAnimalLimits(!wave->infinite());
    const double ratio = modifiers.boss.animalRatio;
    Spawner::AnimalRequest request;
    request.speed = wave->animalSpeed;
    request.spawnGroup = wave->animalsGroup;
    request.autoAdd = true;
    if (wave->infinite()) {
        // Nothing is sent yet: updateLevel spawns the minions, and its first tick comes a full
        // interval from now.
        spawnTime = 0;
    } else if (wave->random) {
        // Rounded up, so 5 animals at a ratio of 1.5 become 8. Counting from 1 makes the first one
        // wait a whole animalDelay.
        const int n = static_cast<int>(std::ceil(wave->animalCount * ratio));
        for (int i = 1; i <= n; ++i) {
            request.delay = i * wave->animalDelay;
            spawner->createRandomAnimal(request);
        }
    } else if (wave->animals.table.is_array()) {
        const auto& presets = app().config.game.animals.presets;
        // Runs on across the presets, so the spacing doesn't start over with each: two of one and
        // one of the next, 0.5 s apart, come at 0, 0.5 and 1 s.
        int k = 0;
        for (const auto& table : wave->animals.table) {
            if (!table.is_object()) continue;
            for (const auto& [name, entry] : table.items()) {
                const auto preset = presets.find(name);
                if (preset == presets.end()) continue;  // the list's loader names it
                // In a plain list the figure is a number of animals, even under the key "proba";
                // an entry of another form counts as 0 and sends none.
                const double count = entry.is_object()   ? entry.value("proba", 0.0)
                                     : entry.is_number() ? entry.get<double>()
                                                         : 0.0;
                // Replaces the attributes whole, since the request is reused for the next preset;
                // the entry's own parameters then go over the preset's.
                request.attributes = AnimalOptions::presetRecord(preset->second);
                if (entry.is_object() && entry.contains("parameters"))
                    AnimalOptions::layerOver(request.attributes, entry["parameters"]);
                const int n = static_cast<int>(std::ceil(count * ratio));
                for (int i = 0; i < n; ++i, ++k) {
                    request.delay = k * wave->animalDelay;
                    spawner->createAnimal(request);
                }
            }
        }
    }
}

// Dereferences wave, so the caller has to check it first, as updateLevel does.
void BossLevel::spawnMinion() {
    Spawner::AnimalRequest request;
    request.speed = wave->animalSpeed;
    request.spawnGroup = wave->animalsGroup;
    request.autoAdd = true;
    spawner->createRandomAnimal(request);
}

void BossLevel::updateLevel(const Frame& frame) {
    if (frame.paused) return;
    const double interval = app().config.game.animals.spawnInterval;
    if (wave && wave->infinite() && !finishing && hittableBossCount > 0) {
        spawnTime += frame.dt;
        if (spawnTime > interval) {
            // Subtracting keeps the remainder: at an interval of 0.5, a time of 0.6 leaves 0.1
            // towards the next tick.
            spawnTime -= interval;  // one tick a frame at most
            // A spawnSpeed of 2 and a ratio of 1.5 give 0.1 * 2 * 1.5 = 0.3. When nothing hittable
            // is in play the tick spawns without a draw.
            const double chance = kSpawnChance * wave->spawnSpeed * modifiers.boss.animalRatio;
            if (!spawner->hasHittableAnimals() || app().config.debug.maxSpawnRate ||
                tessomar::ctx().platform.random() < chance)
                spawnMinion();
        }
    }
    // The delay counts only frames with the bosses dead and nothing left to hit; a hittable animal
    // holds the timer but does not reset it.
    if (bossCount <= 0 && !spawner->hasHittableAnimals()) {
        endTimer += frame.dt;
        if (endTimer >= endDelay && levelStarted) stopLevel(LevelStatus::Finish);
    }
}

// --- what the bus tells ------------------------------------------------------------

void BossLevel::checkWaveEnd() {
    // A wave is over only when nothing is waiting or hittable, so the handlers can call this after
    // any death or hiding.
    if (!levelStarted || spawner->hasWaitingAnimals() || spawner->hasHittableAnimals()) return;
    auto& utils = tessomar::ctx().utils;
    if (hittableBossCount <= 0) {
        utils.print("[Level] Send next wave");
        sendNextWave();
    } else if (wave && !wave->infinite()) {
        utils.print("[Level] Resend wave");
        sendWave(false);
    }
}

void BossLevel::animalDead(const AnimalDead& event) {
    if (!event.animal) return;
    // Holds the level until the last line, in case the calls below release it.
    const auto keep = sharedSelf<BossLevel>();
    if (const auto it = bosses.find(event.animal->id()); it != bosses.end()) {
        // Erasing it here also means that a later bossHidden for the same boss doesn't find it and
        // can't lower the count again.
        bosses.erase(it);
        --bossCount;
        --hittableBossCount;
        if (bossCount <= 0) {
            if (auto arcade = std::dynamic_pointer_cast<ArcadeScorer>(scorer)) arcade->stop();
            spawner->flush();
            blockTime = !spawner->hasHittableAnimals();
        }
    } else {
        blockTime = bossCount <= 0 && !spawner->hasHittableAnimals();
    }
    checkWaveEnd();
}

void BossLevel::bossFinishing(const BossFinishing&) {
    // Stops updateLevel from spawning more minions in an infinite wave.
    finishing = true;
    // The subscription is made before the level starts, so the spawner may be absent or already
    // destroyed.
    if (spawner && spawner->alive()) spawner->flush();
}

void BossLevel::animalHidden(const AnimalHidden& event) {
    // An animal that leaves unhurt can be the last of its wave, just like one that dies.
    checkWaveEnd();
    ArcadeLevel::animalHidden(event);
}

void BossLevel::bossHidden(const BossHidden& event) {
    if (!event.animal) return;
    const auto it = bosses.find(event.animal->id());
    if (it == bosses.end()) return ArcadeLevel::bossHidden(event);
    const auto boss = it->second;
    if (boss->hp > 0) {
        // The boss still has health, so for a finite wave this may resend the wave, boss included.
        // An infinite wave queues the boss again below after bossInterval.
        checkWaveEnd();
        ArcadeLevel::bossHidden(event);
        if (wave && wave->idleAnimation) boss->idleAnimation = *wave->idleAnimation;
        if (wave && wave->infinite())
            spawner->addAnimal(boss, {.delay = wave->bossInterval,
                                      .speed = wave->bossSpeed,
                                      .spawnGroup = wave->bossGroup,
                                      .prioritary = true});
        return;
    }
    // Beaten for this wave but not dead: it stays in bosses, and the next new wave gives it health
    // again.
    --hittableBossCount;
    checkWaveEnd();
}

// --- the end -----------------------------------------------------------------------

void BossLevel::onDestroy() {
    // Comes first, as it stops a running level and so drops the death subscription before the
    // bosses are destroyed.
    ArcadeLevel::onDestroy();
    // Moved to a local, so that anything a boss's destruction sets off can't change the map being
    // looped over; the clear then leaves the member surely empty after the move.
    const auto living = std::move(bosses);
    bosses.clear();
    for (const auto& [id, boss] : living)
        if (boss->alive()) boss->destroy();
}

}  // namespace pb
