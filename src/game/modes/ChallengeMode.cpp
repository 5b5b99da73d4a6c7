/*
 * Runs one challenge, from its definition to the return to the challenge grid. build makes the
 * player, hud and stage and starts a timer whose callback makes the level; from then on bus events
 * drive the run. A stop with health left leads through the banner and the result table to badge
 * saving and the grid, while a death leads through the game-over animation to the grid. The parts
 * live in slots, and the handlers read how far the run has got from which slots are filled. An
 * unknown id or a kind without a class ends the run early through leave.
 */
#include "game/modes/ChallengeMode.h"

#include <nlohmann/json.hpp>

#include "App.h"
#include "config/Challenges.h"
#include "config/Config.h"
#include "game/Environment.h"
#include "game/GameEvents.h"
#include "game/Player.h"
#include "game/levels/ChallengeKinds.h"
#include "game/levels/Level.h"
#include "game/scorers/ChallengeScoreTable.h"
#include "hud/GameOverAnimation.h"
#include "hud/Hud.h"
#include "hud/StageClear.h"
#include "hud/UiEvents.h"
#include "scenes/SceneSwitcher.h"
#include "sfx/TimePenalty.h"
#include "tessomar/Context.h"
#include "tessomar/Lang.h"
#include "tessomar/Sound.h"
#include "tessomar/Sprite.h"
#include "tnt/Tnt.h"

