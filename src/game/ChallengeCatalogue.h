#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/Game.h"

namespace pb {

struct ChallengeDefinition;

// What a challenge loads before it starts and unloads once it is over.
struct ChallengeResources {
    std::vector<std::string> sheets;
    std::vector<std::string> sounds;
};

// The fields every challenge has, as the challenge mode and the challenge
// result window read them; the kind reads its own fields from `record`.
struct ChallengeSetup {
    std::string type;  // the kind, naming its class
    std::string environment;
    std::optional<std::string> tutorial;
    std::optional<std::string> music;
    MedalTable medals;
    bool score = false;  // ranked by score (highest), else by time (fastest)
    ChallengeResources preload, unload;
    nlohmann::json record = nlohmann::json::object();  // the whole definition
};

// Challenge id -> its setup. The challenge table fills the game's; a test
// fills one of its own and hands it to the mode and the result window.
class ChallengeCatalogue {
public:
    // The game's challenges: the challenge table's.
    static const ChallengeCatalogue& game();
    static ChallengeSetup setupOf(const ChallengeDefinition& definition);

    // An id added again replaces the earlier setup.
    ChallengeCatalogue& add(std::string id, ChallengeSetup setup);
    // Nothing for an id with no setup.
    const ChallengeSetup* find(std::string_view id) const;
    bool empty() const { return setups_.empty(); }

private:
    std::map<std::string, ChallengeSetup, std::less<>> setups_;
};

}  // namespace pb
