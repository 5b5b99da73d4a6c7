#include "game/levels/ChallengeKinds.h"

#include "game/levels/Level.h"

namespace pb {

const ChallengeKinds& ChallengeKinds::game() {
    // The kinds register here as they are built ("swarm", "waves", "boss"...).
    static const ChallengeKinds kinds;
    return kinds;
}

ChallengeKinds& ChallengeKinds::add(std::string type, Create create, ChallengeKindTraits traits) {
    kinds_.add(std::move(type), {.create = std::move(create), .traits = traits});
    return *this;
}

bool ChallengeKinds::has(std::string_view type) const {
    const Kind* kind = kinds_.find(type);
    return kind && kind->create;
}

ChallengeKindTraits ChallengeKinds::traits(std::string_view type) const {
    const Kind* kind = kinds_.find(type);
    return kind ? kind->traits : ChallengeKindTraits{};
}

std::shared_ptr<Level> ChallengeKinds::create(std::string_view type,
                                              const ChallengeLevelOptions& options) const {
    const Kind* kind = kinds_.find(type);
    if (!kind || !kind->create) return nullptr;
    return kind->create(options);
}

}  // namespace pb
