/*
 * Plays the game-over cut-scene on its stage and leads to the window. create stores the options,
 * sets up the stage and its animals, and hides the pause button and the HUD; enterFrame then runs
 * the clock. The end of the clock and a skip from outside meet in the same method, where
 * animationEnded lets only the first through. From there control passes over the bus as SaveBadges
 * and returns through openWindow, or goes there directly when nobody listens.
 */
#include "game/GameOverTransition.h"

#include <nlohmann/json.hpp>

#include "App.h"
#include "config/Hud.h"
#include "game/CutSceneAnimals.h"
#include "game/FlyingDovu.h"
#include "game/GameEvents.h"
#include "game/Spawner.h"
#include "hud/UiEvents.h"
#include "menus/GameOverWindow.h"
#include "tessomar/Context.h"

namespace pb {

std::shared_ptr<GameOverTransition> GameOverTransition::create(const Options& o) {
    // loadAvatar and openWindow read the options, so they are stored before super sets up the
    // stage.
    auto self = make<GameOverTransition>();
    self->options = o;
    self->skippable = true;
    self->super({.id = o.id, .skippable = true, .layouts = o.layouts});

    // The same animals as the walk, even for a run without them on its walks.
    self->ownFirst(self->spawner,
                   CutSceneAnimals::spawner({.stage = self->sharedSelf<Environment>(),
                                             .glitch = o.glitch,
                                             .secondAnimal = o.secondAnimal,
                                             .base =
                                                 [](const std::string&) {
                                                     return nlohmann::json{{"noAutoHit", true}};
                                                 },
                                             .kinds = o.kinds}));
    auto& bus = tessomar::ctx().bus;
    bus.send(SetPauseVisible{.visible = false});
    bus.send(SetHudVisible{.visible = false});
    return self;
}

void GameOverTransition::loadAvatar(const ContentEntry&) {
    dovu.clear();
    // The kick ignores where the layout puts the avatar.
    ownFirst(dovu, FlyingDovu::create({.group = &layer(),
                                       .startX = 400,
                                       .endX = app().config.hud.screen.isPhone ? 125.0 : 155.0,
                                       .floorY = 160,
                                       .ceilY = 100,
                                       .glitch = options.glitch}));
    dovu->start();
}

void GameOverTransition::enterFrame(const Frame& frame) {
    // A call below may drop the last outside reference; keep holds the object so that the alive()
    // tests stay valid.
    const auto keep = sharedSelf<GameOverTransition>();
    if (auto s = spawner.shared()) s->enterFrame(frame);
    if (!alive()) return;
    if (!animationEnded) {
        // At a steady 60 frames per second the scene ends after about 210 frames; the clock stops
        // once skip has run.
        time += frame.dt;
        if (time >= kDuration) skip();
    }
    if (alive()) Environment::enterFrame(frame);
}

// From the clock, the skip button or the back key: the first one opens the window.
void GameOverTransition::skip() {
    if (animationEnded) return;
    disableSkippable();
    // Set before the bus send, so a skip that arrives while the badges are being saved returns at
    // the top.
    animationEnded = true;
    auto& fw = tessomar::ctx();
    auto open = callback(&GameOverTransition::openWindow);
    if (fw.bus.listenerCount<SaveBadges>() == 0) {
        // No badge unlocker (a test, a fixture): nothing to show first.
        open();
        return;
    }
    fw.bus.send(SaveBadges{.callback = open});
}

void GameOverTransition::openWindow() {
    // A callback that comes twice must not replace the open window.
    if (window) return;
    ownFirst(window, GameOverWindow::create({.type = GameOverWindowType::GameOver,
                                             .score = options.score,
                                             .scores = options.scores,
                                             .difficulty = options.difficulty,
                                             .stats = options.stats,
                                             .level = options.level,
                                             .continues = options.continues,
                                             .recordRun = options.recordRun}));
}

}  // namespace pb
