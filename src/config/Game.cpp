#include "config/Game.h"

#include <array>
#include <utility>

namespace pb {

namespace {

void readKind(Record& r, AnimalKind& k) {
    r.optional("anchor", k.anchor)
        .required("hitBox", k.hitBox)
        .optional("cooldownTime", k.cooldownTime);
}

// Reads a kind's group: the shared keys, then the kind's own through `more`.
template <class T, class More>
void readKindWith(const Node& node, T& out, More&& more) {
    Record r(node);
    readKind(r, out);
    more(r);
    r.finish();
}

}  // namespace

void read(const Node& node, HitBox& out) {
    Record(node)
        .optional("position", out.position)
        .optional("width", out.width)
        .optional("height", out.height)
        .optional("radius", out.radius)
        .optional("innerRadius", out.innerRadius)
        .optional("outerRadius", out.outerRadius)
        .optional("antiRadius", out.antiRadius)
        .optional("remainderDuration", out.remainderDuration)
        .finish();
}

void read(const Node& node, ScreenBox& out) {
    Record(node).required("min", out.min).required("max", out.max).finish();
}

void read(const Node& node, StartingPosition& out) {
    Record(node).required("x", out.x).required("y", out.y).finish();
}

void read(const Node& node, AnimalKind& out) {
    readKindWith(node, out, [](Record&) {});
}

void read(const Node& node, WolfTuning& out) {
    readKindWith(node, out, [&](Record& r) {
        r.required("vulnerableDuration", out.vulnerableDuration)
            .required("invulnerableDuration", out.invulnerableDuration)
            .required("idleTimeAddedOnProtected", out.idleTimeAddedOnProtected)
            .required("beforeHideMinIdleTime", out.beforeHideMinIdleTime)
            .required("afterHitVulnerableDuration", out.afterHitVulnerableDuration);
    });
}

void read(const Node& node, RabbitTuning& out) {
    readKindWith(node, out, [&](Record& r) {
        r.required("decapitateAngleTolerance", out.decapitateAngleTolerance);
    });
}

void read(const Node& node, RaccoonTuning& out) {
    readKindWith(node, out, [&](Record& r) {
        r.required("angularTolerance", out.angularTolerance)
            .required("ignoreErrorsDuration", out.ignoreErrorsDuration);
    });
}

void read(const Node& node, FrogTuning& out) {
    readKindWith(node, out, [&](Record& r) {
        r.required("minDistance", out.minDistance).required("maxAngle", out.maxAngle);
    });
}

void read(const Node& node, PorcupineTuning& out) {
    readKindWith(node, out, [&](Record& r) {
        r.required("idleTimeRatio", out.idleTimeRatio)
            .required("flowerProbability", out.flowerProbability)
            .required("maxFlyingRotation", out.maxFlyingRotation)
            .required("speed", out.speed)
            .required("nopeTimer", out.nopeTimer)
            .required("startingPosition", out.startingPosition);
    });
}

void read(const Node& node, SkunkTuning& out) {
    readKindWith(node, out, [&](Record& r) {
        r.required("circleLength", out.circleLength)
            .required("cloudsDelay", out.cloudsDelay)
            .required("cloudsPeriod", out.cloudsPeriod)
            .required("hangingAnchor", out.hangingAnchor)
            .required("hangingOfsset", out.hangingOfsset);
    });
}

void read(const Node& node, BirdTuning& out) {
    readKindWith(node, out, [&](Record& r) {
        r.required("startingPosition", out.startingPosition)
            .required("simpleHitBloodQuantity", out.simpleHitBloodQuantity)
            .required("killBloodQuantity", out.killBloodQuantity)
            .required("screenLimits", out.screenLimits)
            .required("recomputeDistance", out.recomputeDistance)
            .required("minNewTargetDistance", out.minNewTargetDistance)
            .required("speed", out.speed)
            .required("accelerationFactor", out.accelerationFactor)
            .required("maxRotation", out.maxRotation)
            .required("idleTimeFactor", out.idleTimeFactor)
            .required("deathYVelocity", out.deathYVelocity)
            .required("deathAcceleration", out.deathAcceleration);
    });
}

void read(const Node& node, BatTuning& out) {
    readKindWith(node, out, [&](Record& r) {
        r.required("startingPosition", out.startingPosition)
            .required("targetLimits", out.targetLimits)
            .required("recomputeDistance", out.recomputeDistance)
            .required("minNewTargetDistance", out.minNewTargetDistance)
            .required("stillTime", out.stillTime)
            .required("idleTimeFactor", out.idleTimeFactor)
            .required("maxSpeed", out.maxSpeed)
            .required("maxRotation", out.maxRotation)
            .required("deathYVelocity", out.deathYVelocity);
    });
}

void read(const Node& node, WildboarTuning& out) {
    readKindWith(node, out,
                 [&](Record& r) { r.required("maxHurtHidingSpeed", out.maxHurtHidingSpeed); });
}

void read(const Node& node, ArmadilloTuning& out) {
    readKindWith(node, out, [&](Record& r) {
        r.required("maxHurtHidingSpeed", out.maxHurtHidingSpeed)
            .required("averageSpeedWindow", out.averageSpeedWindow)
            .required("minAverageSpeed", out.minAverageSpeed)
            .required("minHitTime", out.minHitTime);
    });
}

void read(const Node& node, ArmadilloHeatTuning& out) {
    readKindWith(node, out, [&](Record& r) {
        r.required("maxHurtHidingSpeed", out.maxHurtHidingSpeed)
            .required("minHitsToHide", out.minHitsToHide)
            .required("overheat", out.overheat)
            .required("steamThreshold", out.steamThreshold);
    });
}

void read(const Node& node, SnakeTuning& out) {
    readKindWith(node, out, [&](Record& r) {
        r.required("minCircleTime", out.minCircleTime)
            .required("maxHurtHidingSpeed", out.maxHurtHidingSpeed)
            .required("eyesPosition", out.eyesPosition)
            .required("eyesRadius", out.eyesRadius);
    });
}

void read(const Node& node, BearTuning& out) {
    readKindWith(node, out, [&](Record& r) { r.required("hidingSpeed", out.hidingSpeed); });
}

void read(const Node& node, HiveTuning& out) {
    readKindWith(node, out, [&](Record& r) {
        r.required("minSwipeLength", out.minSwipeLength)
            .required("trajectoryCorrection", out.trajectoryCorrection);
    });
}

void read(const Node& node, AnimalPreset& out) {
    Record(node)
        .required("type", out.type)
        .required("health", out.health)
        .required("points", out.points)
        .optional("attachment", out.attachment)
        .optional("fartPower", out.fartPower)
        .finish();
}

void read(const Node& node, PlayerTuning& out) {
    Record(node)
        .required("maxHealth", out.maxHealth)
        .required("mistakeInvulnerabilityTime", out.mistakeInvulnerabilityTime)
        .required("continues", out.continues)
        .finish();
}

void read(const Node& node, AnimalsTuning& out) {
    Record(node)
        .required("spawnInterval", out.spawnInterval)
        .required("remanentDuration", out.remanentDuration)
        .required("oneAnimalTimer", out.oneAnimalTimer)
        .required("idleTime", out.idleTime)
        .required("invulnerableProgress", out.invulnerableProgress)
        .required("defaultCooldownTime", out.defaultCooldownTime)
        .required("presets", out.presets)
        .required("limits", out.limits)
        .finish();
}

void read(const Node& node, ScoringTuning& out) {
    Record(node)
        .required("speedKills", out.speedKills)
        .required("time", out.time)
        .required("speedKillTime", out.speedKillTime)
        .required("comboTarget", out.comboTarget)
        .required("comboPenalty", out.comboPenalty)
        .required("maxCombo", out.maxCombo)
        .required("killsHeartTarget", out.killsHeartTarget)
        .required("speedKillsHeartTarget", out.speedKillsHeartTarget)
        .required("gameOverPenalty", out.gameOverPenalty)
        .finish();
}

void read(const Node& node, GibsTuning& out) {
    Record(node)
        .required("startVelocity", out.startVelocity)
        .required("acceleration", out.acceleration)
        .required("rotationSpeed", out.rotationSpeed)
        .finish();
}

void read(const Node& node, CircleGestureTuning& out) {
    Record(node)
        .required("minCheckFrames", out.minCheckFrames)
        .required("minRedirectionDt", out.minRedirectionDt)
        .required("maxFirstCheckpointTime", out.maxFirstCheckpointTime)
        .required("maxNextCheckpointTime", out.maxNextCheckpointTime)
        .required("maxCircleTime", out.maxCircleTime)
        .finish();
}

template <class T>
void read(const Node& node, MachineTuning::UpDown<T>& out) {
    Record(node).required("up", out.up).required("down", out.down).finish();
}

void read(const Node& node, MachineTuning& out) {
    Record m(node);
    {
        Record r(m.take("bigButton"));
        r.required("hitBox", out.bigButton.hitBox).finish();
    }
    {
        Record r(m.take("lever"));
        r.required("target", out.lever.target);
        Record box(r.take("hitBox"));
        box.required("position", out.lever.hitBox.position)
            .required("width", out.lever.hitBox.width)
            .required("height", out.lever.hitBox.height)
            .finish();
        r.finish();
    }
    {
        Record r(m.take("valve"));
        r.required("hitBox", out.valve.hitBox).required("turns", out.valve.turns).finish();
    }
    {
        Record r(m.take("pump"));
        r.required("hitBox", out.pump.hitBox).required("count", out.pump.count).finish();
    }
    {
        Record r(m.take("code"));
        Record box(r.take("hitBox"));
        box.required("positions", out.code.hitBox.positions)
            .required("width", out.code.hitBox.width)
            .required("height", out.code.hitBox.height)
            .finish();
        r.required("layout", out.code.layout).required("shuffled", out.code.shuffled).finish();
    }
    {
        Record r(m.take("radio"));
        r.required("maxAngularMovement", out.radio.maxAngularMovement)
            .required("signalMinProximity", out.radio.signalMinProximity)
            .required("validSignalMinProximity", out.radio.validSignalMinProximity)
            .required("validTimeTarget", out.radio.validTimeTarget)
            .required("hitBox", out.radio.hitBox)
            .finish();
    }
    m.finish();
}

void read(const Node& node, ItemTuning& out) {
    Record(node).required("hitBox", out.hitBox).finish();
}

void read(const Node& node, MushroomTuning& out) {
    Record(node)
        .required("blue", out.blue)
        .required("green", out.green)
        .required("red", out.red)
        .finish();
}

void read(const Node& node, GestureTuning& out) {
    Record(node)
        .required("maxDeltaDistance", out.maxDeltaDistance)
        .required("maxPointsForWrongGesture", out.maxPointsForWrongGesture)
        .finish();
}

void read(const Node& node, TapTuning& out) {
    Record(node)
        .required("delay", out.delay)
        .required("minFrames", out.minFrames)
        .required("maxDistance", out.maxDistance)
        .finish();
}

void read(const Node& node, SwipeTuning& out) {
    Record(node)
        .required("minLength", out.minLength)
        .required("maxLength", out.maxLength)
        .required("minHitBoxDistance", out.minHitBoxDistance)
        .required("maxDuration", out.maxDuration)
        .required("minLengthForNearestPointComputation", out.minLengthForNearestPointComputation)
        .finish();
}

void read(const Node& node, PushTuning& out) {
    Record(node).required("delay", out.delay).required("minFrames", out.minFrames).finish();
}

void read(const Node& node, MedalTable& out) {
    Record(node)
        .required("bronze", out.bronze)
        .required("silver", out.silver)
        .required("gold", out.gold)
        .finish();
}

void read(const Node& node, MedalsTuning& out) {
    Record(node).required("arcade", out.arcade).required("speedrun", out.speedrun).finish();
}

void read(const Node& node, GameConfig& g) {
    Record r(node);
    r.required("player", g.player)
        .required("animals", g.animals)
        .required("scoring", g.scoring)
        .required("gibs", g.gibs);
    {
        Record flower(r.take("flowerAnimal"));
        flower.required("particleQuantity", g.flowerAnimal.particleQuantity).finish();
    }
    r.required("circle", g.circle)
        .required("fox", g.fox)
        .required("quobble", g.quobble)
        .required("wolf", g.wolf)
        .required("rabbit", g.rabbit)
        .required("decapitateRabbit", g.decapitateRabbit)
        .required("ninjaRabbit", g.ninjaRabbit)
        .required("tavrik", g.tavrik)
        .required("raccoon", g.raccoon)
        .required("tortoise", g.tortoise)
        .required("frog", g.frog)
        .required("porcupine", g.porcupine)
        .required("ninjaPorcupine", g.ninjaPorcupine)
        .required("skunk", g.skunk)
        .required("bird", g.bird)
        .required("bat", g.bat)
        .required("wildboar", g.wildboar)
        .required("armadillo", g.armadillo)
        .required("armadillo_heat", g.armadillo_heat)
        .required("snake", g.snake)
        .required("bear", g.bear)
        .required("hive", g.hive)
        .required("machine", g.machine)
        .required("flower", g.flower)
        .required("nest", g.nest)
        .required("butterfly", g.butterfly)
        .required("dragonfly", g.dragonfly)
        .required("bee", g.bee)
        .required("mushroom", g.mushroom)
        .required("sideScreenTolerance", g.sideScreenTolerance)
        .required("gesture", g.gesture)
        .required("tap", g.tap)
        .required("swipe", g.swipe)
        .required("push", g.push)
        .required("medals", g.medals)
        .finish();
}

std::optional<int> AnimalsTuning::limit(std::string_view kind, Difficulty difficulty) const {
    const auto it = limits.find(std::string(kind));
    if (it == limits.end()) return std::nullopt;
    const int* v = it->second.find(difficulty);
    return v ? std::optional<int>(*v) : std::nullopt;
}

const AnimalKind* GameConfig::kind(std::string_view name) const {
    const std::array<std::pair<std::string_view, const AnimalKind*>, 21> kinds{{
        {"fox", &fox},
        {"quobble", &quobble},
        {"wolf", &wolf},
        {"rabbit", &rabbit},
        {"decapitateRabbit", &decapitateRabbit},
        {"ninjaRabbit", &ninjaRabbit},
        {"tavrik", &tavrik},
        {"raccoon", &raccoon},
        {"tortoise", &tortoise},
        {"frog", &frog},
        {"porcupine", &porcupine},
        {"ninjaPorcupine", &ninjaPorcupine},
        {"skunk", &skunk},
        {"bird", &bird},
        {"bat", &bat},
        {"wildboar", &wildboar},
        {"armadillo", &armadillo},
        {"armadillo_heat", &armadillo_heat},
        {"snake", &snake},
        {"bear", &bear},
        {"hive", &hive},
    }};
    for (const auto& [n, k] : kinds)
        if (n == name) return k;
    return nullptr;
}

double GameConfig::cooldownTime(std::string_view name) const {
    const AnimalKind* k = kind(name);
    return k && k->cooldownTime ? *k->cooldownTime : animals.defaultCooldownTime;
}

GameConfig loadGame(const nlohmann::json& table, const std::string& file,
                    const GameEnvironment& environment) {
    const DensityFactors density = DensityFactors::fromCdpi(environment.cdpi);
    GameConfig game = readTable<GameConfig>(table, DataSource{file, &density});
    game.density = density;
    game.isAndroid = environment.isAndroid;
    game.version = environment.version;
    game.sessionId = environment.sessionId;
    return game;
}

}  // namespace pb
