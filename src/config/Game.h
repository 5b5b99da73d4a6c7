/*
 * Gives the gameplay tuning table its shape in memory, as nested structs that each list their own
 * keys in a static fields() table. The generic reader walks those tables from GameConfig
 * downwards, so adding a value takes both a member and an entry beside it. Most zero initialisers
 * belong to required keys and are replaced by the read; initialisers of optional keys are real
 * defaults. Animal groups share the AnimalKind base, which lets code that only has a name reach
 * their common part through GameConfig::kind. loadGame produces the finished object, and the
 * lookups depend on it having run.
 */
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/DataFile.h"
#include "config/Field.h"

namespace pb {

// A hit area: an offset from the anchor point and either a box (width and
// height) or circles (radii); some kinds have both.
struct HitBox {
    // Every key of a hit box is optional, so an empty record is accepted and leaves a box of zero
    // width and height at the default position.
    Vec2 position;
    double width = 0;
    double height = 0;
    // The radii are optionals rather than zeros so that a reader can tell a shape that has no such
    // circle from one whose radius is 0. Test for a value before using one.
    std::optional<double> radius;
    std::optional<double> innerRadius;
    std::optional<double> outerRadius;
    std::optional<double> antiRadius;
    std::optional<double> remainderDuration;
    static constexpr auto fields() {
        return std::tuple{optionalField("position", &HitBox::position),
                          optionalField("width", &HitBox::width),
                          optionalField("height", &HitBox::height),
                          optionalField("radius", &HitBox::radius),
                          optionalField("innerRadius", &HitBox::innerRadius),
                          optionalField("outerRadius", &HitBox::outerRadius),
                          optionalField("antiRadius", &HitBox::antiRadius),
                          optionalField("remainderDuration", &HitBox::remainderDuration)};
    }
};

// An axis-aligned area given by two corners.
struct ScreenBox {
    // Both corners are required and are kept just as the table gives them; a box with one corner
    // fails to read.
    Vec2 min;
    Vec2 max;
    static constexpr auto fields() {
        return std::tuple{field("min", &ScreenBox::min), field("max", &ScreenBox::max)};
    }
};

// Where flyers come in: the left and right entry x, and a y range.
struct StartingPosition {
    tessomar::Range x;
    tessomar::Range y;
    // Neither axis has a fallback: a group that holds a starting position must give both ranges.
    static constexpr auto fields() {
        return std::tuple{field("x", &StartingPosition::x), field("y", &StartingPosition::y)};
    }
};

// A still frame of one of a kind's animations.
struct AnimationFrame {
    std::string animation;
    // Frames count from 1. A record with only an animation name shows its frame 1, and a frame of
    // 0 is refused because it lies below the lowest allowed value.
    int frame = 1;
    static constexpr auto fields() {
        return std::tuple{field("animation", &AnimationFrame::animation),
                          optionalAtLeast("frame", &AnimationFrame::frame, 1)};
    }
};

// How a kind stands alone in a row of pictures (the mimic lesson's window): its
// sprite's and shadow's places in its slot, and what it wears there.
struct Portrait {
    // These initialisers are working defaults. A portrait record that gives only a shadow keeps
    // the position at 0, 110, and a kind with no portrait record at all gets both places as
    // written here and no attachments.
    Vec2 position{0, 110};
    Vec2 shadow{-0.5, 106.5};
    std::vector<std::string> attachments;
    static constexpr auto fields() {
        return std::tuple{optionalField("position", &Portrait::position),
                          optionalField("shadow", &Portrait::shadow),
                          optionalField("attachments", &Portrait::attachments)};
    }
};

// What every kind's group has. Kinds without a `cooldownTime` of their own use
// the animals' `defaultCooldownTime`. The effects read how they draw the kind
// here, so that a new kind touches none of them.
struct AnimalKind {
    // Left empty when the group names no anchor, so whoever draws the kind has to handle the
    // missing case.
    std::optional<Anchor> anchor;
    // The one key every kind must have. Since all keys inside a hit box are optional, the smallest
    // valid group is a hitBox holding an empty record.
    HitBox hitBox;
    // An optional, so that a cooldown of 0 set on purpose stays distinct from no cooldown. With a
    // default of 2, a kind that gives 0 gets 0 and a kind that gives nothing gets 2.
    std::optional<double> cooldownTime;
    // The halves of a cut show this frame; without one, the "dead" picture.
    std::optional<AnimationFrame> cutFrame;
    // Where a chainsaw's sparks stand on the kind, from its anchor; none without.
    std::vector<Vec2> chainsawSparks;
    Portrait portrait;
    // Derived kinds put this table in front of their own. The member pointers stay pointers into
    // AnimalKind, which also work on an object of a derived type, so one reader fills both parts.
    static constexpr auto fields() {
        return std::tuple{optionalField("anchor", &AnimalKind::anchor),
                          field("hitBox", &AnimalKind::hitBox),
                          optionalField("cooldownTime", &AnimalKind::cooldownTime),
                          optionalField("cutFrame", &AnimalKind::cutFrame),
                          optionalField("chainsawSparks", &AnimalKind::chainsawSparks),
                          optionalField("portrait", &AnimalKind::portrait)};
    }
};

// Adds five required values to the common group. Only the first varies with the difficulty; the
// other durations are shared by all difficulties.
struct WolfTuning : AnimalKind {
    PerDifficulty<double> vulnerableDuration;
    double invulnerableDuration = 0;
    double idleTimeAddedOnProtected = 0;
    double beforeHideMinIdleTime = 0;
    double afterHitVulnerableDuration = 0;
    // This function hides the base's fields(), so the base table has to be joined in by name.
    // Without it the wolf's hitBox would never be read, and finding that key in the table would be
    // an error. The same holds for each kind below.
    static constexpr auto fields() {
        return std::tuple_cat(
            AnimalKind::fields(),
            std::tuple{
                field("vulnerableDuration", &WolfTuning::vulnerableDuration),
                field("invulnerableDuration", &WolfTuning::invulnerableDuration),
                field("idleTimeAddedOnProtected", &WolfTuning::idleTimeAddedOnProtected),
                field("beforeHideMinIdleTime", &WolfTuning::beforeHideMinIdleTime),
                field("afterHitVulnerableDuration", &WolfTuning::afterHitVulnerableDuration)});
    }
};
// The tolerance is reached through GameConfig::rabbit. GameConfig::kind returns the AnimalKind
// part alone, and the decapitateRabbit and ninjaRabbit groups are plain AnimalKind, so neither has
// this value.
struct RabbitTuning : AnimalKind {
    double decapitateAngleTolerance = 0;
    static constexpr auto fields() {
        return std::tuple_cat(
            AnimalKind::fields(),
            std::tuple{field("decapitateAngleTolerance", &RabbitTuning::decapitateAngleTolerance)});
    }
};
// Both values are required, so a raccoon group with just the common keys does not load.
struct RaccoonTuning : AnimalKind {
    double angularTolerance = 0;
    double ignoreErrorsDuration = 0;
    static constexpr auto fields() {
        return std::tuple_cat(
            AnimalKind::fields(),
            std::tuple{field("angularTolerance", &RaccoonTuning::angularTolerance),
                       field("ignoreErrorsDuration", &RaccoonTuning::ignoreErrorsDuration)});
    }
};
// A distance and an angle of the frog's own, kept next to the common hit box rather than inside
// it; both must be given.
struct FrogTuning : AnimalKind {
    double minDistance = 0;
    double maxAngle = 0;
    static constexpr auto fields() {
        return std::tuple_cat(AnimalKind::fields(),
                              std::tuple{field("minDistance", &FrogTuning::minDistance),
                                         field("maxAngle", &FrogTuning::maxAngle)});
    }
};
// Only the porcupine group carries these. ninjaPorcupine is a plain AnimalKind, so code serving
// both has to take flight and idle values from GameConfig::porcupine or do without them.
struct PorcupineTuning : AnimalKind {
    double idleTimeRatio = 0;
    double flowerProbability = 0;
    double maxFlyingRotation = 0;
    double speed = 0;
    double nopeTimer = 0;
    // A nested record read through its own field table, so its x and y are checked in the same way
    // as the keys around it.
    StartingPosition startingPosition;
    static constexpr auto fields() {
        return std::tuple_cat(
            AnimalKind::fields(),
            std::tuple{field("idleTimeRatio", &PorcupineTuning::idleTimeRatio),
                       field("flowerProbability", &PorcupineTuning::flowerProbability),
                       field("maxFlyingRotation", &PorcupineTuning::maxFlyingRotation),
                       field("speed", &PorcupineTuning::speed),
                       field("nopeTimer", &PorcupineTuning::nopeTimer),
                       field("startingPosition", &PorcupineTuning::startingPosition)});
    }
};
struct SkunkTuning : AnimalKind {
    double circleLength = 0;
    double cloudsDelay = 0;
    double cloudsPeriod = 0;
    // Separate from the inherited anchor and, unlike it, required: the skunk has two anchors, and
    // the hanging one cannot be left out.
    Anchor hangingAnchor;
    // The key string has the same spelling as the member. Changing the key alone makes a table
    // with the present spelling fail, since the new key is missing and the old one is unknown.
    Vec2 hangingOfsset;  // spelled so wherever it is read
    static constexpr auto fields() {
        return std::tuple_cat(AnimalKind::fields(),
                              std::tuple{field("circleLength", &SkunkTuning::circleLength),
                                         field("cloudsDelay", &SkunkTuning::cloudsDelay),
                                         field("cloudsPeriod", &SkunkTuning::cloudsPeriod),
                                         field("hangingAnchor", &SkunkTuning::hangingAnchor),
                                         field("hangingOfsset", &SkunkTuning::hangingOfsset)});
    }
};
// All twelve values are required on top of the common ones. Several share a name with the bat's,
// but they are separate members read from separate groups, so tuning the bird leaves the bat as it
// is.
struct BirdTuning : AnimalKind {
    StartingPosition startingPosition;
    double simpleHitBloodQuantity = 0;
    double killBloodQuantity = 0;
    // The bird's area has the key screenLimits, while the bat's area of the same type is called
    // targetLimits; the keys cannot be swapped between the groups.
    ScreenBox screenLimits;
    double recomputeDistance = 0;
    double minNewTargetDistance = 0;
    double speed = 0;
    double accelerationFactor = 0;
    double maxRotation = 0;
    double idleTimeFactor = 0;
    // The vertical velocity is a single number, while the acceleration below is a vector with both
    // components.
    double deathYVelocity = 0;
    Vec2 deathAcceleration;
    static constexpr auto fields() {
        return std::tuple_cat(
            AnimalKind::fields(),
            std::tuple{field("startingPosition", &BirdTuning::startingPosition),
                       field("simpleHitBloodQuantity", &BirdTuning::simpleHitBloodQuantity),
                       field("killBloodQuantity", &BirdTuning::killBloodQuantity),
                       field("screenLimits", &BirdTuning::screenLimits),
                       field("recomputeDistance", &BirdTuning::recomputeDistance),
                       field("minNewTargetDistance", &BirdTuning::minNewTargetDistance),
                       field("speed", &BirdTuning::speed),
                       field("accelerationFactor", &BirdTuning::accelerationFactor),
                       field("maxRotation", &BirdTuning::maxRotation),
                       field("idleTimeFactor", &BirdTuning::idleTimeFactor),
                       field("deathYVelocity", &BirdTuning::deathYVelocity),
                       field("deathAcceleration", &BirdTuning::deathAcceleration)});
    }
};
// Close to the bird's group but not derived from it, so a value added to one does not appear in
// the other. Here the speed key is maxSpeed, not speed.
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
    static constexpr auto fields() {
        return std::tuple_cat(
            AnimalKind::fields(),
            std::tuple{field("startingPosition", &BatTuning::startingPosition),
                       field("targetLimits", &BatTuning::targetLimits),
                       field("recomputeDistance", &BatTuning::recomputeDistance),
                       field("minNewTargetDistance", &BatTuning::minNewTargetDistance),
                       field("stillTime", &BatTuning::stillTime),
                       field("idleTimeFactor", &BatTuning::idleTimeFactor),
                       field("maxSpeed", &BatTuning::maxSpeed),
                       field("maxRotation", &BatTuning::maxRotation),
                       field("deathYVelocity", &BatTuning::deathYVelocity)});
    }
};
// maxHurtHidingSpeed also appears in both armadillo groups and in the snake's. Each is its own
// member with its own table value, and none can be read through an AnimalKind pointer.
struct WildboarTuning : AnimalKind {
    double maxHurtHidingSpeed = 0;
    static constexpr auto fields() {
        return std::tuple_cat(
            AnimalKind::fields(),
            std::tuple{field("maxHurtHidingSpeed", &WildboarTuning::maxHurtHidingSpeed)});
    }
};
// Four required values of its own. The average speed has a window and a minimum that belong
// together, so look at both when changing either.
struct ArmadilloTuning : AnimalKind {
    double maxHurtHidingSpeed = 0;
    double averageSpeedWindow = 0;
    double minAverageSpeed = 0;
    double minHitTime = 0;
    static constexpr auto fields() {
        return std::tuple_cat(
            AnimalKind::fields(),
            std::tuple{field("maxHurtHidingSpeed", &ArmadilloTuning::maxHurtHidingSpeed),
                       field("averageSpeedWindow", &ArmadilloTuning::averageSpeedWindow),
                       field("minAverageSpeed", &ArmadilloTuning::minAverageSpeed),
                       field("minHitTime", &ArmadilloTuning::minHitTime)});
    }
};
// Derives from AnimalKind and not from ArmadilloTuning, so nothing carries over from the armadillo
// group. Its hit box, cooldown and maxHurtHidingSpeed must all be set for themselves.
struct ArmadilloHeatTuning : AnimalKind {
    double maxHurtHidingSpeed = 0;
    double minHitsToHide = 0;
    double overheat = 0;
    double steamThreshold = 0;
    static constexpr auto fields() {
        return std::tuple_cat(
            AnimalKind::fields(),
            std::tuple{field("maxHurtHidingSpeed", &ArmadilloHeatTuning::maxHurtHidingSpeed),
                       field("minHitsToHide", &ArmadilloHeatTuning::minHitsToHide),
                       field("overheat", &ArmadilloHeatTuning::overheat),
                       field("steamThreshold", &ArmadilloHeatTuning::steamThreshold)});
    }
};
struct SnakeTuning : AnimalKind {
    double minCircleTime = 0;
    double maxHurtHidingSpeed = 0;
    // The eyes have a position and radius apart from the inherited hitBox. Moving or resizing the
    // hit box therefore does not move the eyes, and the two may need changing together.
    Vec2 eyesPosition;
    double eyesRadius = 0;
    static constexpr auto fields() {
        return std::tuple_cat(
            AnimalKind::fields(),
            std::tuple{field("minCircleTime", &SnakeTuning::minCircleTime),
                       field("maxHurtHidingSpeed", &SnakeTuning::maxHurtHidingSpeed),
                       field("eyesPosition", &SnakeTuning::eyesPosition),
                       field("eyesRadius", &SnakeTuning::eyesRadius)});
    }
};
// A single required number on top of the common group. It has a type of its own because a plain
// AnimalKind would treat the hidingSpeed key as unknown.
struct BearTuning : AnimalKind {
    double hidingSpeed = 0;
    static constexpr auto fields() {
        return std::tuple_cat(AnimalKind::fields(),
                              std::tuple{field("hidingSpeed", &BearTuning::hidingSpeed)});
    }
};
// Built on AnimalKind like the animals, so the name "hive" is found by GameConfig::kind and can
// have its own cooldown. The stage items further down, nest among them, are not found that way.
struct HiveTuning : AnimalKind {
    double minSwipeLength = 0;
    double trajectoryCorrection = 0;
    static constexpr auto fields() {
        return std::tuple_cat(
            AnimalKind::fields(),
            std::tuple{field("minSwipeLength", &HiveTuning::minSwipeLength),
                       field("trajectoryCorrection", &HiveTuning::trajectoryCorrection)});
    }
};

