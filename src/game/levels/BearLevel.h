#pragma once

#include <array>
#include <memory>
#include <vector>

#include "game/levels/BossLevel.h"

namespace pb {

class Bear;
class Hive;
struct BossStomp;

// The bear's boss level (definition type "bear"): no gesture hurts the bear,
// so the level drops each wave's beehives, strikes every bear a swiped hive
// touches, and after the bear's stomp rains hives from both sides for the
// finish. Missed gestures stop costing health from the final wave on.
class BearLevel : public BossLevel {
public:
    static constexpr int kHiveFrames = 2;  // the wave's hives come on its third frame
    static constexpr double kHiveMargin = 60;
    static constexpr double kHiveY = -30;
    static constexpr double kBearClearance = 100;  // a hive falls this far from any bear
    static constexpr double kHiveLate = 1;         // seconds added to each listed delay
    static constexpr double kRainChance = 3;       // per second, for a ready side
    static constexpr double kRainCooldown = 0.25;
    static constexpr double kRainSpeedMin = 175, kRainSpeedMax = 200;
    static constexpr double kFinishHealth = 8;
    static constexpr int kPlacementDraws = 20;

    static std::shared_ptr<BearLevel> create(const Options& options);

    std::vector<std::weak_ptr<Hive>> hives;  // the hives it checks for strikes
    int hiveCount = 0;
    int createHivesFramesDelay = -1;  // -1 when no hives are due
    std::weak_ptr<Bear> firstBear;
    bool finishHives = false;
    std::array<double, 2> cooldowns{0, 0};  // left, right

    void sendWave(bool newWave) override;
    void updateLevel(const Frame& frame) override;
    void bossStomp(const BossStomp& event);

    // An x between the margins more than the clearance from every bear x; when
    // no draw finds one, the x between the margins farthest from them all.
    static double hiveX(const std::vector<double>& bearXs, double width);

protected:
    // The boss level's, and the bear's stomp heard.
    void superBoss(const Options& options) override;

private:
    std::vector<std::shared_ptr<Bear>> bears() const;
    void placeHives();
    void rain(double dt);
    void strikes();
};

}  // namespace pb
