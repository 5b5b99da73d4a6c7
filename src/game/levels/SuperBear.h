#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>

#include "game/levels/ChallengeLevel.h"
#include "tessomar/math/vec2.h"

namespace pb {

class AnimalInterface;
class Hive;

// One helmeted bear that only beehives hurt: hives keep falling in the left
// half of the stage, faster and more often as the bear loses health, and
// every swiped hive that meets it is a strike. Its death ends the challenge.
class SuperBear : public ChallengeLevel {
public:
    static constexpr double kHiveLeft = 60, kHiveRight = 160, kHiveY = -30;

    static std::shared_ptr<SuperBear> create(const ChallengeOptions& options);

    std::shared_ptr<AnimalInterface> bear;
    std::map<std::uint64_t, std::weak_ptr<Hive>> hives;
    double hiveSpeed = 0;
    double hiveDelay = 1;
    double hiveTimer = 1;
    std::optional<tessomar::vec2> bearPosition;  // where the hives aim, taken once

    // The share of the bear's health lost, 0 to 1.
    double lostShare() const;

protected:
    void beforeStart() override;
    void updateChallenge(const Frame& frame) override;
    void animalDead(const AnimalDead& event) override;

private:
    void strikes();
    void dropHive();

    SuperBearFields bear_;
};

}  // namespace pb
