/*
 * Drives a run as a chain of steps joined by bus events, timers and fader callbacks. build sets up
 * the player, modifiers and listeners, then loadLevel swaps the definition and leads through the
 * walk, or straight on, to playLevel. The level's score and stop events lead through banner, table
 * and badges to loadNextLevel, which loops back or ends in the credits. A death branches off to
 * showGameOver, and a continue returns from there to the walk of the same level. The steps share
 * definition_, levelId and the totals, while playerAlive and ending_ filter out events that come
 * too late.
 */
#include "game/modes/ArcadeMode.h"

#include "game/modes/ArcadeLevelOrder.h"
#include "game/modes/ArcadeRunBox.h"

#include <algorithm>
#include <numeric>

#include <nlohmann/json.hpp>

#include "App.h"
#include "ShellEvents.h"
#include "config/BadgeKeys.h"
#include "config/Badges.h"
#include "config/Debug.h"
#include "config/Game.h"
#include "config/Levels.h"
#include "config/Particles.h"
#include "config/SaveData.h"
#include "config/SavedNumber.h"
#include "config/Sounds.h"
#include "game/BadgeModifiers.h"
#include "game/Environment.h"
#include "game/GameEvents.h"
#include "game/GameOverTransition.h"
#include "game/LevelTransition.h"
#include "game/MusicPlayer.h"
#include "game/Player.h"
#include "game/animals/AnimalKinds.h"
#include "game/levels/LevelTypes.h"
#include "game/scorers/ArcadeScoreTable.h"
#include "game/scorers/ArcadeScorer.h"
#include "game/stats/GameStats.h"
#include "hud/Fader.h"
#include "hud/GameOverAnimation.h"
#include "hud/Hud.h"
#include "hud/StageClear.h"
#include "platform/KeyValueStore.h"
#include "platform/Particles.h"
#include "scenes/SceneSwitcher.h"
#include "sfx/Narrator.h"
#include "tessomar/Context.h"
#include "tessomar/Lang.h"
#include "tessomar/Sound.h"
#include "tessomar/Sprite.h"
#include "tnt/Tnt.h"