// The animal options a preset name of an animals definition stands for.
struct AnimalPreset {
    // The kind's name as text. Reading a preset does not compare it with the groups of GameConfig,
    // so a name without a group shows up only when it is looked up.
    std::string type;
    double health = 0;
    double points = 0;
    // Both extras stay empty when the preset omits them, which differs from an empty name or a
    // power of 0.
    std::optional<std::string> attachment;
    std::optional<double> fartPower;
    static constexpr auto fields() {
        return std::tuple{field("type", &AnimalPreset::type),
                          field("health", &AnimalPreset::health),
                          field("points", &AnimalPreset::points),
                          optionalField("attachment", &AnimalPreset::attachment),
                          optionalField("fartPower", &AnimalPreset::fartPower)};
    }
};

// All three keys are required, and no lowest value is attached to the whole numbers, unlike those
// declared with optionalAtLeast.
struct PlayerTuning {
    int maxHealth = 0;
    double mistakeInvulnerabilityTime = 0;
    int continues = 0;
    static constexpr auto fields() {
        return std::tuple{
            field("maxHealth", &PlayerTuning::maxHealth),
            field("mistakeInvulnerabilityTime", &PlayerTuning::mistakeInvulnerabilityTime),
            field("continues", &PlayerTuning::continues)};
    }
};

