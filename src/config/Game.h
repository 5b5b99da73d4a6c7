#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/DataFile.h"

namespace pb {

// A hit area: an offset from the anchor point and either a box (width and
// height) or circles (radii); some kinds have both.
struct HitBox {
    Vec2 position;
    double width = 0;
    double height = 0;
    std::optional<double> radius;
    std::optional<double> innerRadius;
    std::optional<double> outerRadius;
    std::optional<double> antiRadius;
    std::optional<double> remainderDuration;
};

// An axis-aligned area given by two corners.
struct ScreenBox {
    Vec2 min;
    Vec2 max;
};

// Where flyers come in: the left and right entry x, and a y range.
struct StartingPosition {
    tessomar::Range x;
    tessomar::Range y;
};

// What every kind's group has. Kinds without a `cooldownTime` of their own use
// the animals' `defaultCooldownTime`.
struct AnimalKind {
    std::optional<Anchor> anchor;
    HitBox hitBox;
    std::optional<double> cooldownTime;
};

struct WolfTuning : AnimalKind {
    PerDifficulty<double> vulnerableDuration;
    double invulnerableDuration = 0;
    double idleTimeAddedOnProtected = 0;
    double beforeHideMinIdleTime = 0;
    double afterHitVulnerableDuration = 0;
};
struct RabbitTuning : AnimalKind {
    double decapitateAngleTolerance = 0;
};
struct RaccoonTuning : AnimalKind {
    double angularTolerance = 0;
    double ignoreErrorsDuration = 0;
};
struct FrogTuning : AnimalKind {
    double minDistance = 0;
    double maxAngle = 0;
};
struct PorcupineTuning : AnimalKind {
    double idleTimeRatio = 0;
    double flowerProbability = 0;
    double maxFlyingRotation = 0;
    double speed = 0;
    double nopeTimer = 0;
    StartingPosition startingPosition;
};
struct SkunkTuning : AnimalKind {
    double circleLength = 0;
    double cloudsDelay = 0;
    double cloudsPeriod = 0;
    Anchor hangingAnchor;
    Vec2 hangingOfsset;  // spelled so wherever it is read
};
struct BirdTuning : AnimalKind {
    StartingPosition startingPosition;
    double simpleHitBloodQuantity = 0;
    double killBloodQuantity = 0;
    ScreenBox screenLimits;
    double recomputeDistance = 0;
    double minNewTargetDistance = 0;
    double speed = 0;
    double accelerationFactor = 0;
    double maxRotation = 0;
    double idleTimeFactor = 0;
    double deathYVelocity = 0;
    Vec2 deathAcceleration;
};
struct BatTuning : AnimalKind {
    StartingPosition startingPosition;
    ScreenBox targetLimits;
    double recomputeDistance = 0;
    double minNewTargetDistance = 0;
    double stillTime = 0;
    double idleTimeFactor = 0;
    double maxSpeed = 0;
    double maxRotation = 0;
    double deathYVelocity = 0;
};
struct WildboarTuning : AnimalKind {
    double maxHurtHidingSpeed = 0;
};
struct ArmadilloTuning : AnimalKind {
    double maxHurtHidingSpeed = 0;
    double averageSpeedWindow = 0;
    double minAverageSpeed = 0;
    double minHitTime = 0;
};
struct ArmadilloHeatTuning : AnimalKind {
    double maxHurtHidingSpeed = 0;
    double minHitsToHide = 0;
    double overheat = 0;
    double steamThreshold = 0;
};
struct SnakeTuning : AnimalKind {
    double minCircleTime = 0;
    double maxHurtHidingSpeed = 0;
    Vec2 eyesPosition;
    double eyesRadius = 0;
};
struct BearTuning : AnimalKind {
    double hidingSpeed = 0;
};
struct HiveTuning : AnimalKind {
    double minSwipeLength = 0;
    double trajectoryCorrection = 0;
};

// The animal options a preset name of an animals definition stands for.
struct AnimalPreset {
    std::string type;
    double health = 0;
    double points = 0;
    std::optional<std::string> attachment;
    std::optional<double> fartPower;
};

struct PlayerTuning {
    int maxHealth = 0;
    double mistakeInvulnerabilityTime = 0;
    int continues = 0;
};

struct AnimalsTuning {
    double spawnInterval = 0;
    double remanentDuration = 0;
    PerDifficulty<double> oneAnimalTimer;
    double idleTime = 0;
    double invulnerableProgress = 0;
    double defaultCooldownTime = 0;
    std::map<std::string, AnimalPreset> presets;
    // Kind -> most waiting or shown at once in an arcade level; kinds not
    // listed are unlimited.
    std::map<std::string, PerDifficulty<int>> limits;