namespace pb {

namespace {

// The sheets of the bosses and the team, which any level may have loaded.
const std::vector<std::string> kRunSheets = {"team", "boss", "boss2"};

// The kinds a definition's animal lists name, through their presets.
std::vector<std::string> kindsOf(const LevelFields& fields, Difficulty difficulty) {
    // Duplicates stay in the list, as playLevel only asks of each entry whether its kind is
    // registered.
    std::vector<std::string> kinds;
    const auto& presets = app().config.game.animals.presets;
    const auto add = [&](const std::string& preset) {
        const auto it = presets.find(preset);
        // A name without a preset is taken as the kind itself, so a list may name either.
        kinds.push_back(it == presets.end() ? preset : it->second.type);
    };
    if (const auto* animals = fields.animals.find(difficulty))
        for (const auto& [preset, entry] : animals->table.items()) add(preset);
    if (const auto* start = fields.start.find(difficulty))
        for (const auto& [preset, count] : *start) add(preset);
    if (const auto* boss = fields.boss.find(difficulty)) {
        // Bosses are listed by kind already and skip the preset lookup that the waves' animals go
        // through.
        for (const auto& [kind, count] : boss->bosses) kinds.push_back(kind);
        for (const auto& wave : boss->waves) {
            // A wave's table is either one object keyed by preset or an array of such objects;
            // both shapes end in the same lookup.
            const auto& animals = wave.animals.table;
            if (animals.is_object())
                for (const auto& [preset, entry] : animals.items()) add(preset);
            else
                for (const auto& table : animals)
                    for (const auto& [preset, entry] : table.items()) add(preset);
        }
    }
    return kinds;
}

// A level's lists of what to unload once the next one loads, or the run ends.
void unloadResources(const LevelDefinition& level) {
    tessomar::Sprite::unloadSheets(level.unload.spritesheets);
    tessomar::Sound::unloadSounds(level.unload.sounds);
}

}  // namespace

// --- Creating a run -----------------------------------------------------------------

std::shared_ptr<GameMode> ArcadeMode::create(const GameOptions& options) {
    auto self = make<ArcadeMode>();
    self->build(options);
    return self;
}

const LevelList& ArcadeMode::levelList() const {
    // Both the level count and the definitions come from this list in a test run, so testAnimals
    // has to be set before the first call.
    const auto& modes = app().config.modes;
    return testAnimals ? modes.test : modes.arcade;
}

void ArcadeMode::build(const GameOptions& options) {
    auto& fw = tessomar::ctx();
    auto& game = app();
    testAnimals = options.mode == GameModeId::Test;
    difficulty = options.difficulty;
    // The test run plays hard whatever it is given.
    if (difficulty == Difficulty::Challenge || testAnimals) difficulty = Difficulty::Hard;
    int first = options.level.value_or(1);
    own(fader_, Fader::create({.faded = true}));

    const int listSize = game.config.modes.arcade.size();
    // The player has to exist before restore, which writes the saved health into it.
    own(player_, Player::create({.mode = GameModeId::Arcade}));
    maxContinues = game.config.game.player.continues;
    if (options.restoreSave) {
        // restore has already asked for another scene, so the rest of the run is not built.
        if (!restore(listSize)) return;
        first = levelId;
    }
    // Computed after restore, because the saved run may have replaced the difficulty on which the
    // arcade count depends.
    maxLevels =
        testAnimals ? levelList().size() : ArcadeLevelOrder::maxLevelsOf(difficulty, listSize);
    if (maxLevels < 1) {
        endRun("[Arcade] No levels in the list: back to the title");
        return;
    }
    startGameStats(first);
    // A run saved from the game-over window stored no statistics (see saveGame), so it keeps the
    // fresh record made above.
    if (options.restoreSave && !restoredFromGameOver_) gameStats_->restore();
    ArcadeRunBox::logRecords(difficulty);

    // Read only after restore, which equips the saved run's badges again; read earlier, the
    // modifiers would come from whatever was equipped before.
    modifiers = BadgeModifiers::fromSave(difficulty);
    if (modifiers.narrator.mute) Narrator::mute();
    maxContinues += modifiers.continues.extra;
    tessomar::Sound::loadSounds(modifiers.sounds);
    tessomar::Sprite::loadSheets(modifiers.sheets);

    own(hud_,
        Hud::create(
            {.player = player_, .mode = GameModeId::Arcade, .hearts = true, .comboTube = true}));
    fw.bus.send(StartGame{.mode = GameModeId::Arcade, .restoreSave = options.restoreSave});

    const bool oob = modifiers.transitions.oob, warp = modifiers.transitions.warp;
    // The badges can move the start away from the saved level: a run saved at level 6 with oob
    // starts at 4.
    const int start = ArcadeLevelOrder::firstLevel(first, maxLevels, oob, warp);
    if (options.restoreSave && start != first) {
        // The run replays from `start`: the saved scores of those levels go.
        std::erase_if(scores, [&](const auto& entry) { return entry.first >= start; });
        // Summed again from what is left: in that example levels 1 to 3 keep their scores, and 4
        // and 5 are earned anew. The 0L makes the running sum a long.
        totalScore = std::accumulate(scores.begin(), scores.end(), 0L,
                                     [](long sum, const auto& e) { return sum + e.second; });
    }

    auto& bus = fw.bus;
    // Deaf before the teardown: the level it destroys still reports its stop.
    ownFirst(bus.on<LevelTransitionEnded>(callback(&ArcadeMode::levelTransitionEnded)));
    ownFirst(bus.on<LevelScore>(callback(&ArcadeMode::levelScore)));
    ownFirst(bus.on<LevelStopped>(callback(&ArcadeMode::levelStopped)));
    ownFirst(bus.on<PlayerDied>(callback(&ArcadeMode::playerDied)));
    ownFirst(bus.on<GameContinue>(callback(&ArcadeMode::gameContinue)));
    ownFirst(bus.on<SaveGame>(callback(&ArcadeMode::saveGame)));
    // Comes last, when the modifiers, the HUD and the listeners are in place for the level to use.
    loadLevel(start);
}

bool ArcadeMode::restore(int levelCount) {
    const auto saved = ArcadeRunBox::takeSavedRun(levelCount);
    if (!saved) {
        // The empty reason only marks the run as ending; the scene is chosen on the next line
        // instead of the title.
        endRun("");
        SceneSwitcher::gotoScene(ArcadeOptions{});
        return false;
    }
    difficulty = saved->difficulty;
    levelId = saved->level;
    continuesUsed = saved->continues;
    scores = saved->scores;
    totalScore = saved->totalScore;
    // build looks at this to decide whether saved statistics are to be read.
    restoredFromGameOver_ = saved->gameOver;
    player_->health = saved->health;
    // Sent once the fields and the health hold the saved values, so a listener that reads them
    // finds the resumed run.
    tessomar::ctx().bus.send(RestoreSave{});
    return true;
}

void ArcadeMode::startGameStats(int firstLevel) {
    const auto badgesRecord = SaveData(app().data()).badges();
    // A continue's record is made once the last one went.
    own(gameStats_, [&] {
        return GameStats::create({.difficulty = difficulty,
                                  .firstLevel = firstLevel,
                                  .badges = badgesRecord ? BadgeModifiers::equipped(*badgesRecord)
                                                         : std::vector<std::string>{}});
    });
}

// --- Levels ---------------------------------------------------------------------------

void ArcadeMode::loadLevel(int id) {
    auto& fw = tessomar::ctx();
    // The level goes before its sheets and sounds are unloaded below, as it may still be drawing
    // or playing them.
    level_.clear();
    // Empty on the first load of a run, when there is nothing to unload.
    if (definition_) {
        fw.utils.print("[Level] Unload resources");
        unloadResources(*definition_);
        fw.utils.print("[Level] End of unload");
    }
    levelId = id;
    definition_ = levelList().level(id);
    if (!definition_) {
        endRun("[Arcade] No level " + std::to_string(id) + " in the list: back to the title");
        return;
    }
    // A different stage needs a dark screen: the old environment is removed only once the fade has
    // ended, and loading goes on from that callback. Until then definition_ and levelId already
    // name the new level.
    if (environment_ && environment_->id != definition_->environment) {
        fader_->fadeOut({.fadeEnd = callback<ArcadeMode>([](ArcadeMode& m) {
                             m.clearParticles();
                             m.environment_.clear();
                             m.doLoadLevel(true);
                         })});
        return;
    }
    // Reached with the same stage, whose environment is kept and gets no walk, or with no
    // environment yet, as at the start of a run, which counts as a new stage.
    doLoadLevel(!environment_);
}

void ArcadeMode::doLoadLevel(bool newStage) {
    auto& fw = tessomar::ctx();
    // Penalties count the deaths within one level. A continue goes back through playTransition
    // without passing here, so they survive the retry and are cleared only when a level is loaded.
    penalties = 0;
    fw.utils.print("[Level] Preload resources");
    tessomar::Sprite::loadSheets(definition_->preload.spritesheets);
    tessomar::Sound::loadSounds(definition_->preload.sounds);
    fw.utils.print("[Level] End of preload");
    // Music is listed by difficulty. With no entry, or with the track already loaded, currentMusic
    // stays as it is and nothing is reloaded.
    const auto* music = definition_->music.find(difficulty);
    if (music && *music != currentMusic) {
        // Unloading is idempotent: the old definition's list may have named it already.
        if (currentMusic) tessomar::Sound::unloadSound(*currentMusic);
        tessomar::Sound::loadSound(*music);
        currentMusic = *music;
    }
    // The next step runs from a timer, after this call has returned. newStage is copied into the
    // callback, since the parameter is gone by then.
    own(tnt::newTimer(1, callback<ArcadeMode>([newStage](ArcadeMode& m, const tnt::TimerEvent&) {
                          if (m.definition_->transition && newStage)
                              m.playTransition(false);
                          else
                              m.playLevel();
                      })));
}

void ArcadeMode::playTransition(bool muteMusic) {
    // A perfect last level outranks low health: perfect with 3 health gives "success", otherwise 5
    // or less gives "fail" and 6 stays "neutral".
    std::string face = "neutral";
    if (perfect)
        face = "success";
    else if (player_->health <= 5)
        face = "fail";
    const auto& t = modifiers.transitions;
    // The old walk stops its music before the new one starts its own.
    own(transition_, [&] {
        // The walk's second animal follows the parity of the level: present at level 4, absent at
        // 5. The porcupine modifier is tested before its flag is read, so a run without one passes
        // false.
        return LevelTransition::create(
            {.id = *definition_->transition,
             .dovuFace = face,
             .glitch = modifiers.glitchActive(),
             .oob = t.oob,
             .warp = t.warp,
             .noAnimals = t.noAnimals,
             .secondAnimal = levelId % 2 == 0,
             .killable = {.porcupines = modifiers.kind("porcupine") &&
                                        modifiers.kind("porcupine")->flag("canDie", false)},
             .muteMusic = muteMusic});
    });
    fader_->fadeIn();
}

void ArcadeMode::levelTransitionEnded(const LevelTransitionEnded&) {
    // The walk stays up until the screen is dark; playLevel then removes it and fades back in.
    fader_->fadeOut({.fadeEnd = callback<ArcadeMode>([](ArcadeMode& m) {
                         m.clearParticles();
                         m.playLevel();
                     })});
}

void ArcadeMode::playLevel() {
    transition_.clear();
    // Consecutive levels on one stage share the environment, so it is made only when loadLevel has
    // cleared it or none existed.
    if (!environment_) own(environment_, Environment::create({.id = definition_->environment}));
    const auto& types = LevelTypes::game();
    const std::string type(levelTypeName(definition_->type));
    // Checked before creation, so a level type nobody registered ends the run with a message
    // instead of reaching create.
    if (!types.has(type)) {
        endRun("[Arcade] Level " + std::to_string(levelId) + " (" + definition_->name +
               "): the level type " + type + " has no class yet: back to the title");
        return;
    }
    // Every kind the level can bring in is checked up front; otherwise a missing one would only
    // show when its wave arrives in the middle of play.
    for (const auto& kind : kindsOf(*definition_, difficulty)) {
        if (AnimalKinds::game().has(kind)) continue;
        endRun("[Arcade] Level " + std::to_string(levelId) + " (" + definition_->name +
               "): the animal kind " + kind + " has no class yet: back to the title");
        return;
    }
    // The level gets the penalties gathered so far, so a retry after a continue starts with those
    // of the earlier attempts.
    own(level_, types.create(type, {.id = levelId,
                                    .lastLevel = levelId == maxLevels,
                                    .difficulty = difficulty,
                                    .penalties = penalties,
                                    .level = {.player = player_,
                                              .definition = definition_->record,
                                              .fields = definition_,
                                              .modifiers = modifiers,
                                              .environment = environment_}}));
    fader_->fadeIn();
}

void ArcadeMode::levelStopped(const LevelStopped& event) {
    // A death also stops the level, through playerDied, and must not bring up the stage-cleared
    // banner. The same holds for stops reported while the run is ending.
    if (!playerAlive || ending_) return;
    // The cast gives null for a scorer of another type or for none, and showResults then passes
    // over the table. The callback below holds the pointer, keeping the scorer alive until the
    // banner ends.
    auto scorer = std::dynamic_pointer_cast<ArcadeScorer>(event.scorer);
    own(stageClear_, StageClear::create({.text = tessomar::translate("stageCleared", levelId),
                                         .levelType = definition_->type,
                                         .onStageClearEnd = callback<ArcadeMode>(
                                             [scorer](ArcadeMode& m) { m.showResults(scorer); })}));
}

void ArcadeMode::showResults(const std::shared_ptr<ArcadeScorer>& scorer) {
    if (!definition_->scoringWindow || !scorer) {
        // The banner is taken out of its slot and handed over to fade, while the next level is
        // loaded straight away.
        StageClear::fadeOut(stageClear_.release());
        loadNextLevel();
        return;
    }
    // Saving is offered only before the last level, because saveGame may store levelId + 1. The
    // banner stays behind the table until onHide, and the run moves on only at onWindowOut.
    own(scoreTable_, scorer->createScoreTable({.canSave = levelId < maxLevels,
                                               .totalScore = totalScore,
                                               .onHide = callback<ArcadeMode>([](ArcadeMode& m) {
                                                   if (m.stageClear_)
                                                       StageClear::fadeOut(m.stageClear_.release());
                                               }),
                                               .onWindowOut = callback<ArcadeMode>(
                                                   [](ArcadeMode& m) { m.resultsOut(); })}));
}

void ArcadeMode::resultsOut() {
    scoreTable_.clear();
    // The run waits for the new badges here; afterBadges is passed along as the step that follows
    // them.
    saveBadgesThen(callback<ArcadeMode>([](ArcadeMode& m) { m.afterBadges(); }));
}

void ArcadeMode::afterBadges() {
    // Leaving a bear level on any difficulty but easy first shows the zoom on the cavern, and the
    // next level is loaded from its callback.
    if (definition_->type == LevelType::Bear && difficulty != Difficulty::Easy && environment_) {
        environment_->zoomOnCavern(callback<ArcadeMode>([](ArcadeMode& m) { m.loadNextLevel(); }));
        return;
    }
    loadNextLevel();
}

void ArcadeMode::levelScore(const LevelScore& event) {
    // Keyed by level and assigned, so a level finished again replaces its entry.
    scores[levelId] = event.total;
    totalScore = saturatingAdd(totalScore, event.total);
    // Kept past the end of the level, because the next walk picks its face by it.
    perfect = event.perfect;
    // A test level's id is not an arcade level's: its score is nobody's best.
    if (app().config.debug.activated || testAnimals) return;
    ArcadeRunBox::storeLevelBest(difficulty, levelId, event.total);
}

void ArcadeMode::loadNextLevel() {
    // levelId still names the finished level here; loadLevel is what moves it on. An empty result
    // means the last level is done.
    if (auto next = ArcadeLevelOrder::nextLevel(levelId, maxLevels, modifiers.transitions.oob)) {
        loadLevel(*next);
        return;
    }
    gotoCredits();
}

void ArcadeMode::gotoCredits() {
    // Set before the fade starts, so a death or a level stop arriving during it is ignored.
    ending_ = true;
    // Collected now and copied into the callback, because sendGameStats empties the slot.
    const auto stats = sendGameStats(player_->health > 0);
    fader_->fadeOut({.fadeEnd = callback<ArcadeMode>([stats](ArcadeMode& m) {
                         if (m.definition_) unloadResources(*m.definition_);
                         CreditsOptions credits{.score = m.totalScore,
                                                .level = m.levelId,
                                                .difficulty = m.difficulty,
                                                .continues = m.continuesUsed,
                                                .glitch = m.modifiers.glitchActive(),
                                                .noAnimals = m.modifiers.transitions.noAnimals};
                         credits.stats = stats;
                         credits.scores = m.scores;
                         SceneSwitcher::gotoScene(credits);
                     })});
}

nlohmann::json ArcadeMode::sendGameStats(bool victory) {
    // Without a live record, as when it was already sent, callers still get an empty object rather
    // than a JSON null.
    if (!gameStats_ || !gameStats_->alive()) return nlohmann::json::object();
    // Copied before the record is sent and cleared; the copy feeds both the bus event and the
    // caller.
    auto stats = gameStats_->attributes;
    gameStats_->send({.levelId = levelId, .score = totalScore, .victory = victory});
    gameStats_.clear();
    tessomar::ctx().bus.send(ArcadeStats{.stats = stats});
    return stats;
}

void ArcadeMode::clearParticles() {
    tessomar::ctx().platform.particles().clear();
    tessomar::ctx().bus.send(PurgeRogueElements{});
}

nlohmann::json ArcadeMode::scoresJson() const {
    // Begins as an object so that a run without scores yields {} and not null.
    nlohmann::json out = nlohmann::json::object();
    // JSON keys are strings, so level 4 with 1200 points becomes "4": 1200.
    for (const auto& [id, total] : scores) out[std::to_string(id)] = total;
    return out;
}

// --- Death, continues and saving ---------------------------------------------------------

void ArcadeMode::playerDied(const PlayerDied&) {
    // Only the first death counts until gameContinue sets playerAlive again, so a second event
    // cannot add a penalty or start another animation.
    if (!playerAlive || ending_) return;
    playerAlive = false;
    // The free death is used up once per run: with it, two deaths in a level leave one penalty,
    // without it two.
    if (modifiers.continues.firstNoPenalty)
        modifiers.continues.firstNoPenalty = false;
    else
        ++penalties;
    tessomar::ctx().bus.send(GameOver{});
    // The animation leads to a fade, and the fade to showGameOver; the level stays in its slot
    // until then.
    own(gameOverAnimation_,
        GameOverAnimation::create({.onAnimationEnd = callback<ArcadeMode>([](ArcadeMode& m) {
                                       m.fader_->fadeOut(
                                           {.fadeEnd = m.callback<ArcadeMode>(
                                                [](ArcadeMode& mode) { mode.showGameOver(); })});
                                   })}));
    // playerAlive is already false here, so the stop this causes is dropped by levelStopped.
    if (level_ && level_->alive()) level_->stopLevel(LevelStatus::GameOver);
}

// Behind the fader: the level goes and the game-over walk comes with its window.
void ArcadeMode::showGameOver() {
    clearParticles();
    gameOverAnimation_.clear();
    // Sent while levelId and totalScore describe the lost attempt; the returned copy goes into the
    // game-over walk.
    const auto stats = sendGameStats(false);
    // Only the level object goes. Its definition, sheets and sounds remain, as a continue plays
    // the same level again without loading it.
    level_.clear();
    if (environment_) environment_->flushAnimals();
    // The window is told the continues left: with a maximum of 3 and 1 used it gets 2. A level
    // without a walk of its own takes the default layout.
    own(transition_, GameOverTransition::create({.id = definition_->transition.value_or(
                                                     GameOverTransition::kDefaultLayout),
                                                 .score = static_cast<double>(totalScore),
                                                 .level = levelId,
                                                 .difficulty = difficulty,
                                                 .stats = stats,
                                                 .scores = scoresJson(),
                                                 .secondAnimal = levelId % 2 == 0,
                                                 .continues = maxContinues - continuesUsed,
                                                 .glitch = modifiers.glitchActive()}));
    fader_->fadeIn();
}

void ArcadeMode::gameContinue(const GameContinue&) {
    playerAlive = true;
    ++continuesUsed;
    // The previous record was sent and cleared at the game over, so the continued part gets its
    // own, beginning at the current level.
    startGameStats(levelId);
    player_->addHP(app().config.game.player.maxHealth);
    // The game-over walk is replaced behind the fade by the level's normal one with its music
    // muted; when that ends, playLevel builds the level anew.
    fader_->fadeOut({.fadeEnd = callback<ArcadeMode>([](ArcadeMode& m) {
                         m.transition_.clear();
                         m.playTransition(true);
                     })});
}

void ArcadeMode::saveGame(const SaveGame& event) {
    // The record resumes the arcade list: a test run is not saved.
    if (testAnimals) {
        tessomar::ctx().utils.print("[Arcade] A test run is not saved");
        return;
    }
    SavedRun run;
    run.difficulty = difficulty;
    // Saving after a cleared level 5 stores 6, while currentLevel stores 5 to be played again.
    run.level = event.currentLevel ? levelId : levelId + 1;
    // With useContinue the record is written as if the continue had been taken: full health, one
    // more continue used, and gameOver set so that resuming starts new statistics.
    run.health = event.useContinue ? app().config.game.player.maxHealth : player_->health;
    run.continues = event.useContinue ? continuesUsed + 1 : continuesUsed;
    run.scores = scores;
    run.totalScore = totalScore;
    run.gameOver = event.useContinue;
    run.badges = ArcadeRunBox::equippedBadges();
    // The statistics are stored by this callback, within the same save as the run. It captures by
    // reference, which holds because saveRun calls it before returning.
    ArcadeRunBox::saveRun(run, [&] {
        if (!event.useContinue && gameStats_ && gameStats_->alive()) gameStats_->save();
    });
}

// --- Frames, the back key and the end ------------------------------------------------------

void ArcadeMode::enterFrame(const Frame& frame) {
    // The HUD runs during a pause too, while the environment stands still; the walk, the level and
    // the table receive the frame whether paused or not.
    if (hud_ && hud_->alive()) hud_->enterFrame(frame);
    if (!frame.paused && environment_ && environment_->alive()) environment_->enterFrame(frame);
    if (transition_ && transition_->alive()) transition_->enterFrame(frame);
    if (level_ && level_->alive()) level_->enterFrame(frame);
    if (scoreTable_ && scoreTable_->alive()) scoreTable_->enterFrame(frame);
}

bool ArcadeMode::back() {
    // The walk is asked before the level; false means nothing on screen took the key.
    if (transition_ && transition_->alive()) return transition_->back();
    if (level_ && level_->alive()) return level_->back();
    return false;
}

void ArcadeMode::endRun(const std::string& why) {
    ending_ = true;
    if (!why.empty()) tessomar::ctx().utils.print(why);
    // With no reason given, the caller switches the scene itself, as restore does.
    if (why.empty()) return;
    SceneSwitcher::gotoScene(TitleOptions{.showSecondButtons = true});
}

void ArcadeMode::onDestroy() {
    // Undoes the mute a modifier may have set in build, which would otherwise outlast the run.
    Narrator::unmute();
    gameStats_.clear();
    scoreTable_.clear();
    transition_.clear();
    level_.clear();
    environment_.clear();
    if (definition_) unloadResources(*definition_);
    if (currentMusic) {
        // The music is stopped before its sound is unloaded, so nothing plays from a sound that is
        // gone.
        MusicPlayer::stop(0);
        tessomar::Sound::unloadSound(*currentMusic);
    }
    stageClear_.clear();
    gameOverAnimation_.clear();
    hud_.clear();
    player_.clear();
    fader_.clear();
    tessomar::Sprite::unloadSheets(kRunSheets);
    GameMode::onDestroy();
}

}  // namespace pb
