#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "config/DataFile.h"
#include "game/Environment.h"

namespace pb {

class AnimalKinds;
class FlyingDovu;
class GameOverWindow;
class Spawner;

// The game-over cut-scene on the transition screen of the level where the run
// ended: the avatar is kicked in from the right and lands dead while the
// layout's animals look on (they cannot be touched). After 3.5 s, or when
// skipped, the badges are saved and the game-over window opens over the scene.
// The arcade mode destroys it when the player continues, restarts or quits,
// and drives it (enterFrame) until then.
class GameOverTransition : public Environment {
public:
    struct Options {
        std::string id = kDefaultLayout;  // the level's transition layout
        double score = 0;                 // the run's total
        int level = 1;
        Difficulty difficulty = Difficulty::Hard;
        nlohmann::json stats = nlohmann::json::object();   // the run statistics record
        nlohmann::json scores = nlohmann::json::object();  // level totals by level id
        bool secondAnimal = false;
        int continues = 0;  // left
        bool glitch = false;
        bool recordRun = true;  // false on a developer screen (see GameOverWindow)
        // Tests: their own layouts and animal kinds; the game's when absent.
        StageLayouts* layouts = nullptr;
        const AnimalKinds* kinds = nullptr;
    };

    static constexpr double kDuration = 3.5;

    static std::shared_ptr<GameOverTransition> create(const Options& options);

    void loadAvatar(const ContentEntry& entry) override;
    void skip() override;
    void enterFrame(const Frame& frame) override;

    double time = 0;  // seconds played
    bool animationEnded = false;
    Options options;
    // Owned first: they go before the stage's teardown unloads its sheet.
    tessomar::Slot<Spawner> spawner;
    tessomar::Slot<FlyingDovu> dovu;
    tessomar::Slot<GameOverWindow> window;  // once open

private:
    void openWindow();
};

}  // namespace pb
