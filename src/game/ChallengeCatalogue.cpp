#include "game/ChallengeCatalogue.h"

namespace pb {

const ChallengeCatalogue& ChallengeCatalogue::game() {
    // Empty until the challenge table fills it: every challenge then says
    // that it has no definition and leads back to the grid.
    static const ChallengeCatalogue catalogue;
    return catalogue;
}

ChallengeCatalogue& ChallengeCatalogue::add(std::string id, ChallengeSetup setup) {
    setups_[std::move(id)] = std::move(setup);
    return *this;
}

const ChallengeSetup* ChallengeCatalogue::find(std::string_view id) const {
    const auto it = setups_.find(id);
    return it == setups_.end() ? nullptr : &it->second;
}

}  // namespace pb
