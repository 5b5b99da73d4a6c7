/*
 * Runs one game mode under a pause that the bus, the back key and the state of the level act on.
 * Creation builds the mode from the factory found by its id, then binds the frame, pause and level
 * events and the key. From then on each frame goes to the mode while it is alive, and the back key
 * is offered to it first. Pause requests travel over the bus to the pause owner, whose two hooks
 * make and clear the menu.
 */
#include "scenes/Game.h"

#include "App.h"
#include "config/Debug.h"
#include "config/Particles.h"
#include "game/GameEvents.h"
#include "menus/PauseMenu.h"
#include "platform/Audio.h"
#include "platform/Particles.h"
#include "tessomar/Context.h"
#include "tessomar/Sprite.h"

namespace pb {

Game::Game(const GameOptions& options)
    : options_(options),
      pause_({.opened =
                  [this](const tessomar::RequirePause&) {
                      own(pauseMenu_, PauseMenu::create({.mode = options_.mode}));
                  },
              .closed = [this] { pauseMenu_.clear(); }}) {}

std::shared_ptr<Scene> Game::create(const GameOptions& options, const GameModeFactories& modes) {
    auto self = make<Game>(options);
    auto& fw = tessomar::ctx();
    auto& game = app();
    tessomar::Sprite::unloadSheet("stageTitle");
    // The test run always plays the hard difficulty.
    if (options.mode == GameModeId::Test) self->options_.difficulty = Difficulty::Hard;
    // Level and difficulty have to be settled before the factory runs, since the mode is made from
    // options_ as it stands then.
    self->firstLevel_ = options.level.value_or(game.config.debug.firstLevel);
    self->options_.level = self->firstLevel_;
    if (auto it = modes.find(options.mode); it != modes.end())
        self->gameMode_ = self->own(it->second(self->options_));
    else
        fw.utils.softError("[Game] No game mode " + std::string(platform::nameOf(options.mode)));
    fw.platform.particles().wake();

    auto& bus = fw.bus;
    self->subscriptions_.push_back(self->everyFrame(&Game::onFrame));
    self->subscriptions_.push_back(bus.on<tessomar::RequirePause>(self->callback<Game>(
        [](Game& g, const tessomar::RequirePause& e) { g.pause_.request(e); })));
    self->subscriptions_.push_back(bus.on<LevelStarted>(
        self->callback<Game>([](Game& g, const LevelStarted&) { g.pause_.setInLevel(true); })));
    self->subscriptions_.push_back(bus.on<LevelStopped>(
        self->callback<Game>([](Game& g, const LevelStopped&) { g.pause_.setInLevel(false); })));
    self->key_ = fw.platform.input().addKeyListener(self->callback(&Game::onKey));
    return self;
}

void Game::onFrame(const tessomar::EnterFrame& e) {
    // An id without a factory leaves the mode null; the scene then stays up but drives nothing.
    if (!gameMode_ || !gameMode_->alive()) return;
    const auto& debug = app().config.debug;
    // Slow motion scales the step alone: a dt of 20 at a ratio of 0.5 arrives as 10, while time
    // stays as it was.
    const double dt = debug.slowMode ? e.dt * debug.slowModeRatio : e.dt;
    gameMode_->enterFrame({.time = e.time, .dt = dt, .paused = pause_.paused()});
}

bool Game::onKey(platform::KeyEvent& key) {
    if (key.keyName != platform::Key::Back) return false;
    if (key.phase != platform::KeyPhase::Up || key.caught) return true;
    if (gameMode_ && gameMode_->alive() && gameMode_->back()) {
        key.caught = true;
    } else if (!pause_.paused()) {
        // Reached only when the mode declined the key. A game already paused gets no second
        // request.
        tessomar::ctx().utils.print("[Back] Game.Back: Pause game");
        key.caught = true;
        tessomar::ctx().bus.send(tessomar::RequirePause{.status = true, .system = false});
    }
    // The back key never leaves the application from a game.
    return true;
}

void Game::unbindEvents() {
    subscriptions_.clear();
    key_.reset();
}

void Game::onDestroy() {
    // Unbinding comes first, so no event can ask for a pause while the scene is taken down.
    unbindEvents();
    tessomar::ctx().platform.audio().stop();
    // Lifted directly: a resume request outside a level would be ignored.
    pause_.lift();
    Scene::onDestroy();
}

}  // namespace pb
