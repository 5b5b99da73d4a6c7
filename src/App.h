#pragma once

#include <memory>

#include "Groups.h"
#include "config/Config.h"
#include "tessomar/Context.h"

namespace platform {
class KeyValueBox;
class KeyValueStore;
}  // namespace platform

namespace pb {

class BadgeUnlocker;
class FramerateRegulator;
class FuzzletGameNetwork;
class GameUtils;
class MusicPlayer;
class RogueTracker;
class SceneSwitcher;
class Stats;
class TouchPreventer;
class Vignette;
class LetterboxBorders;

// The game's globals for one run: configuration, display layers, the save
// store and the app-wide services. Start-up makes one; a test makes a fresh one.
class App {
public:
    explicit App(tessomar::Context& framework);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    tessomar::Context& fw;
    Config config;

private:
    std::unique_ptr<GameUtils> gameUtils_;  // before the reference that binds to it

public:
    GameUtils& gameUtils;
    Groups groups;
    std::unique_ptr<platform::KeyValueStore> store;
    std::shared_ptr<Stats> stats;
    std::unique_ptr<SceneSwitcher> sceneSwitcher;
    std::shared_ptr<TouchPreventer> touchPreventer;
    std::unique_ptr<MusicPlayer> music;
    // The app-wide services Loading starts; they live for the rest of the run.
    std::shared_ptr<RogueTracker> rogueTracker;
    std::shared_ptr<FramerateRegulator> framerateRegulator;
    std::shared_ptr<BadgeUnlocker> badgeUnlocker;
    // The screen-edge vignette Loading leaves for the rest of the run.
    std::shared_ptr<Vignette> vignette;
    // The letterbox strips Loading lays, laid again whenever the window is resized.
    std::shared_ptr<LetterboxBorders> borders;

    // The save box "data".
    platform::KeyValueBox& data();
    // The game-services client, made at its first use.
    FuzzletGameNetwork& gameNetwork();
    void replaceGameNetwork();  // tests: a fresh client, as after a restart

private:
    App* previous_;
    std::shared_ptr<FuzzletGameNetwork> gameNetwork_;
};

App& app();
bool hasApp();

}  // namespace pb
