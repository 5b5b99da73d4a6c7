#pragma once

#include <memory>

#include "config/Challenges.h"
#include "game/levels/ArcadeLevel.h"
#include "game/levels/BearLevel.h"
#include "game/levels/BossLevel.h"
#include "game/levels/ChallengeLevel.h"
#include "game/levels/MachineLevel.h"
#include "tessomar/EventBus.h"

namespace pb {

// One of the arcade's special levels as a timed challenge: the level is read
// from the challenge's definition without a difficulty, the challenge's
// lesson stands in for the level's intro and lesson, its music loops while it
// runs and the HUD's clock follows the level's time.
template <class Underlying>
class ArcadeChallenge : public Underlying {
public:
    ChallengeDefinition challenge;

    void startLevel() override;
    void stopLevel(LevelStatus status) override;
    void updateLevel(const Frame& frame) override;

protected:
    // The underlying level's options, read from the challenge's definition;
    // for its initialiser, with the modifiers the arcade run would bring.
    ArcadeLevel::ArcadeOptions challengeOptions(const ChallengeLevel::ChallengeOptions& options,
                                                RunModifiers modifiers);
    // After the initialiser: the challenge's id, the HUD's first count and
    // clock, and the lesson.
    void announce(int count);

private:
    LevelFields levelFields_;
};

// The boss levels' challenges: the bosses die without their finishing
// flight, and the HUD counts the bosses still alive.
template <class BossKind>
class BossChallenge : public ArcadeChallenge<BossKind> {
public:
    void startLevel() override;
    void stopLevel(LevelStatus status) override;
    int livingBosses() const;

protected:
    void superChallenge(const ChallengeLevel::ChallengeOptions& options, RunModifiers modifiers);

private:
    tessomar::Subscription deaths_;
};

extern template class ArcadeChallenge<BossLevel>;
extern template class ArcadeChallenge<BearLevel>;
extern template class ArcadeChallenge<MachineLevel>;
extern template class BossChallenge<BossLevel>;
extern template class BossChallenge<BearLevel>;

}  // namespace pb
