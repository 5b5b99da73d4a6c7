/*
 * Maps a challenge's type string to the code that creates its level. `game` fills one table by
 * chained `add` calls, each handed a `kind<T>()` that wraps the class's own `create`. The lookups
 * find an entry by type and fall back to false, default traits or null when there is none.
 */
#include "game/levels/ChallengeKinds.h"

#include "game/levels/DualBear.h"
#include "game/levels/DualBoss.h"
#include "game/levels/LcdHandheld.h"
#include "game/levels/Level.h"
#include "game/levels/MachineChallenge.h"
#include "game/levels/Mimic.h"
#include "game/levels/Order.h"
#include "game/levels/RabbitNinja.h"
#include "game/levels/SkunkFart.h"
#include "game/levels/SnakeFollowChallenge.h"
#include "game/levels/SuperBear.h"
#include "game/levels/SuperBird.h"
#include "game/levels/Swarm.h"
#include "game/levels/Thunder.h"
#include "game/levels/Waves.h"

namespace pb {

namespace {

template <class T>
ChallengeKinds::Create kind() {
    // The explicit return type turns each class's own pointer into a `shared_ptr<Level>`, so `T`
    // must derive from `Level`.
    return [](const ChallengeLevelOptions& o) -> std::shared_ptr<Level> { return T::create(o); };
}

}  // namespace

const ChallengeKinds& ChallengeKinds::game() {
    // Built on the first call and const from then on.
    static const ChallengeKinds kinds = [] {
        ChallengeKinds k;
        k.add("swarm", kind<Swarm>());
        k.add("lcd_handheld", kind<LcdHandheld>());
        k.add("skunk_fart", kind<SkunkFart>());
        k.add("thunder", kind<Thunder>());
        k.add("waves", kind<Waves>());
        k.add("order", kind<Order>());
        k.add("super_bird", kind<SuperBird>());
        k.add("super_bear", kind<SuperBear>());
        k.add("mimic", kind<Mimic>());
        k.add("boss", kind<DualBoss>());
        k.add("bear", kind<DualBear>());
        k.add("machine", kind<MachineChallenge>());
        k.add("snake_follow", kind<SnakeFollowChallenge>());
        // The only entry with traits of its own; the others keep `count` true.
        k.add("rabbit_ninja", kind<RabbitNinja>(), {.count = false});
        return k;
    }();
    return kinds;
}

ChallengeKinds& ChallengeKinds::add(std::string type, Create create, ChallengeKindTraits traits) {
    kinds_.add(std::move(type), {.create = std::move(create), .traits = traits});
    return *this;
}

bool ChallengeKinds::has(std::string_view type) const {
    const Kind* kind = kinds_.find(type);
    // An entry with an empty creator counts as absent, in step with `create`.
    return kind && kind->create;
}

ChallengeKindTraits ChallengeKinds::traits(std::string_view type) const {
    const Kind* kind = kinds_.find(type);
    return kind ? kind->traits : ChallengeKindTraits{};
}

std::shared_ptr<Level> ChallengeKinds::create(std::string_view type,
                                              const ChallengeLevelOptions& options) const {
    const Kind* kind = kinds_.find(type);
    // Calling an empty `std::function` would throw, so that case gives null too.
    if (!kind || !kind->create) return nullptr;
    return kind->create(options);
}

}  // namespace pb