// Values that hold across kinds, together with two maps whose keys are data rather than members.
// New presets and limits therefore need no code, while a new plain value needs a member and a
// table entry.
struct AnimalsTuning {
    double spawnInterval = 0;
    double remanentDuration = 0;
    PerDifficulty<double> oneAnimalTimer;
    double idleTime = 0;
    double invulnerableProgress = 0;
    // The fallback used by GameConfig::cooldownTime, both for kinds that give no cooldown and for
    // names that have no group at all.
    double defaultCooldownTime = 0;
    // Keyed by preset name. Each value is a full AnimalPreset, so each one has to give type,
    // health and points.
    std::map<std::string, AnimalPreset> presets;
    // Kind -> most waiting or shown at once in an arcade level; kinds not
    // listed are unlimited.
    std::map<std::string, PerDifficulty<int>> limits;

    // No value means no limit, while 0 is a real limit that allows none; check for a value before
    // comparing counts. An unlisted or misspelt kind also counts as unlimited, because the match
    // is on the exact name.
    std::optional<int> limit(std::string_view kind, Difficulty difficulty) const;
    // The two maps are required keys like the rest. A table without presets or limits still has to
    // name them and give them empty records.
    static constexpr auto fields() {
        return std::tuple{field("spawnInterval", &AnimalsTuning::spawnInterval),
                          field("remanentDuration", &AnimalsTuning::remanentDuration),
                          field("oneAnimalTimer", &AnimalsTuning::oneAnimalTimer),
                          field("idleTime", &AnimalsTuning::idleTime),
                          field("invulnerableProgress", &AnimalsTuning::invulnerableProgress),
                          field("defaultCooldownTime", &AnimalsTuning::defaultCooldownTime),
                          field("presets", &AnimalsTuning::presets),
                          field("limits", &AnimalsTuning::limits)};
    }
};

