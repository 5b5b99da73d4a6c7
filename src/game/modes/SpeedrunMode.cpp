/*
 * Runs the speedrun as a chain of stages: a walk, the level, the banner, the result table, then
 * the badges and the speedrun menu. build prepares the hidden hud and a covered screen, and a
 * timer starts the walk or, with the debug switch, the level at once. The end of the walk fades
 * the screen out, and startLevel swaps the walk for the stage and the level while it is covered.
 * The stop of the level sets off the banner, whose end opens the results. Each step fills a slot,
 * and later steps test the slots to see what exists.
 */
#include "game/modes/SpeedrunMode.h"

#include "App.h"
#include "ShellEvents.h"
#include "config/Debug.h"
#include "config/SaveData.h"
#include "game/Environment.h"
#include "game/GameEvents.h"
#include "game/LevelTransition.h"
#include "game/Player.h"
#include "game/levels/SpeedrunLevel.h"
#include "game/scorers/SpeedrunScoreTable.h"
#include "hud/Fader.h"
#include "hud/Hud.h"
#include "hud/StageClear.h"
#include "hud/UiEvents.h"
#include "platform/KeyValueStore.h"
#include "platform/Particles.h"
#include "scenes/SceneSwitcher.h"
#include "tessomar/Context.h"
#include "tessomar/Lang.h"
#include "tessomar/Sound.h"
#include "tessomar/Sprite.h"
#include "tessomar/Utils.h"
#include "tnt/Tnt.h"