namespace pb {

namespace {

void gotoChallenges() {
    SceneSwitcher::gotoScene(ChallengesOptions{});
}

}  // namespace

std::shared_ptr<GameMode> ChallengeMode::create(const GameOptions& options) {
    return create(Options{.id = options.id});
}

std::shared_ptr<ChallengeMode> ChallengeMode::create(const Options& options) {
    auto self = make<ChallengeMode>();
    self->build(options);
    return self;
}

void ChallengeMode::build(const Options& options) {
    auto& fw = tessomar::ctx();
    id = options.id;
    // Both are kept as plain pointers and used long after build returns, so a caller who brings
    // its own must keep them alive as long as the mode.
    challenges_ = options.challenges ? options.challenges : &app().config.challenges;
    kinds_ = options.kinds ? options.kinds : &ChallengeKinds::game();
    fw.utils.print("[Challenge] Start challenge " + id);
    definition_ = challenges_->find(id);
    // An unknown id ends build before the player, the timer and the listeners exist. definition_
    // stays null and the slots stay empty, which is why enterFrame, back and onDestroy test them.
    if (!definition_) {
        leave("[Challenge] No challenge " + id + ": back to the challenges");
        return;
    }
    own(player_, Player::create({.mode = GameModeId::Challenges}));
    isScoreChallenge = definition_->score;
    // The clock and the score exclude each other: a score challenge shows the score, another one
    // the time. The count depends on the traits of the kind.
    own(hud_, Hud::create({.player = player_,
                           .mode = GameModeId::Challenges,
                           .hearts = true,
                           .time = !isScoreChallenge,
                           .score = isScoreChallenge,
                           .count = kinds_->traits(challengeTypeName(definition_->type)).count}));
    own(environment_, Environment::create({.id = definition_->environment}));
    tessomar::Sprite::loadSheets(definition_->preload.sheets);
    tessomar::Sound::loadSounds(definition_->preload.sounds);
    if (definition_->music) tessomar::Sound::loadSound(*definition_->music);
    // By the time the timer fires, the listeners below are in place, so a hurt or a stop from the
    // level's first moments is heard.
    own(tnt::newTimer(1, callback<ChallengeMode>(
                             [](ChallengeMode& m, const tnt::TimerEvent&) { m.createLevel(); })));

    auto& bus = fw.bus;
    // Deaf before the teardown: the level it destroys still reports its stop.
    ownFirst(bus.on<LevelStopped>(callback(&ChallengeMode::levelStopped)));
    ownFirst(bus.on<PlayerHurt>(callback(&ChallengeMode::playerHurt)));
    ownFirst(bus.on<PlayerDied>(callback(&ChallengeMode::playerDied)));
}

void ChallengeMode::createLevel() {
    if (leaving_) return;
    const std::string type(challengeTypeName(definition_->type));
    // A kind without a class goes back to the grid before create is asked for it. level_ stays
    // empty, and the frame, back and hurt handlers pass over it.
    if (!kinds_->has(type)) {
        leave("[Challenge] " + id + ": the challenge kind " + type +
              " has no class yet: back to the challenges");
        return;
    }
    own(level_,
        kinds_->create(
            type,
            {.id = id, .player = player_, .environment = environment_, .definition = definition_}));
    if (!level_)
        leave("[Challenge] " + id + ": the challenge could not start: back to the challenges");
}

void ChallengeMode::leave(const std::string& why) {
    leaving_ = true;
    tessomar::ctx().utils.print(why);
    gotoChallenges();
}

// --- the clock, the win and the death -----------------------------------------------

void ChallengeMode::playerHurt(const PlayerHurt&) {
    // A score challenge has no clock to charge, and a level that is gone has none left. Otherwise
    // 31.5 on the clock becomes 33.5, and SetTime carries that new sum, not the 2 added.
    if (isScoreChallenge || !level_ || !level_->alive()) return;
    level_->time += kTimePenalty;
    TimePenalty::create({.time = kTimePenalty});
    tessomar::ctx().bus.send(SetTime{.time = level_->time});
}

void ChallengeMode::levelStopped(const LevelStopped&) {
    // A stop at zero health belongs to playerDied and must not raise the banner. A repeated stop
    // finds the banner or the table in its slot and returns.
    if (!player_ || player_->health <= 0 || stageClear_ || scoreTable_) return;
    own(stageClear_, StageClear::create({.text = tessomar::translate("cleared"),
                                         .levelType = LevelType::Arcade,
                                         .delay = 1.5,
                                         .onStageClearEnd = callback<ChallengeMode>(
                                             [](ChallengeMode& m) { m.showResults(); })}));
}

void ChallengeMode::showResults() {
    // level_ still holds the stopped level, so its final numbers can be read here; with no level
    // both are 0.
    const long score = level_ ? level_->score : 0;
    const double time = level_ ? level_->time : 0;
    own(scoreTable_,
        ChallengeScoreTable::create(
            {.id = id,
             .score = isScoreChallenge ? std::optional<double>(static_cast<double>(score))
                                       : std::nullopt,
             .time = time,
             .onHide = callback<ChallengeMode>([](ChallengeMode& m) {
                 // release empties the slot and hands the banner to fadeOut, so onDestroy no
                 // longer clears it.
                 if (m.stageClear_) StageClear::fadeOut(m.stageClear_.release());
             }),
             .onWindowOut = callback<ChallengeMode>([](ChallengeMode& m) { m.resultsOut(); }),
             .challenges = challenges_}));
}

void ChallengeMode::resultsOut() {
    saveBadgesThen(gotoChallenges);
    scoreTable_.clear();
}

void ChallengeMode::playerDied(const PlayerDied&) {
    if (gameOverAnimation_) return;
    auto& bus = tessomar::ctx().bus;
    bus.send(GameOver{});
    bus.send(tessomar::LogEvent{.id = "challengeFailed", .parameters = {{"id", id}}});
    // The spent animation stays in its slot: the run dies once.
    own(gameOverAnimation_,
        GameOverAnimation::create({.onAnimationEnd = callback<ChallengeMode>([](ChallengeMode& m) {
                                       if (m.gameOverAnimation_->alive())
                                           m.gameOverAnimation_->destroy();
                                       gotoChallenges();
                                   })}));
    // The animation's slot is filled before this stop, so a second PlayerDied raised meanwhile
    // returns at the top.
    if (level_ && level_->alive()) level_->stopLevel(LevelStatus::GameOver);
}

// --- frames, the back key and the end ----------------------------------------------------

void ChallengeMode::enterFrame(const Frame& frame) {
    // The hud and the level get paused frames too and read the state from the frame; the stage is
    // the one part held still here.
    if (hud_ && hud_->alive()) hud_->enterFrame(frame);
    if (!frame.paused && environment_ && environment_->alive()) environment_->enterFrame(frame);
    if (level_ && level_->alive()) level_->enterFrame(frame);
}

bool ChallengeMode::back() {
    return level_ && level_->alive() && level_->back();
}

void ChallengeMode::onDestroy() {
    gameOverAnimation_.clear();
    stageClear_.clear();
    scoreTable_.clear();
    // The level goes before the stage and the player it was given, and the hud before the player
    // it shows.
    level_.clear();
    environment_.clear();
    hud_.clear();
    player_.clear();
    // Without a definition nothing was loaded. The definition has separate unload lists, so what
    // is freed here need not equal what build loaded.
    if (definition_) {
        tessomar::Sprite::unloadSheets(definition_->unload.sheets);
        tessomar::Sound::unloadSounds(definition_->unload.sounds);
        if (definition_->music) tessomar::Sound::unloadSound(*definition_->music);
    }
    GameMode::onDestroy();
}

}  // namespace pb