    std::optional<int> limit(std::string_view kind, Difficulty difficulty) const;
};

struct ScoringTuning {
    double speedKills = 0;
    double time = 0;
    PerDifficulty<double> speedKillTime;
    double comboTarget = 0;
    double comboPenalty = 0;
    double maxCombo = 0;
    double killsHeartTarget = 0;
    double speedKillsHeartTarget = 0;
    PerDifficulty<double> gameOverPenalty;
};

struct GibsTuning {
    VecRange startVelocity;
    VecRange acceleration;
    tessomar::Range rotationSpeed;
};

struct CircleGestureTuning {
    int minCheckFrames = 0;
    double minRedirectionDt = 0;
    double maxFirstCheckpointTime = 0;
    double maxNextCheckpointTime = 0;
    double maxCircleTime = 0;
};

// The machine level's controls. The "challenge" entries tune the machine challenge.
struct MachineTuning {
    template <class T>
    struct UpDown {
        T up{};
        T down{};
    };
    struct BigButton {
        HitBox hitBox;
    } bigButton;
    struct Lever {
        UpDown<double> target;
        struct {
            UpDown<Vec2> position;
            double width = 0;
            double height = 0;
        } hitBox;
    } lever;
    struct Valve {
        HitBox hitBox;
        PerDifficulty<int, true> turns;
    } valve;
    struct Pump {
        HitBox hitBox;
        PerDifficulty<int, true> count;
    } pump;
    struct Code {
        struct {
            std::vector<Vec2> positions;
            double width = 0;
            double height = 0;
        } hitBox;
        std::vector<std::string> layout;  // the pad's symbols when not shuffled
        PerDifficulty<bool, true> shuffled;
    } code;
    struct Radio {
        double maxAngularMovement = 0;
        double signalMinProximity = 0;
        double validSignalMinProximity = 0;
        double validTimeTarget = 0;
        HitBox hitBox;
    } radio;
};

// A stage item's tap circle.
struct ItemTuning {
    HitBox hitBox;
};
struct MushroomTuning {
    ItemTuning blue;
    ItemTuning green;
    ItemTuning red;
};

struct GestureTuning {
    double maxDeltaDistance = 0;
    int maxPointsForWrongGesture = 0;
};
struct TapTuning {
    double delay = 0;
    int minFrames = 0;
    double maxDistance = 0;
};
struct SwipeTuning {
    double minLength = 0;
    double maxLength = 0;
    double minHitBoxDistance = 0;
    double maxDuration = 0;
    double minLengthForNearestPointComputation = 0;
};
struct PushTuning {
    double delay = 0;
    int minFrames = 0;
};

// Thresholds: a score at or above one, or a time at or below one, earns the medal.
struct MedalTable {
    double bronze = 0;
    double silver = 0;
    double gold = 0;
};
struct MedalsTuning {
    PerDifficulty<MedalTable> arcade;
    MedalTable speedrun;
};

// What the gameplay table takes from the running game when it is built.
struct GameEnvironment {
    double cdpi = 0;  // content units per inch
    bool isAndroid = false;
    std::string version;
    int sessionId = 0;
};

// The gameplay tuning table, built once at start-up and never changed.
struct GameConfig {
    bool isAndroid = false;
    std::string version;
    int sessionId = 0;  // 1 to 10000, drawn at load
    DensityFactors density;

    PlayerTuning player;
    AnimalsTuning animals;
    ScoringTuning scoring;
    GibsTuning gibs;
    struct {
        double particleQuantity = 0;
    } flowerAnimal;
    CircleGestureTuning circle;

    AnimalKind fox;
    AnimalKind quobble;
    WolfTuning wolf;
    RabbitTuning rabbit;
    AnimalKind decapitateRabbit;
    AnimalKind ninjaRabbit;
    AnimalKind tavrik;
    RaccoonTuning raccoon;
    AnimalKind tortoise;
    FrogTuning frog;
    PorcupineTuning porcupine;
    AnimalKind ninjaPorcupine;
    SkunkTuning skunk;
    BirdTuning bird;
    BatTuning bat;
    WildboarTuning wildboar;
    ArmadilloTuning armadillo;
    ArmadilloHeatTuning armadillo_heat;
    SnakeTuning snake;
    BearTuning bear;
    HiveTuning hive;

    MachineTuning machine;

    ItemTuning flower;
    ItemTuning nest;
    ItemTuning butterfly;
    ItemTuning dragonfly;
    ItemTuning bee;
    MushroomTuning mushroom;

    double sideScreenTolerance = 0;
    GestureTuning gesture;
    TapTuning tap;
    SwipeTuning swipe;
    PushTuning push;
    MedalsTuning medals;

    // The group of a kind or sprite set ("fox", "armadillo_heat"); nullptr for
    // names without one.
    const AnimalKind* kind(std::string_view name) const;
    // The spawn-point cooldown of a kind, or the default.
    double cooldownTime(std::string_view kind) const;
};

GameConfig loadGame(const nlohmann::json& table, const std::string& file,
                    const GameEnvironment& environment);

}  // namespace pb