// Only speedKillTime and gameOverPenalty depend on the difficulty; the other scoring values apply
// to all of them alike, so changing one shifts every difficulty at once.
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
    static constexpr auto fields() {
        return std::tuple{field("speedKills", &ScoringTuning::speedKills),
                          field("time", &ScoringTuning::time),
                          field("speedKillTime", &ScoringTuning::speedKillTime),
                          field("comboTarget", &ScoringTuning::comboTarget),
                          field("comboPenalty", &ScoringTuning::comboPenalty),
                          field("maxCombo", &ScoringTuning::maxCombo),
                          field("killsHeartTarget", &ScoringTuning::killsHeartTarget),
                          field("speedKillsHeartTarget", &ScoringTuning::speedKillsHeartTarget),
                          field("gameOverPenalty", &ScoringTuning::gameOverPenalty)};
    }
};

// Holds ranges instead of single values: two ranges over vectors and one over plain numbers. All
// three are required.
struct GibsTuning {
    VecRange startVelocity;
    VecRange acceleration;
    tessomar::Range rotationSpeed;
    static constexpr auto fields() {
        return std::tuple{field("startVelocity", &GibsTuning::startVelocity),
                          field("acceleration", &GibsTuning::acceleration),
                          field("rotationSpeed", &GibsTuning::rotationSpeed)};
    }
};

