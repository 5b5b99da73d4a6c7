#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/Environment.h"
#include "game/ending/Companion.h"
#include "tessomar/Range.h"
#include "tessomar/math/vec2.h"

namespace pb {

class AnimalKinds;
class Dovu;
class GestureDetector;
class Spawner;
class WoodText;

// One credits page of the ending: a walking screen, its texts and the team
// members that pop out on it.
struct CreditsPage {
    enum class Size { Large, Medium, Small };  // of the texts
    struct Credit {
        std::string title;   // a language key
        std::string people;  // one name a line, shown as written
        tessomar::vec2 offset{0, 0};
    };
    struct Animal {
        std::string type;               // "fox" or "rabbit"
        std::optional<int> spawnPoint;  // any free one when absent
        tessomar::Range delay;          // drawn for each animal
        double speed = 1;
    };
    std::string id;  // the walking screen's layout
    Size size = Size::Medium;
    std::vector<Credit> texts;
    std::vector<Animal> animals;
};

// A credits page: the avatar, followed by its companion, walks from right to
// left under the credits while team-member foxes and rabbits pop out, which
// the player may kill (nothing counts as a mistake). It sends
// "creditsTransitionEnded" once, when the avatar has left or the player
// skipped; the Credits scene then destroys it.
class CreditsTransition : public Environment {
public:
    struct Options {
        bool skippable = false;
        std::optional<CompanionKind> animal;
        bool glitch = false;
        bool noAnimals = false;
        CreditsPage page;
        // Tests: their own layouts and animal kinds; the game's when absent.
        StageLayouts* layouts = nullptr;
        const AnimalKinds* kinds = nullptr;
    };

    static constexpr double kWalkSpeed = 60;  // units a second, leftwards

    static std::shared_ptr<CreditsTransition> create(const Options& options);

    void loadAvatar(const ContentEntry& entry) override;
    void skip() override;
    void endTransition(bool skip = false);
    void enterFrame(const Frame& frame) override;

    // The bark of the next page with the dog: 1, 2, 3, 1 ...
    static int nextBark();

    std::optional<CompanionKind> animalType;
    bool glitch = false;
    std::vector<std::shared_ptr<WoodText>> texts;
    // Owned first: the walkers go before the stage's teardown unloads its sheet.
    tessomar::Slot<Dovu> dovu;
    tessomar::Slot<Companion> animal;
    tessomar::Slot<Spawner> spawner;
    tessomar::Slot<GestureDetector> gestureDetector;
    bool ended() const { return ended_; }

private:
    void addTexts(const CreditsPage& page);
    void queueAnimals(const CreditsPage& page);

    bool ended_ = false;
};

}  // namespace pb
