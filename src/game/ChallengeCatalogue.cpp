/*
 * Turns the config's challenge definitions into setups and keeps them in a map by id. The first
 * call of game() sends the table through setupOf() and add(), and later calls return the same
 * object, so app().config must be filled before that first call.
 */
#include "game/ChallengeCatalogue.h"

#include "App.h"
#include "config/Challenges.h"
#include "config/Config.h"

namespace pb {

ChallengeSetup ChallengeCatalogue::setupOf(const ChallengeDefinition& d) {
    return {.type = std::string(challengeTypeName(d.type)),
            .environment = d.environment,
            .tutorial = d.tutorial,
            .music = d.music,
            .medals = d.medals,
            .score = d.score,
            .preload = {d.preload.sheets, d.preload.sounds},
            .unload = {d.unload.sheets, d.unload.sounds},
            .record = d.record};
}

const ChallengeCatalogue& ChallengeCatalogue::game() {
    // The challenge table's values, copied once: the shipped table is the
    // same for every App of the process.
    static const ChallengeCatalogue catalogue = [] {
        ChallengeCatalogue c;
        for (const auto& [id, definition] : app().config.challenges.byId)
            c.add(id, setupOf(definition));
        return c;
    }();
    return catalogue;
}

ChallengeCatalogue& ChallengeCatalogue::add(std::string id, ChallengeSetup setup) {
    setups_[std::move(id)] = std::move(setup);
    return *this;
}

// The pointer leads into the map: adding other ids leaves it valid, and adding its own id again
// changes the setup it points to.
const ChallengeSetup* ChallengeCatalogue::find(std::string_view id) const {
    const auto it = setups_.find(id);
    return it == setups_.end() ? nullptr : &it->second;
}

}  // namespace pb