// Filled from the key "circle" of the main table. minCheckFrames is a count of frames and a whole
// number, unlike the four limits after it, which are doubles.
struct CircleGestureTuning {
    int minCheckFrames = 0;
    double minRedirectionDt = 0;
    double maxFirstCheckpointTime = 0;
    double maxNextCheckpointTime = 0;
    double maxCircleTime = 0;
    static constexpr auto fields() {
        return std::tuple{
            field("minCheckFrames", &CircleGestureTuning::minCheckFrames),
            field("minRedirectionDt", &CircleGestureTuning::minRedirectionDt),
            field("maxFirstCheckpointTime", &CircleGestureTuning::maxFirstCheckpointTime),
            field("maxNextCheckpointTime", &CircleGestureTuning::maxNextCheckpointTime),
            field("maxCircleTime", &CircleGestureTuning::maxCircleTime)};
    }
};

// The machine level's controls. The "challenge" entries tune the machine challenge.
struct MachineTuning {
    // A pair of values for the two positions of a control. It is a template because the lever
    // needs it once for numbers and once for points, and the empty braces start either type at its
    // zero or default value.
    template <class T>
    struct UpDown {
        T up{};
        T down{};
        static constexpr auto fields() {
            return std::tuple{field("up", &UpDown::up), field("down", &UpDown::down)};
        }
    };
    // The type is declared together with its one member. It keeps a name, although nothing else
    // uses it, because its field table has to form a pointer to BigButton::hitBox.
    struct BigButton {
        HitBox hitBox;
        static constexpr auto fields() { return std::tuple{field("hitBox", &BigButton::hitBox)}; }
    } bigButton;
    struct Lever {
        UpDown<double> target;
        // Not the shared HitBox, though its key is also hitBox: the lever's box has one size but
        // two places. Here position is a record with up and down, and width and height are
        // required.
        struct LeverBox {
            UpDown<Vec2> position;
            double width = 0;
            double height = 0;
            static constexpr auto fields() {
                return std::tuple{field("position", &LeverBox::position),
                                  field("width", &LeverBox::width),
                                  field("height", &LeverBox::height)};
            }
        } hitBox;
        static constexpr auto fields() {
            return std::tuple{field("target", &Lever::target), field("hitBox", &Lever::hitBox)};
        }
    } lever;
    struct Valve {
        HitBox hitBox;
        // Takes true as the second template argument, as do the pump's count and the code's
        // shuffled; the per-difficulty values outside the machine leave it out. Keep it when
        // changing the value type.
        PerDifficulty<int, true> turns;
        static constexpr auto fields() {
            return std::tuple{field("hitBox", &Valve::hitBox), field("turns", &Valve::turns)};
        }
    } valve;
    // Same layout as the valve, but the per-difficulty number is called count here and turns
    // there.
    struct Pump {
        HitBox hitBox;
        PerDifficulty<int, true> count;
        static constexpr auto fields() {
            return std::tuple{field("hitBox", &Pump::hitBox), field("count", &Pump::count)};
        }
    } pump;
    struct Code {
        // One width and height serve every entry of positions, so three positions describe three
        // boxes of equal size. A box with a size of its own would need a different record.
        struct CodeBox {
            std::vector<Vec2> positions;
            double width = 0;
            double height = 0;
            static constexpr auto fields() {
                return std::tuple{field("positions", &CodeBox::positions),
                                  field("width", &CodeBox::width),
                                  field("height", &CodeBox::height)};
            }
        } hitBox;
        std::vector<std::string> layout;  // the pad's symbols when not shuffled
        PerDifficulty<bool, true> shuffled;
        static constexpr auto fields() {
            return std::tuple{field("hitBox", &Code::hitBox), field("layout", &Code::layout),
                              field("shuffled", &Code::shuffled)};
        }
    } code;
    // Has two proximity thresholds, signalMinProximity and validSignalMinProximity, which are read
    // independently. Nothing in the table ties one to the other, so check both when tuning either.
    struct Radio {
        double maxAngularMovement = 0;
        double signalMinProximity = 0;
        double validSignalMinProximity = 0;
        double validTimeTarget = 0;
        HitBox hitBox;
        static constexpr auto fields() {
            return std::tuple{field("maxAngularMovement", &Radio::maxAngularMovement),
                              field("signalMinProximity", &Radio::signalMinProximity),
                              field("validSignalMinProximity", &Radio::validSignalMinProximity),
                              field("validTimeTarget", &Radio::validTimeTarget),
                              field("hitBox", &Radio::hitBox)};
        }
    } radio;

