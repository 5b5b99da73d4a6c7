#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/levels/Level.h"
#include "platform/Names.h"
#include "tessomar/Actions.h"
#include "tessomar/TimelinePlayer.h"

namespace tessomar {
class Sprite;
}

namespace pb {

class AnimalInterface;
class Hive;
class SpeedrunScoreTable;
class SpeedrunStats;
struct AnimalDead;
struct PlayerHurt;

// The speedrun stage's three looks, from the worst weather to the best.
enum class SpeedrunStyle { Bad, Normal, Shiny };

// The one level of the speedrun: 200 animals to kill as fast as possible, in
// 13 fixed waves that the level feeds to the spawner itself. Its progress
// rises with kills, falls with every hurt and slowly decays; it sets how fast
// and how many animals come and switches the stage between its three looks,
// each with its own images, music, weather and leaves. The last wave brings a
// helmeted bear fought with beehives. Its result is its time: it has no scorer.
class SpeedrunLevel : public Level, public tessomar::Actionable {
public:
    // One line of a wave: that many animals of a preset.
    struct WaveAnimals {
        std::string preset;
        int count = 1;
        std::vector<std::string> costumes;  // porcupines
        std::optional<double> bossHealth;   // the wave's boss
        std::optional<std::string> helmet;  // the boss's
        bool hiveBoss = false;              // the boss the beehives fall on
    };
    using Wave = std::vector<WaveAnimals>;
    static const std::vector<Wave>& waves();

    static constexpr int kAnimalsToKill = 200;
    static constexpr double kLoopLength = 57.652;  // seconds of each look's music
    static constexpr double kCrossfade = 2;

    static std::shared_ptr<SpeedrunLevel> create(const Options& options);

    void startLevel() override;
    void stopLevel(LevelStatus status) override;
    void updateLevel(const Frame& frame) override;

    void setStyle(SpeedrunStyle style);
    void sendWave(int wave);
    void sendNextWave();

    // Timeline actions of a change of look.
    void fadeIn(const tessomar::TimelineCall& call);
    void transitionMid(const tessomar::TimelineCall& call);
    void transitionComplete(const tessomar::TimelineCall& call);

    // The bus, while running.
    void animalDead(const AnimalDead& event);
    void playerHurt(const PlayerHurt& event);

    struct ScoreWindowOptions {
        std::function<void()> onHide;
        std::function<void()> onWindowOut;
    };
    std::shared_ptr<SpeedrunScoreTable> showScoreWindow(const ScoreWindowOptions& options);

    std::vector<nlohmann::json> animals;  // the queue of animals not sent yet
    int waitingAnimalCount = 0;
    int remainingAnimalCount = kAnimalsToKill;
    double progress = 0;
    double speed = 0.5;
    double delay = 0;
    SpeedrunStyle style = SpeedrunStyle::Bad;
    std::optional<SpeedrunStyle> oldStyle;  // none for the first look
    std::optional<SpeedrunStyle> nextStyle;
    double baseSpeed = 0;
    std::vector<std::shared_ptr<tessomar::Sprite>> images, oldImages;
    tessomar::Slot<tessomar::TimelinePlayer> timeline;  // while the look changes
    int waveId = 0;
    bool spawnHives = false;
    double hiveDelay = 0;
    std::map<std::uint64_t, std::weak_ptr<Hive>> hives;
    std::weak_ptr<AnimalInterface> bear;
    bool musicStarted = false;
    std::shared_ptr<SpeedrunStats> stats;

    static double baseSpeedOf(SpeedrunStyle style);

protected:
    const tessomar::ActionTable& actions() const override;
    // Not a release: the run's music stops with it, lesson or not.
    void onDestroy() override;

private:
    void createImages();
    void runTimeline(bool finish);
    void endTransition();
    void applyThresholds();
    void trySpawn();
    bool place(const nlohmann::json& attributes);
    void driveHives(double dt);
    void sendWeather(std::optional<SpeedrunStyle> from, SpeedrunStyle to);

    platform::Token animalDead_, playerHurt_;
    std::set<std::uint64_t> bosses_;  // the waves' bosses: a kill is worth more
    bool transitionEnded_ = false;
    bool styled_ = false;  // the first look is set
};

}  // namespace pb

template <>
struct platform::EnumNames<pb::SpeedrunStyle> {
    static constexpr std::string_view what = "speedrun style";
    static constexpr std::array<std::string_view, 3> names = {"bad", "normal", "shiny"};
};
