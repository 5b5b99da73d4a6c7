/*
 * Turns the events of one arcade level into a score. create() copies the options and then listens
 * on the bus: kills add points and feed the combo, mistakes end the perfect level, hurts drain the
 * combo. combo, comboTarget and multiplicator move together, and sendCombo() reports them after a
 * change. At the end scoreTableOptions() adds the time or speed-kill bonus, takes the penalty off,
 * applies the badge bonus, looks up the best run, sends LevelScore and returns the figures, from
 * which createScoreTable() makes the window.
 */
#include "game/scorers/ArcadeScorer.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "App.h"
#include "Groups.h"
#include "config/Debug.h"
#include "config/Game.h"
#include "config/Particles.h"
#include "config/SaveData.h"
#include "game/GameEvents.h"
#include "game/Player.h"
#include "game/animals/AnimalEvents.h"
#include "game/animals/AnimalInterface.h"
#include "game/scorers/ArcadeScoreTable.h"
#include "hud/UiEvents.h"
#include "platform/KeyValueStore.h"
#include "tessomar/Context.h"
#include "tessomar/ParticleEmitter.h"

namespace pb {

namespace {

const ScoringTuning& tuning() {
    return app().config.game.scoring;
}

// No difficulty, or no value for it, counts as 0, which scoreTableOptions() turns into no
// game-over penalty.
double perDifficulty(const PerDifficulty<double>& value, std::optional<Difficulty> difficulty) {
    const double* v = difficulty ? value.find(*difficulty) : nullptr;
    return v ? *v : 0;
}

// The best run's level totals on this difficulty ("highscores" perLevel).
const nlohmann::json* bestRun(std::optional<Difficulty> difficulty) {
    if (!difficulty) return nullptr;
    return SaveData(app().data()).bestRunLevels(*difficulty);
}

// Level ids count from 1 and the array from 0, so level 3 reads index 2. Id 0 would pass the size
// test and then index before the start, hence the test for ids below 1. An id past the end or an
// entry that is not a number gives nullopt, which callers tell apart from a stored 0.
std::optional<long> levelEntry(const nlohmann::json& perLevel, int levelId) {
    if (levelId < 1 || static_cast<std::size_t>(levelId) > perLevel.size()) return std::nullopt;
    const auto& v = perLevel[static_cast<std::size_t>(levelId - 1)];
    if (!v.is_number()) return std::nullopt;
    return std::lround(v.get<double>());
}

}  // namespace

std::shared_ptr<ArcadeScorer> ArcadeScorer::create(const Options& options) {
    auto self = make<ArcadeScorer>();
    self->boss = options.boss;
    self->lastLevel = options.lastLevel;
    self->levelId = options.levelId;
    self->player = options.player;
    self->difficulty = options.difficulty;
    if (options.modifiers) self->modifiers = *options.modifiers;
    self->penalties = options.penalties;
    self->targetsTime = options.targetsTime;
    // Needs the modifiers copied above: a limit of 1 second with a time factor of 1.5 becomes 1.5
    // seconds.
    self->speedKillTime = options.speedKillTime.value_or(1) * self->modifiers.speedKills.time;
    self->animalsMultiplicator = options.animalsMultiplicator.value_or(1);
    self->maxTime = options.time;
    self->comboTarget = tuning().comboTarget;
    // Listeners get the starting state, combo 0 at multiplier 1, without waiting for the first
    // kill.
    self->sendCombo();
    auto& bus = tessomar::ctx().bus;
    self->own(bus.on<AnimalDead>(self->callback(&ArcadeScorer::animalDead)));
    self->own(bus.on<Mistake>(self->callback(&ArcadeScorer::mistake)));
    self->own(bus.on<PlayerHurt>(self->callback(&ArcadeScorer::playerHurt)));
    return self;
}

// The top multiplier is reached after maxCombo - 1 full steps, so that is the whole tube: with a
// step of 8 and a top of 5, a combo of 32 fills it and 20 gives 0.625. A top of 1 leaves nothing
// to fill and would divide by zero, so it counts as full.
double ArcadeScorer::comboFill() const {
    const double full = tuning().comboTarget * (tuning().maxCombo - 1);
    return full > 0 ? std::min(1.0, combo / full) : 1.0;
}

void ArcadeScorer::sendCombo() const {
    tessomar::ctx().bus.send(SetCombo{.combo = comboFill(), .multiplicator = multiplicator});
}

void ArcadeScorer::updateLevel(const Frame& frame) {
    // Paused frames add nothing, so a pause does not eat into a boss level's time bonus.
    if (running && !frame.paused) time += frame.dt;
}

void ArcadeScorer::animalDead(const AnimalDead& event) {
    if (!event.animal) return;
    const auto& animal = *event.animal;
    const double points = animal.points;
    // An animal without points leaves everything untouched: no kill, no speed kill, no combo.
    // Written as a negation, the test turns NaN away too.
    if (!(points > 0)) return;
    // Bosses are worth their points as they stand, whatever the combo.
    const double gained =
        animal.boss ? points : std::floor(points * animalsMultiplicator * multiplicator + 0.5);
    // The multiplier is the one held before this kill, as it is raised further down. Ordinary
    // kills round half up: 15 points at 1.5 and multiplier 3 make 67.5, so 68.
    score += static_cast<long>(gained);
    ++kills;
    if (animal.time < speedKillTime || app().config.debug.autoSpeedKills) {
        ++speedKills;
        tessomar::ParticleEmitter::create(
            {.name = "speedStars",
             .position = animal.position,
             .particles = {{"speedStars", {.rate = 8, .ignoreFps = true}}},
             .group = app().groups.get(Layer::Blood),
             .autoDestroy = true,
             .oneShotEmission = true});
        tessomar::ctx().bus.send(SpeedKill{});
    }
    // At the top the combo stops growing, so further kills store no reserve against the next hurt.
    if (multiplicator < static_cast<int>(tuning().maxCombo)) {
        combo += 1;
        // A penalty can leave a fraction in combo, so it may step over the target instead of
        // landing on it: 15.5 becomes 16.5 and passes 16.
        if (combo >= comboTarget) {
            ++multiplicator;
            comboTarget += tuning().comboTarget;
        }
        sendCombo();
    }
}

void ArcadeScorer::mistake(const Mistake& event) {
    perfect = false;
    // Escapes alone join the kills in the animal count, where they lower the share that earns the
    // kills heart.
    if (event.type == MistakeType::Hidden && !app().config.debug.keepCombo) ++animalHiddenCount;
}

void ArcadeScorer::playerHurt(const PlayerHurt& event) {
    if (app().config.debug.keepCombo) return;
    const auto& factors = modifiers.comboPenalty;
    double factor = factors.missedGesture;  // missed gestures, the machine
    if (event.type == MistakeType::Hidden)
        factor = factors.animalHidden;
    else if (event.type == MistakeType::Porcupine || event.type == MistakeType::Wolf)
        factor = factors.animalMistake;
    combo = std::max(0.0, combo - tuning().comboPenalty * factor);
    // Steps the multiplier down until combo lies within one step of its target. With a step of 8,
    // combo 20 has target 24 and multiplier 3; a penalty of 10 leaves 10, so the target drops to
    // 16 and the multiplier to 2. A combo exactly on a step's lower edge keeps that step.
    while (comboTarget > combo + tuning().comboTarget && multiplicator > 1) {
        comboTarget -= tuning().comboTarget;
        --multiplicator;
    }
    sendCombo();
}

ScoreTableOptions ArcadeScorer::scoreTableOptions(const ScoreTableRequest& request) {
    const auto& t = tuning();
    const int animals = kills + animalHiddenCount;
    // A share with nothing to share earns no heart.
    int rowHearts = animals > 0 && static_cast<double>(kills) / animals >= t.killsHeartTarget;
    long total = score;
    double shownTime = time;
    if (boss) {
        // Part of a second left counts as a whole one: a budget of 60 with 41.3 used leaves 19.
        // Running over gives 0, not a negative bonus.
        const double left = std::max(0.0, std::ceil(maxTime - time));
        total += static_cast<long>(left * t.time);
        if (targetsTime && left >= *targetsTime) ++rowHearts;
        shownTime = left;
    } else {
        total += static_cast<long>(speedKills * t.speedKills);
        if (kills > 0 && static_cast<double>(speedKills) / kills >= t.speedKillsHeartTarget)
            ++rowHearts;
    }
    // Capped at the total so far, so the penalty cannot push the level below zero: 2 penalties of
    // 500 against 800 points take 800. The table is given this capped value.
    const long penaltyValue = std::min(
        static_cast<long>(penalties * perDifficulty(t.gameOverPenalty, difficulty)), total);
    total -= penaltyValue;
    // Divided, not multiplied by 0.01, so whole results stay whole.
    const long bonus =
        static_cast<long>(std::ceil(static_cast<double>(total) * modifiers.score.bonus / 100.0));
    // The bonus is a percentage of what is left after the penalty, rounded up: 5 percent of 1234
    // is 61.7, so 62.
    total += bonus;

    std::optional<long> bestLevel;
    long bestTotal = 0;
    if (const nlohmann::json* perLevel = bestRun(difficulty)) {
        bestLevel = levelEntry(*perLevel, levelId);
        // A best run with fewer levels than this one is summed as far as it goes, so its total
        // still stands for comparison.
        const int last = std::min(levelId, static_cast<int>(perLevel->size()));
        for (int id = 1; id <= last; ++id) {
            const auto entry = levelEntry(*perLevel, id);
            // A gap inside the run makes the sum meaningless, so the total falls back to 0 rather
            // than to a partial sum.
            if (!entry) {
                bestTotal = 0;
                break;
            }
            bestTotal += *entry;
        }
    }

    // The level's own hearts: the heart badges change what the table gives back,
    // not what the level earned, which the three-hearts badge reads.
    const int hearts = 1 + rowHearts;
    tessomar::ctx().utils.print("[Scorer] Level " + std::to_string(levelId) + ": base " +
                                std::to_string(score) + ", kills " + std::to_string(kills) + "/" +
                                std::to_string(animals) + ", speed kills " +
                                std::to_string(speedKills) + ", total " + std::to_string(total) +
                                ", hearts " + std::to_string(hearts));
    // Goes out on every call, also through createScoreTable(), so work out the options once per
    // level. The best run has been read by now, so nothing a listener stores can alter the
    // comparison.
    tessomar::ctx().bus.send(LevelScore{.levelId = levelId,
                                        .difficulty = difficulty,
                                        .base = score,
                                        .kills = kills,
                                        .speedKills = speedKills,
                                        .time = time,
                                        .total = total,
                                        .perfect = perfect,
                                        .hearts = hearts});
    return ScoreTableOptions{.levelId = levelId,
                             .canSave = request.canSave,
                             .boss = boss,
                             .lastLevel = lastLevel,
                             .kills = kills,
                             .animalCount = animals,
                             .baseScore = score,
                             .speedKills = speedKills,
                             .time = shownTime,
                             .targetsTime = targetsTime,
                             .penalties = penalties,
                             .penaltyValue = penaltyValue,
                             .badgeBonus = modifiers.score.bonus,
                             .totalBonus = bonus,
                             .total = total,
                             .finalScore = request.totalScore + total,
                             .bestLevelScore = bestLevel,
                             .bestTotalScore = bestTotal,
                             .regen = modifiers.heart.regen,
                             .extraHeart = modifiers.heart.extra,
                             .onHide = request.onHide,
                             .onWindowOut = request.onWindowOut};
}

std::shared_ptr<ArcadeScoreTable> ArcadeScorer::createScoreTable(const ScoreTableRequest& request) {
    return ArcadeScoreTable::create(scoreTableOptions(request));
}

}  // namespace pb