    // All six controls are required, so a table cannot leave one out even if it is not in use.
    static constexpr auto fields() {
        return std::tuple{
            field("bigButton", &MachineTuning::bigButton), field("lever", &MachineTuning::lever),
            field("valve", &MachineTuning::valve),         field("pump", &MachineTuning::pump),
            field("code", &MachineTuning::code),           field("radio", &MachineTuning::radio)};
    }
};

// A stage item's tap circle.
struct ItemTuning {
    // The record around the hit box keeps the table's shape the same as for animals, with the
    // circle under hitBox. The radius inside is optional, so an item may load without one.
    HitBox hitBox;
    static constexpr auto fields() { return std::tuple{field("hitBox", &ItemTuning::hitBox)}; }
};
// Three items under one key, each with its own hit box. A fourth colour would need a member and an
// entry here, since unknown keys are refused.
struct MushroomTuning {
    ItemTuning blue;
    ItemTuning green;
    ItemTuning red;
    static constexpr auto fields() {
        return std::tuple{field("blue", &MushroomTuning::blue),
                          field("green", &MushroomTuning::green),
                          field("red", &MushroomTuning::red)};
    }
};

struct GestureTuning {
    double maxDeltaDistance = 0;
    // A count of points and a whole number, while the distance before it is a double.
    int maxPointsForWrongGesture = 0;
    static constexpr auto fields() {
        return std::tuple{
            field("maxDeltaDistance", &GestureTuning::maxDeltaDistance),
            field("maxPointsForWrongGesture", &GestureTuning::maxPointsForWrongGesture)};
    }
};
// Shares the keys delay and minFrames with PushTuning, but the two are read from separate groups,
// so changing the tap's timing leaves the push alone.
struct TapTuning {
    double delay = 0;
    int minFrames = 0;
    double maxDistance = 0;
    static constexpr auto fields() {
        return std::tuple{field("delay", &TapTuning::delay),
                          field("minFrames", &TapTuning::minFrames),
                          field("maxDistance", &TapTuning::maxDistance)};
    }
};
// All five limits are required. The minimum and maximum length are stored as given, with no
// comparison between them on reading.
struct SwipeTuning {
    double minLength = 0;
    double maxLength = 0;
    double minHitBoxDistance = 0;
    double maxDuration = 0;
    // Distinct from minLength above: it has its own threshold, so raising one does not raise the
    // other.
    double minLengthForNearestPointComputation = 0;
    static constexpr auto fields() {
        return std::tuple{field("minLength", &SwipeTuning::minLength),
                          field("maxLength", &SwipeTuning::maxLength),
                          field("minHitBoxDistance", &SwipeTuning::minHitBoxDistance),
                          field("maxDuration", &SwipeTuning::maxDuration),
                          field("minLengthForNearestPointComputation",
                                &SwipeTuning::minLengthForNearestPointComputation)};
    }
};
struct PushTuning {
    double delay = 0;
    int minFrames = 0;
    static constexpr auto fields() {
        return std::tuple{field("delay", &PushTuning::delay),
                          field("minFrames", &PushTuning::minFrames)};
    }
};

