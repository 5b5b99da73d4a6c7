/*
 * Builds all instruction waves at creation, then hands them to the machine one at a time.
 * onWaveFinished stops the minions, and onPanicFinished sends the next wave or, after the last,
 * calls explode, whose explosion ends the level. currentWave counts from 1, while the wave and
 * animal tables are indexed from 0. An unpaused frame runs the machine first and the spawn tick
 * second. superMachine fills the state that the other steps read, so it has to run before
 * startLevel.
 */
#include "game/levels/MachineLevel.h"

#include <algorithm>
#include <map>

#include "App.h"
#include "config/Debug.h"
#include "config/Game.h"
#include "game/AnimalsDefinition.h"
#include "game/GestureDetector.h"
#include "game/MusicPlayer.h"
#include "game/Spawner.h"
#include "game/scorers/ArcadeScorer.h"
#include "sfx/EffectUtils.h"
#include "sfx/MachineExplosion.h"
#include "tessomar/Context.h"

namespace pb {

namespace {

// A code is a permutation of these four, whatever the tuning says; the tuning can only replace the
// layout.
const std::vector<std::string> kSymbols = {"circle", "diamond", "star", "triangle"};

template <class T>
void shuffle(std::vector<T>& items) {
    // Walks from the back and swaps each item with itself or an earlier one, so every order is
    // equally likely. Lists of zero or one item skip the loop, which keeps the random range from
    // being empty.
    for (std::size_t i = items.size(); i > 1; --i)
        std::swap(items[i - 1],
                  items[static_cast<std::size_t>(effects::randomInt(0, long(i) - 1))]);
}

// A p of 0 or less never passes and a p above 1 does every time, so callers may multiply factors
// without clamping.
bool chance(double p) {
    return effects::randomReal(0, 1) < p;
}

// A per-difficulty tuning value; the easy run, which never reaches the
// machine, takes the hard one.
template <class T>
T tuned(const PerDifficulty<T, true>& value, std::optional<Difficulty> difficulty, T fallback) {
    // Without a difficulty both turns look up the hard entry; the fallback is used only when that
    // is missing too.
    for (const auto d : {difficulty.value_or(Difficulty::Hard), Difficulty::Hard})
        if (const T* v = value.find(d)) return *v;
    return fallback;
}

}  // namespace

std::shared_ptr<MachineLevel> MachineLevel::create(const ArcadeOptions& options) {
    auto self = make<MachineLevel>();
    self->superMachine(options);
    return self;
}

void MachineLevel::superMachine(const ArcadeOptions& o) {
    superArcade(o);
    currentWave = app().config.debug.firstWave;
    spawnSpeed = readAttribute(fields.machineSpawnSpeed, 1.0);
    animalSpeed = readAttribute(fields.machineAnimalSpeed, 1.0);
    animalsDefinition = readAttribute(fields.waveAnimals, {});
    startAnimalsDefinition = readAttribute(fields.waveStart, {});
    levelTime = readAttribute(fields.time, 0.0);
    if (isChallenge) {
        // Set before buildWaves, so that the instructions and the control tuning are looked up
        // under the challenge difficulty.
        difficulty = Difficulty::Challenge;
    } else {
        const LevelTargets* targets = readAttribute(fields.targets);
        const double* multiplicator = readAttribute(fields.animalsMultiplicator);
        // Kept under its own type as well as in scorer, because explode() has to stop it.
        arcadeScorer_ = own(ArcadeScorer::create(
            {.boss = true,
             .lastLevel = o.lastLevel,
             .levelId = o.id,
             .player = o.level.player,
             .difficulty = difficulty,
             .modifiers = modifiers,
             .animalsMultiplicator = multiplicator ? std::optional(*multiplicator) : std::nullopt,
             .penalties = o.penalties,
             .targetsTime = targets ? targets->time : std::nullopt,
             .time = levelTime}));
        scorer = arcadeScorer_;
    }
    waves =
        buildWaves(readAttribute(fields.instructions, {}), fields.staticInstructions, difficulty);
    // The first wave comes from the debug settings and may lie outside the list: with three waves,
    // 0 becomes 1 and 5 becomes 3. The inner max keeps the upper bound at 1 for an empty list, as
    // std::clamp needs low <= high.
    currentWave = std::clamp(currentWave, 1, std::max(1, static_cast<int>(waves.size())));
    const std::shared_ptr<MachineOwner> owner = sharedSelf<MachineLevel>();
    // Created after the waves, whose count it takes.
    own(machine,
        Machine::create(
            {.level = owner, .waveCount = static_cast<int>(waves.size()), .timer = levelTime}));
    // Last, because it can lead to startLevel, which needs the waves and the machine in place.
    if (!noTutorial) showTutorial(fields.tutorial);
}

std::vector<ControlType> MachineLevel::alternate(std::vector<ControlType> controls) {
    // This test also guarantees that the loop below finds a candidate on its first pick.
    if (!canAlternateParts(controls)) {
        tessomar::ctx().utils.softError(
            "[Machine] A wave whose controls cannot be ordered without two neighbours on one "
            "block keeps its order");
        return controls;
    }
    // Each pick leaves an order possible for the rest, so the walk never
    // needs to start again.
    std::vector<ControlType> order;
    std::optional<MachinePart> previous;
    while (!controls.empty()) {
        std::vector<std::size_t> candidates;
        for (std::size_t i = 0; i < controls.size(); ++i) {
            const MachinePart part = partOf(controls[i]);
            if (previous == part) continue;
            auto rest = controls;
            rest.erase(rest.begin() + static_cast<long>(i));
            // A control qualifies only if the remaining ones can still be ordered after its part.
            // With two controls on part A and one on part B, starting with B would leave A, A, so
            // only the A controls are candidates. This keeps the candidate list from ever being
            // empty at the pick.
            if (canAlternateParts(rest, part)) candidates.push_back(i);
        }
        const std::size_t pick = candidates[static_cast<std::size_t>(
            effects::randomInt(0, long(candidates.size()) - 1))];
        previous = partOf(controls[pick]);
        order.push_back(controls[pick]);
        controls.erase(controls.begin() + static_cast<long>(pick));
    }
    return order;
}

std::vector<InstructionWave> MachineLevel::buildWaves(const InstructionGroups& instructions,
                                                      bool staticInstructions,
                                                      std::optional<Difficulty> difficulty) {
    const auto& tuning = app().config.game.machine;
    const int pumpCount = tuned(tuning.pump.count, difficulty, 4);
    const int valveTurns = tuned(tuning.valve.turns, difficulty, 3);
    const bool shuffledLayout = tuned(tuning.code.shuffled, difficulty, false);
    // Declared outside the loops so that the lever keeps alternating from one wave and group to
    // the next.
    std::optional<bool> leverUp;
    std::vector<InstructionWave> waves;
    for (auto groupWaves : instructions) {
        // Waves are shuffled within their group only; the groups keep their order.
        if (!staticInstructions) shuffle(groupWaves);
        for (auto controls : groupWaves) {
            if (!staticInstructions) controls = alternate(controls);
            InstructionWave wave;
            for (const ControlType type : controls) {
                InstructionRecord r{.type = type};
                switch (type) {
                    case ControlType::Lever:
                        // The first lever of the level is random and each later one asks for the
                        // opposite position, so an instruction never asks for the position the
                        // previous one left.
                        leverUp = leverUp ? !*leverUp : chance(0.5);
                        r.up = *leverUp;
                        break;
                    case ControlType::Pump:
                        r.count = pumpCount;
                        break;
                    case ControlType::Valve:
                        r.turns = valveTurns;
                        r.clockwise = chance(0.5);
                        break;
                    case ControlType::Code:
                        r.layout = tuning.code.layout.empty() ? kSymbols : tuning.code.layout;
                        if (shuffledLayout) shuffle(r.layout);
                        r.code = kSymbols;
                        shuffle(r.code);
                        break;
                    case ControlType::Radio:
                        r.target = static_cast<int>(effects::randomInt(2, kStations - 1));
                        r.showTarget = true;
                        // The cursor starts at the far end from the target: target 4 starts at 8
                        // and target 5 at 2. With targets from 2 to 8 it is always at least three
                        // stations away, so the radio is never solved from the start.
                        r.cursor = r.target < 4.5 ? kStations - 1 : 2;
                        break;
                    case ControlType::BigButton:
                        break;
                }
                wave.push_back(r);
            }
            wave.push_back({.type = ControlType::BigButton});
            waves.push_back(std::move(wave));
        }
    }
    return waves;
}

void MachineLevel::startLevel() {
    // A second start would send the current wave again and reset its instructions.
    if (levelStarted) return;
    ArcadeLevel::startLevel();
    if (!waves.empty()) sendWave(currentWave);
}

void MachineLevel::sendWave(int n) {
    if (n < 1 || n > static_cast<int>(waves.size())) return;
    currentWave = n;
    auto& utils = tessomar::ctx().utils;
    utils.print("[Machine] Send wave #" + std::to_string(n));
    const InstructionWave& wave = waves[static_cast<std::size_t>(n - 1)];
    for (const auto& record : wave) {
        utils.print("[Machine] Instruction " + std::string(platform::nameOf(record.type)));
        for (const auto& [field, value] : record.fieldTexts())
            utils.print("[Machine] " + field + "=" + value);
    }
    machine->setInstructions({.instructions = wave, .last = n == static_cast<int>(waves.size())});
    const auto index = static_cast<std::size_t>(n - 1);
    // A wave without an animal table still has its instructions but no minions: spawning stays
    // off, as onWaveFinished left it.
    if (index >= animalsDefinition.size()) return;
    spawner->setAnimalsDefinition(
        AnimalsDefinition::fromJson(animalsDefinition[index].table, "level " + name()));
    spawning = true;
    spawnTime = 0;
    if (index < startAnimalsDefinition.size())
        sendStartAnimals(startAnimalsDefinition[index], true);
}

void MachineLevel::onWaveFinished() {
    spawning = false;  // no minions while it lets off steam
}

void MachineLevel::onPanicFinished() {
    // With three waves, the ends of waves 1 and 2 send the next one and the end of wave 3
    // explodes.
    if (currentWave < static_cast<int>(waves.size())) return sendWave(currentWave + 1);
    explode();
}

void MachineLevel::explode() {
    // Comes first, so that the player's win is settled before the rest is shut down.
    vulnerable = false;
    spawning = false;
    machine->overheat();
    // The detector exists only while the level runs, hence the test.
    if (gestureDetector && gestureDetector->alive()) gestureDetector->pause();
    spawner->flush();
    spawner->hideAnimals();
    if (arcadeScorer_) arcadeScorer_->stop();
    MusicPlayer::stop();
    // The callback holds the level weakly and tests levelStarted, since the level may be stopped
    // or gone by the time the explosion ends.
    MachineExplosion::create({.onExplosionEnd = [weak = weakSelf<MachineLevel>()] {
        if (auto level = weak.lock(); level && level->levelStarted)
            level->stopLevel(LevelStatus::Finish);
    }});
}

void MachineLevel::updateLevel(const Frame& frame) {
    if (frame.paused) return;
    if (machine && machine->alive()) machine->enterFrame(frame);
    // The machine's frame can end the level, for example when its countdown costs the last health,
    // so the state is tested again before spawning.
    if (!alive() || !levelStarted) return;
    spawnTick(frame);
}

void MachineLevel::spawnTick(const Frame& frame) {
    if (!spawning) return;
    spawnTime += frame.dt;
    if (spawnTime <= kSpawnTick) return;
    // Subtracting keeps the remainder: a sum of 0.112 leaves 0.012 for the next tick. At most one
    // tick is handled a frame, and a longer frame's surplus is worked off in the following ones.
    spawnTime -= kSpawnTick;
    // With nothing hittable on the stage the chance is skipped and an animal comes at this tick.
    // Otherwise spawn speed 1 and ratio 1 give 0.1 a tick, about one animal a second.
    if (spawner->hittableAnimalCount > 0 && !app().config.debug.maxSpawnRate &&
        !chance(kSpawnChance * spawnSpeed * modifiers.boss.animalRatio))
        return;
    Spawner::AnimalRequest request;
    request.speed = animalSpeed;
    request.autoAdd = true;
    spawner->createRandomAnimal(request);
}

}  // namespace pb