namespace pb {

// Built on the first call and returned by reference. build loads from this list and onDestroy
// unloads from it, so a sheet added here is also freed; sounds() works the same way.
const std::vector<std::string>& SpeedrunMode::sheets() {
    static const std::vector<std::string> all = {"stageSpeedrunBad", "stageSpeedrunNormal",
                                                 "stageSpeedrunShiny", "boss", "boss2"};
    return all;
}

const std::vector<std::string>& SpeedrunMode::sounds() {
    static const std::vector<std::string> all = {"music_speedrun_bad",
                                                 "music_speedrun_normal",
                                                 "music_speedrun_shiny",
                                                 "fox_hit",
                                                 "fox_death",
                                                 "rabbit_hit",
                                                 "rabbit_death",
                                                 "porcupine_laugh",
                                                 "wildboar_spawn",
                                                 "wildboar_hit",
                                                 "wildboar_death",
                                                 "tortoise_death",
                                                 "bird_death",
                                                 "armadillo_spawn",
                                                 "armadillo_laugh",
                                                 "armadillo_death",
                                                 "skunk_hit",
                                                 "skunk_death",
                                                 "skunk_fart",
                                                 "mushroom_hit",
                                                 "raccoon_hit",
                                                 "raccoon_death",
                                                 "raccoon_miss",
                                                 "wolf_hit",
                                                 "wolf_death",
                                                 "wolf_protected",
                                                 "snake_spawn",
                                                 "snake_dizzy",
                                                 "snake_hit",
                                                 "snake_death",
                                                 "bat_death",
                                                 "frog_death",
                                                 "bear_spawn",
                                                 "bear_hit",
                                                 "bear_death",
                                                 "bear_explode",
                                                 "thunder_strike",
                                                 "speedrun_rainbow"};
    return all;
}

RunModifiers SpeedrunMode::modifiers() {
    RunModifiers m;
    for (const char* kind : {"fox", "rabbit", "tortoise", "bird", "skunk", "raccoon", "wolf", "bat",
                             "frog", "wildboar", "armadillo", "snake", "bear"})
        m.kinds[kind].defaults["doNotHide"] = true;
    // These add to the entries the loop has just filled, so the bird and the skunk keep doNotHide
    // as well.
    m.kinds["bird"].speed = 0.5;
    m.kinds["skunk"].fartPower = 0.5;
    return m;
}

std::shared_ptr<GameMode> SpeedrunMode::create(const GameOptions&) {
    auto self = make<SpeedrunMode>();
    self->build();
    return self;
}

void SpeedrunMode::build() {
    auto& fw = tessomar::ctx();
    tessomar::Sprite::loadSheets(sheets());
    tessomar::Sound::loadSounds(sounds());
    // The screen starts covered. Both ways out of the timer below end in a fadeIn, and without it
    // nothing of the run would be seen.
    own(fader_, Fader::create({.faded = true}));
    own(player_, Player::create({.mode = GameModeId::Speedrun}));
    own(hud_, Hud::create({.player = player_,
                           .mode = GameModeId::Speedrun,
                           .time = true,
                           .count = true,
                           .speed = true,
                           .visible = false}));
    auto& bus = fw.bus;
    // The hud stays hidden through the walk; startLevel sends the event that shows it.
    bus.send(SetHudVisible{.visible = false});
    // The best score is read for the log line alone; nothing in the run depends on it.
    const double best = SavedHighscores(SaveData(app().data()).highscores()).speedrun();
    fw.utils.print("[Score] Personal best: " + tessomar::Utils::numberText(best));
    bus.send(StartGame{.mode = GameModeId::Speedrun});
    // The walk or the level begins after build is done, with the listeners below already in place.
    // With noTransition the walk is never made, so transition_ stays empty for the whole run.
    own(tnt::newTimer(1, callback<SpeedrunMode>([](SpeedrunMode& m, const tnt::TimerEvent&) {
                          if (app().config.debug.noTransition)
                              m.startLevel();
                          else
                              m.playWalk();
                      })));
    // Deaf before the teardown: the level it destroys still reports its stop.
    ownFirst(bus.on<LevelTransitionEnded>(callback(&SpeedrunMode::levelTransitionEnded)));
    ownFirst(bus.on<LevelStopped>(callback(&SpeedrunMode::levelStopped)));
}

// Kept out of the header, which only declares LevelTransition: turning its pointer into an
// Environment pointer needs the full class.
Environment* SpeedrunMode::transition() const {
    return transition_.get();
}

void SpeedrunMode::playWalk() {
    own(transition_, LevelTransition::create({.id = "transitionEarlySpring",
                                              .dovuFace = "neutral",
                                              .killable = {.porcupines = false},
                                              .muteMusic = false}));
    // The walk is set up under the covered screen and uncovered only once it stands.
    fader_->fadeIn();
}

void SpeedrunMode::levelTransitionEnded(const LevelTransitionEnded&) {
    // The clean-up waits for the end of the fade, so leftovers vanish unseen. Particles and stray
    // elements are purged before startLevel, or the purge would also reach what the new level
    // brings.
    fader_->fadeOut({.fadeEnd = callback<SpeedrunMode>([](SpeedrunMode& m) {
                         tessomar::ctx().platform.particles().clear();
                         tessomar::ctx().bus.send(PurgeRogueElements{});
                         m.startLevel();
                     })});
}

void SpeedrunMode::startLevel() {
    // The walk goes before its successor is made; when it was skipped, the slot is empty already.
    transition_.clear();
    tessomar::ctx().bus.send(SetHudVisible{.visible = true});
    // The stage must exist before the level, which takes a share in it below.
    own(environment_, Environment::create({.id = "stageSpeedrun"}));
    own(level_, SpeedrunLevel::create({.player = player_,
                                       .definition = {{"name", "Speedrun"}},
                                       .modifiers = modifiers(),
                                       .environment = environment_.shared()}));
    // Uncovers the new stage after the walk's fadeOut, or after the covered start when there was
    // no walk.
    fader_->fadeIn();
}

void SpeedrunMode::levelStopped(const LevelStopped&) {
    // The speedrun level stops only when it is won.
    if (stageClear_ || scoreTable_) return;
    own(stageClear_, StageClear::create({.text = tessomar::translate("speedrunCleared"),
                                         .levelType = LevelType::Boss,
                                         .delay = 5,
                                         .onStageClearEnd = callback<SpeedrunMode>(
                                             [](SpeedrunMode& m) { m.showResults(); })}));
}

void SpeedrunMode::showResults() {
    // The level makes the table itself, so it must still be alive when the banner ends. That is
    // why it stays in its slot after the stop and is cleared only in onDestroy.
    if (!level_ || !level_->alive()) return;
    own(scoreTable_, level_->showScoreWindow({.onHide = callback<SpeedrunMode>([](SpeedrunMode& m) {
                                                  // release takes the banner out of the slot for
                                                  // fadeOut, so the teardown does not clear it a
                                                  // second time.
                                                  if (m.stageClear_)
                                                      StageClear::fadeOut(m.stageClear_.release());
                                              }),
                                              .onWindowOut = callback<SpeedrunMode>(
                                                  [](SpeedrunMode& m) { m.resultsOut(); })}));
}

void SpeedrunMode::resultsOut() {
    // The step captures nothing of the mode, so it may be called late, even once the mode is gone.
    // With no badge listener it runs right here, before the table is cleared.
    saveBadgesThen([] { SceneSwitcher::gotoScene(SpeedrunOptions{}); });
    scoreTable_.clear();
}

void SpeedrunMode::enterFrame(const Frame& frame) {
    // The hud, the walk and the level also get paused frames and see the state in them; only the
    // stage is held back here.
    if (hud_ && hud_->alive()) hud_->enterFrame(frame);
    if (!frame.paused && environment_ && environment_->alive()) environment_->enterFrame(frame);
    if (transition_ && transition_->alive()) transition_->enterFrame(frame);
    if (level_ && level_->alive()) level_->enterFrame(frame);
}

bool SpeedrunMode::back() {
    // While the walk is alive its answer is final and the level is not asked.
    if (transition_ && transition_->alive()) return transition_->back();
    return level_ && level_->alive() && level_->back();
}

void SpeedrunMode::onDestroy() {
    transition_.clear();
    stageClear_.clear();
    scoreTable_.clear();
    // The level goes before the stage and the player it was given, and the hud before its player.
    // The fader goes last of the objects on screen.
    level_.clear();
    environment_.clear();
    hud_.clear();
    player_.clear();
    fader_.clear();
    tessomar::Sound::unloadSounds(sounds());
    tessomar::Sprite::unloadSheets(sheets());
    GameMode::onDestroy();
}

}  // namespace pb