// Thresholds: a score at or above one, or a time at or below one, earns the medal.
struct MedalTable {
    // The same three numbers serve both directions. For scores they rise: with 100, 200 and 300, a
    // score of 200 earns silver, as equality counts. For times they fall: with 90, 75 and 60, a
    // time of 75 earns silver and 76 only bronze.
    double bronze = 0;
    double silver = 0;
    double gold = 0;
    static constexpr auto fields() {
        return std::tuple{field("bronze", &MedalTable::bronze),
                          field("silver", &MedalTable::silver), field("gold", &MedalTable::gold)};
    }
};
// Arcade has a full set of thresholds for each difficulty, and speedrun has one set in all.
struct MedalsTuning {
    PerDifficulty<MedalTable> arcade;
    MedalTable speedrun;
    static constexpr auto fields() {
        return std::tuple{field("arcade", &MedalsTuning::arcade),
                          field("speedrun", &MedalsTuning::speedrun)};
    }
};

// What the gameplay table takes from the running game when it is built.
struct GameEnvironment {
    // Not stored in GameConfig as it is: loadGame turns it into density factors, gives these to
    // the reader and keeps a copy of them in the config.
    double cdpi = 0;  // content units per inch
    bool isAndroid = false;
    std::string version;
    int sessionId = 0;
};

// The gameplay tuning table, built once at start-up and never changed.
struct GameConfig {
    // This member and the next three are not keys of the table. loadGame fills them after the
    // read, so a GameConfig read in any other way has them at their initial values.
    bool isAndroid = false;
    std::string version;
    // The value is copied from the environment by loadGame; 0 lies outside the drawn range and
    // just means it has not been set yet.
    int sessionId = 0;  // 1 to 10000, drawn at load
    // The same factors the reader was given while the table was read, so later conversions agree
    // with the loaded values.
    DensityFactors density;

