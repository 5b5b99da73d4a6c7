/*
 * Holds the state shared by the whole game and makes it reachable through app(). Constructing an
 * App makes it the current one, and destroying it hands the place back to the App before it, so
 * one can be nested inside another. The save store and the game-services client are made at first
 * request.
 */
#include "App.h"
#include "config/Debug.h"
#include "platform/KeyValueStore.h"

#include <stdexcept>

#include "game/BadgeUnlocker.h"
#include "game/FramerateRegulator.h"
#include "game/FuzzletGameNetwork.h"
#include "game/MusicPlayer.h"
#include "game/RogueTracker.h"
#include "game/Stats.h"
#include "hud/LetterboxBorders.h"
#include "hud/TouchPreventer.h"
#include "hud/Vignette.h"
#include "scenes/SceneSwitcher.h"
#include "tessomar/ParticleEmitter.h"
#include "utils/GameUtils.h"

namespace pb {

namespace {
App* gApp = nullptr;
}

App::App(tessomar::Context& framework)
    : fw(framework),
      gameUtils_(std::make_unique<GameUtils>(config)),
      gameUtils(*gameUtils_),
      sceneSwitcher(std::make_unique<SceneSwitcher>()),
      previous_(gApp) {
    gApp = this;
    // Made after gApp is set, so app() already answers while the player is being constructed.
    music = std::make_unique<MusicPlayer>();
    // Read at each emitter's creation, so the developer menu can flip it.
    tessomar::ParticleEmitter::readNoParticlesWith(
        [] { return hasApp() && app().config.debug.noParticles; });
}

App::~App() {
    // The scenes go first, while the services, the music and the store still exist. gApp stays set
    // until the end, so app() still answers during each destroy().
    sceneSwitcher.reset();
    if (framerateRegulator && framerateRegulator->alive()) framerateRegulator->destroy();
    if (rogueTracker && rogueTracker->alive()) rogueTracker->destroy();
    if (badgeUnlocker && badgeUnlocker->alive()) badgeUnlocker->destroy();
    if (gameNetwork_ && gameNetwork_->alive()) gameNetwork_->destroy();
    music.reset();
    if (touchPreventer && touchPreventer->alive()) touchPreventer->destroy();
    if (vignette && vignette->alive()) vignette->destroy();
    if (borders && borders->alive()) borders->destroy();
    if (stats && stats->alive()) stats->destroy();
    // If B was made while A was current, destroying B makes A current again.
    if (gApp == this) gApp = previous_;
}

platform::KeyValueBox& App::data() {
    // The report handler is attached only when the store is made here, so later calls don't add
    // another.
    if (!store) {
        store = std::make_unique<platform::KeyValueStore>(fw.platform.dataDir());
        // Every module saves the box itself; none of them can lose a failure unheard.
        store->box("data").onReport(
            [&utils = fw.utils](const std::string& line) { utils.print("[Save] " + line); });
    }
    return store->box("data");
}

FuzzletGameNetwork& App::gameNetwork() {
    if (!gameNetwork_) gameNetwork_ = FuzzletGameNetwork::create();
    return *gameNetwork_;
}

void App::replaceGameNetwork() {
    // References taken earlier from gameNetwork() must not be used after this.
    if (gameNetwork_ && gameNetwork_->alive()) gameNetwork_->destroy();
    gameNetwork_ = FuzzletGameNetwork::create();
}

App& app() {
    if (!gApp) throw std::logic_error("no game globals");
    return *gApp;
}

bool hasApp() {
    return gApp != nullptr;
}

}  // namespace pb
