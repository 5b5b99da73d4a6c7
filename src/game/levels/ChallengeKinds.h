#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "game/Registry.h"

namespace pb {

class AnimalKinds;
class Environment;
class Level;
class Player;
class TutorialTable;
struct ChallengeDefinition;

// What every challenge kind is created with.
struct ChallengeLevelOptions {
    std::string id;  // the challenge
    std::shared_ptr<Player> player;
    std::shared_ptr<Environment> environment;
    // The game's table's definition of `id` when absent (tests bring their own).
    const ChallengeDefinition* definition = nullptr;
    const AnimalKinds* kinds = nullptr;
    const TutorialTable* tutorials = nullptr;
};

// What the challenge mode needs to know of a kind beside its class.
struct ChallengeKindTraits {
    bool count = true;  // the HUD shows the animals left
};

// Challenge type -> how to create a level of that kind, and its traits. The
// challenge mode creates whatever kind a definition names through this table:
// a new kind is its class and one line in ChallengeKinds.cpp.
class ChallengeKinds {
public:
    using Create = std::function<std::shared_ptr<Level>(const ChallengeLevelOptions&)>;
    struct Kind {
        Create create;
        ChallengeKindTraits traits;
    };

    // The kinds of the game.
    static const ChallengeKinds& game();

    // A kind added again replaces the earlier one.
    ChallengeKinds& add(std::string type, Create create, ChallengeKindTraits traits = {});
    bool has(std::string_view type) const;
    // The default traits for a type nobody added.
    ChallengeKindTraits traits(std::string_view type) const;
    // Nothing when the type has no class, which the caller tells.
    std::shared_ptr<Level> create(std::string_view type,
                                  const ChallengeLevelOptions& options) const;

private:
    Registry<Kind> kinds_;
};

}  // namespace pb