    PlayerTuning player;
    AnimalsTuning animals;
    ScoringTuning scoring;
    GibsTuning gibs;
    // Despite its name this is no AnimalKind, so looking up "flowerAnimal" with kind() finds
    // nothing.
    struct FlowerAnimal {
        double particleQuantity = 0;
        static constexpr auto fields() {
            return std::tuple{field("particleQuantity", &FlowerAnimal::particleQuantity)};
        }
    } flowerAnimal;
    CircleGestureTuning circle;

    // Kinds declared as plain AnimalKind have no values beyond the common ones. Giving one a value
    // of its own means a derived struct with a joined field table, as for the wolf; lookups by
    // name go on working unchanged.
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
    // Found by the name "armadillo_heat" because that is its key in the table below. The lookup
    // compares key strings and never sees the member's name.
    ArmadilloHeatTuning armadillo_heat;
    SnakeTuning snake;
    BearTuning bear;
    HiveTuning hive;

    MachineTuning machine;

    // The stage items are outside the AnimalKind family. kind("nest") returns nullptr, and
    // cooldownTime("nest") returns the animals' default.
    ItemTuning flower;
    ItemTuning nest;
    ItemTuning butterfly;
    ItemTuning dragonfly;
    ItemTuning bee;
    MushroomTuning mushroom;

    // A bare number at the top level of the table, next to the groups.
    double sideScreenTolerance = 0;
    GestureTuning gesture;
    TapTuning tap;
    SwipeTuning swipe;
    PushTuning push;
    MedalsTuning medals;

    // The keys of the table; what is above them comes from the running game.
    static constexpr auto fields() {
        // Used twice: the reader fills the members in this order, and kind() searches the same
        // list for animal groups. A new kind that has a member but no entry here would stay at its
        // defaults and could not be found by name.
        return std::tuple{field("player", &GameConfig::player),
                          field("animals", &GameConfig::animals),
                          field("scoring", &GameConfig::scoring),
                          field("gibs", &GameConfig::gibs),
                          field("flowerAnimal", &GameConfig::flowerAnimal),
                          field("circle", &GameConfig::circle),
                          field("fox", &GameConfig::fox),
                          field("quobble", &GameConfig::quobble),
                          field("wolf", &GameConfig::wolf),
                          field("rabbit", &GameConfig::rabbit),
                          field("decapitateRabbit", &GameConfig::decapitateRabbit),
                          field("ninjaRabbit", &GameConfig::ninjaRabbit),
                          field("tavrik", &GameConfig::tavrik),
                          field("raccoon", &GameConfig::raccoon),
                          field("tortoise", &GameConfig::tortoise),
                          field("frog", &GameConfig::frog),
                          field("porcupine", &GameConfig::porcupine),
                          field("ninjaPorcupine", &GameConfig::ninjaPorcupine),
                          field("skunk", &GameConfig::skunk),
                          field("bird", &GameConfig::bird),
                          field("bat", &GameConfig::bat),
                          field("wildboar", &GameConfig::wildboar),
                          field("armadillo", &GameConfig::armadillo),
                          field("armadillo_heat", &GameConfig::armadillo_heat),
                          field("snake", &GameConfig::snake),
                          field("bear", &GameConfig::bear),
                          field("hive", &GameConfig::hive),
                          field("machine", &GameConfig::machine),
                          field("flower", &GameConfig::flower),
                          field("nest", &GameConfig::nest),
                          field("butterfly", &GameConfig::butterfly),
                          field("dragonfly", &GameConfig::dragonfly),
                          field("bee", &GameConfig::bee),
                          field("mushroom", &GameConfig::mushroom),
                          field("sideScreenTolerance", &GameConfig::sideScreenTolerance),
                          field("gesture", &GameConfig::gesture),
                          field("tap", &GameConfig::tap),
                          field("swipe", &GameConfig::swipe),
                          field("push", &GameConfig::push),
                          field("medals", &GameConfig::medals)};
    }

    // The group of a kind or sprite set ("fox", "armadillo_heat"); nullptr for
    // names without one.
    const AnimalKind* kind(std::string_view name) const;
    // The spawn-point cooldown of a kind, or the default.
    double cooldownTime(std::string_view kind) const;
};

// Returns the config by value. Pointers obtained from kind() point inside the object they were
// asked of, so store the config in its final place before taking any, and keep it alive as long as
// they are used.
GameConfig loadGame(const nlohmann::json& table, const std::string& file,
                    const GameEnvironment& environment);

}  // namespace pb
