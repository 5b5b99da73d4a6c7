/*
 * Turns the parsed challenge table into a ChallengesConfig, or stops with an error at the first
 * bad field. loadChallenges reads the shared medal sets, compares the table's ids with
 * challengeIds() and passes each entry to a Checker. The Checker reads the fields common to all
 * kinds, then those of the entry's type, and checks that they work together. It borrows the game
 * config and the sound catalogue to look up presets, kinds and sounds, so both must be loaded
 * first. Sheet names are left to the caller, which has the sprite catalogue.
 */
#include "config/Challenges.h"

#include <algorithm>
#include <array>
#include <utility>

#include "config/ChallengeIds.h"
#include "config/TutorialKeys.h"
#include "platform/JsonLimits.h"
#include "tessomar/SoundCatalogue.h"
#include "tessomar/Utils.h"

namespace pb {

namespace {

// The one place that pairs types with their names in the table: both lookups and the error text go
// through it. A new ChallengeType needs an entry here, or its name can't be read and
// challengeTypeName falls back to "swarm".
constexpr std::array kTypes = {
    std::pair{ChallengeType::Swarm, "swarm"},
    std::pair{ChallengeType::Waves, "waves"},
    std::pair{ChallengeType::Boss, "boss"},
    std::pair{ChallengeType::Bear, "bear"},
    std::pair{ChallengeType::Machine, "machine"},
    std::pair{ChallengeType::Order, "order"},
    std::pair{ChallengeType::SkunkFart, "skunk_fart"},
    std::pair{ChallengeType::SnakeFollow, "snake_follow"},
    std::pair{ChallengeType::Mimic, "mimic"},
    std::pair{ChallengeType::Thunder, "thunder"},
    std::pair{ChallengeType::LcdHandheld, "lcd_handheld"},
    std::pair{ChallengeType::RabbitNinja, "rabbit_ninja"},
    std::pair{ChallengeType::SuperBear, "super_bear"},
    std::pair{ChallengeType::SuperBird, "super_bird"},
};

std::string named(const std::string& name) {
    return "\"" + platform::JsonLimits::cut(name, 60) + "\"";
}

// Joins the names for an error message, with commas between them and "or" before the last:
// "swarm", "waves", and so on up to "super_bear" or "super_bird".
std::string typeList() {
    std::string out;
    for (std::size_t i = 0; i < kTypes.size(); ++i) {
        if (i > 0) out += i + 1 == kTypes.size() ? " or " : ", ";
        out += std::string("\"") + kTypes[i].second + "\"";
    }
    return out;
}

}  // namespace

std::string_view challengeTypeName(ChallengeType type) {
    for (const auto& [t, name] : kTypes)
        if (t == type) return name;
    // Reached only by a value that has no entry in kTypes.
    return "swarm";
}

std::optional<ChallengeType> challengeTypeFromName(std::string_view name) {
    for (const auto& [t, n] : kTypes)
        if (n == name) return t;
    return std::nullopt;
}

bool isSwarmType(ChallengeType type) {
    return type == ChallengeType::Swarm || type == ChallengeType::LcdHandheld ||
           type == ChallengeType::SkunkFart || type == ChallengeType::Thunder;
}

// Found by the table readers' templates through the type's namespace.
static void read(const Node& node, ChallengeType& out) {
    // An unknown name fails with the full list of valid ones. The dereference below relies on
    // fail() not returning.
    std::string name;
    pb::read(node, name);
    const auto type = challengeTypeFromName(name);
    if (!type) node.fail(typeList());
    out = *type;
}

// Lists, texts and numbers are refused here, so the later checks can look up keys such as "type"
// and "doNotHide" in an object.
void read(const Node& node, nlohmann::json& out) {
    if (!node.json().is_object()) node.fail("a record of animal options");
    out = node.json();
}

// Tries gold first, because a result good enough for gold also meets the easier thresholds. With
// times of 30, 45 and 60 seconds, a best of 40 misses gold (40 <= 30 is false) and meets silver
// (40 <= 45), so it earns 2. With points of 300, 200 and 100, a best of 200 also earns 2. The
// negated test at the top sends NaN to 0 along with zero and negative values.
int ChallengeDefinition::medalFor(double best) const {
    if (!(best > 0)) return 0;
    // Points reach a threshold at or above it, a time at or below it.
    const auto earns = [&](double threshold) {
        return score ? best >= threshold : best <= threshold;
    };
    return earns(medals.gold) ? 3 : earns(medals.silver) ? 2 : earns(medals.bronze) ? 1 : 0;
}

ChallengesConfig& ChallengesConfig::add(ChallengeDefinition definition) {
    // The key is a copy, so the stored definition keeps its own id when it is moved into the map.
    std::string id = definition.id;
    byId[std::move(id)] = std::move(definition);
    return *this;
}

// Returns null for an unknown id. A std::map doesn't move its entries when others are added, so
// the pointer stays good until that entry is erased or the map goes; add() with the same id
// changes the definition behind it.
const ChallengeDefinition* ChallengesConfig::find(std::string_view id) const {
    const auto it = byId.find(std::string(id));
    return it == byId.end() ? nullptr : &it->second;
}

namespace {

// Checks what the challenge classes read of a definition, beyond the types.
class Checker {
public:
    // Keeps references, not copies: the game config and the catalogue must outlive the Checker.
    Checker(const GameConfig& game, const tessomar::SoundCatalogue& sounds)
        : game_(game), sounds_(sounds) {}

    ChallengeDefinition challenge(const Node& node, const std::string& id,
                                  const std::map<std::string, MedalTable>& medalSets) const;

private:
    void sound(const Node& node) const {
        std::string key;
        pb::read(node, key);
        if (!sounds_.find(key)) node.failWith("unknown sound " + named(key));
    }
    // Looks up a preset by its own name, which may differ from its kind. The return relies on
    // failWith() not returning, since the iterator would then be end().
    const AnimalPreset* preset(const Node& node, const std::string& name) const {
        const auto it = game_.animals.presets.find(name);
        if (it == game_.animals.presets.end())
            node.failWith("unknown animal preset " + named(name));
        return &it->second;
    }
    // A kind exists when at least one preset has it as its type. Limits and wave animals name
    // kinds, while swarm animals and start animals name presets.
    bool isKind(const std::string& kind) const {
        for (const auto& [name, preset] : game_.animals.presets)
            if (preset.type == kind) return true;
        return false;
    }
    // Written as a negation so that NaN fails as well as zero and negative values.
    static void positive(const Node& node, double value) {
        if (!(value > 0)) node.fail("a number above 0");
    }
    static void atLeastOne(const Node& node, int value) {
        if (value < 1) node.fail("a whole number of at least 1");
    }
    // The maximum may be left out and is checked only when given.
    static void bounds(const Node& node, const SpeedBounds& b) {
        positive(node.child("min"), b.min);
        if (b.max) positive(node.child("max"), *b.max);
    }
    // A missing value or one that isn't a boolean counts as false, so 1 or "true" doesn't satisfy
    // the checks that need it. Testing the type first also keeps get<bool>() from throwing the
    // JSON library's own error, which wouldn't name the file and key.
    static bool doNotHide(const nlohmann::json& attributes) {
        const auto it = attributes.find("doNotHide");
        return it != attributes.end() && it->is_boolean() && it->get<bool>();
    }

    void medals(const Node& node, ChallengeDefinition& def,
                const std::map<std::string, MedalTable>& sets) const;
    void swarm(const Node& node, const SwarmFields& f) const;
    void waves(const Node& node, const WavesFields& f) const;
    void superBird(const Node& node, const SuperBirdFields& f) const;
    RabbitNinjaFields rabbitNinja(Record& r) const;

    const GameConfig& game_;
    const tessomar::SoundCatalogue& sounds_;
};

// Takes either the name of a shared set or the three thresholds written in place, and puts both
// through the same order check. def.score must be read before, as it decides the direction. Equal
// thresholds are allowed. Only the smallest is compared with 0, since the order then covers the
// other two: times of 30, 45 and 60 pass on gold, points of 300, 200 and 100 on bronze.
void Checker::medals(const Node& node, ChallengeDefinition& def,
                     const std::map<std::string, MedalTable>& sets) const {
    if (!node.present()) node.failWith("missing (expected a medal set or {gold, silver, bronze})");
    if (node.json().is_string()) {
        def.medalSet = node.json().get<std::string>();
        const auto it = sets.find(def.medalSet);
        if (it == sets.end()) node.failWith("unknown medal set " + named(def.medalSet));
        def.medals = it->second;
    } else {
        pb::read(node, def.medals);
    }
    const auto& m = def.medals;
    // A better medal asks for a better result: less time, or more points.
    const bool ordered = def.score ? m.gold >= m.silver && m.silver >= m.bronze && m.bronze > 0
                                   : m.gold <= m.silver && m.silver <= m.bronze && m.gold > 0;
    if (!ordered)
        node.failWith(def.score
                          ? "gold, silver and bronze must be points above 0 from the most"
                          : "gold, silver and bronze must be seconds above 0 from the fewest");
}

void Checker::swarm(const Node& node, const SwarmFields& f) const {
    atLeastOne(node.child("animalCount"), f.animalCount);
    checkAnimalWeights(node.child("animals"), game_, sounds_);
    bounds(node.child("spawnSpeed"), f.spawnSpeed);
    bounds(node.child("animalSpeed"), f.animalSpeed);
    // A porcupine to clear can't be killed and doesn't clear by leaving unless
    // escapes count: the challenge would never end.
    const auto mustClear = [&](const Node& n, const std::string& name) {
        if (preset(n, name)->type == "porcupine" && !f.countPorcupines)
            n.failWith(
                "a porcupine among the animals to clear never clears: set countPorcupines "
                "or use the porcupine stream");
    };
    // These keys are preset names, so the lookup inside mustClear also refuses a start animal or
    // weight with no preset. What counts is the preset's type: a porcupine preset under another
    // name is caught too.
    for (const auto& item : node.child("animals").json().items())
        mustClear(node.child("animals").child(item.key()), item.key());
    for (const auto& [name, entry] : f.start) mustClear(node.child("start").child(name), name);
    // Limits are keyed by kind, so one limit covers all presets of that type. A limit of 0 is
    // refused; a kind without a limit is left out of the record.
    for (const auto& [kind, limit] : f.limits) {
        const Node n = node.child("limits").child(kind);
        if (!isKind(kind)) n.failWith("unknown animal kind " + named(kind));
        atLeastOne(n, limit);
    }
    // The separate stream may send porcupines even when countPorcupines is false, as they aren't
    // among the animals to clear.
    if (f.porcupine) {
        positive(node.child("porcupine").child("spawnSpeed"), f.porcupine->spawnSpeed);
        atLeastOne(node.child("porcupine").child("limit"), f.porcupine->limit);
    }
}

// Each wave must be able to end, so the checks go down to single animals and name the wave and
// entry at fault. An empty list of waves and an empty wave are both refused.
void Checker::waves(const Node& node, const WavesFields& f) const {
    const Node list = node.child("waves");
    if (f.waves.empty()) list.fail("a list of waves");
    for (std::size_t w = 0; w < f.waves.size(); ++w) {
        const Node wave = list.element(w);
        if (f.waves[w].empty()) wave.fail("a list of animals");
        for (std::size_t i = 0; i < f.waves[w].size(); ++i) {
            const Node entry = wave.element(i);
            const auto& attributes = f.waves[w][i].attributes;
            const auto type = attributes.find("type");
            // The text test comes before get<std::string>(), so a number here gives an error with
            // its place in the table.
            if (type == attributes.end() || !type->is_string())
                entry.child("attributes").failWith("missing type (expected an animal kind)");
            const std::string kind = type->get<std::string>();
            if (!isKind(kind))
                entry.child("attributes")
                    .child("type")
                    .failWith("unknown animal kind " + named(kind));
            // Only kills count: a wave animal that can't die or that leaves
            // would hold the wave open for ever.
            if (kind == "porcupine")
                entry.child("attributes")
                    .child("type")
                    .failWith("a porcupine can't be killed, so its wave would never end");
            if (!doNotHide(attributes))
                entry.child("attributes")
                    .failWith(
                        "a wave animal needs doNotHide true: one that leaves is never replaced");
            positive(entry.child("animalSpeed"), f.waves[w][i].animalSpeed);
        }
    }
}

void Checker::superBird(const Node& node, const SuperBirdFields& f) const {
    positive(node.child("spawnSpeed"), f.spawnSpeed);
    checkAnimalWeights(node.child("animals"), game_, sounds_);
    const Node start = node.child("start");
    // Must come before rbegin() is dereferenced below, which an empty map doesn't allow.
    if (f.start.empty()) start.fail("the start animals, the last of them the super bird");
    for (const auto& [name, entry] : f.start) preset(start.child(name), name);
    // The last one created is the bird to kill: it must stay.
    const auto& [name, bird] = *f.start.rbegin();
    if (!doNotHide(bird.attributes))
        start.child(name)
            .child("attributes")
            .failWith("the super bird needs doNotHide true: one that leaves is never replaced");
}

// Takes its fields from the record by hand instead of through a fields() list, because the combo
// sizes are JSON keys, thus texts, and have to become whole numbers.
RabbitNinjaFields Checker::rabbitNinja(Record& r) const {
    RabbitNinjaFields f;
    const Node waves = r.takeRequired("waves", "a list of {rabbits, porcupines, delay}");
    pb::read(waves, f.waves);
    if (f.waves.empty()) waves.fail("a list of {rabbits, porcupines, delay}");
    for (std::size_t i = 0; i < f.waves.size(); ++i) {
        // A wave ends when its last rabbit has left play: without one it never ends.
        if (f.waves[i].rabbits < 1)
            waves.element(i).child("rabbits").fail(
                "a whole number of at least 1 (a wave "
                "without rabbits never ends)");
        if (f.waves[i].porcupines < 0)
            waves.element(i).child("porcupines").fail("a whole number of at least 0");
    }
    pb::read(r.takeRequired("points", "{rabbit, porcupine}"), f.points);
    const Node combo = r.takeRequired("combo", "a record of combo sizes and bonuses");
    std::map<std::string, double> bonuses;
    pb::read(combo, bonuses);
    // The whole key must be a number. "3" uses one character of one and gives 3; "3x" uses one of
    // two and fails. A key that stoi can't read, or one too large for an int, throws and leaves n
    // at 0, so the n < 1 test refuses it, even when the key is empty.
    for (const auto& [size, bonus] : bonuses) {
        std::size_t used = 0;
        int n = 0;
        try {
            n = std::stoi(size, &used);
        } catch (const std::exception&) {
            used = 0;
        }
        if (used != size.size() || n < 1)
            combo.child(size).failWith("a combo size is a whole number of at least 1");
        f.combo[n] = bonus;
    }
    return f;
}

// Reads the common fields first, because the type read there picks the branch below and score sets
// the direction of the medals. The Record takes the values, while node serves to name the place of
// an error. A definition is returned only when all the checks have passed.
ChallengeDefinition Checker::challenge(const Node& node, const std::string& id,
                                       const std::map<std::string, MedalTable>& sets) const {
    ChallengeDefinition def;
    def.id = id;
    Record r(node);
    r.required("type", def.type)
        .required("environment", def.environment)
        .optional("tutorial", def.tutorial)
        .optional("music", def.music)
        .optional("preload", def.preload)
        .optional("unload", def.unload)
        .optional("timePenalty", def.timePenalty)
        .optional("score", def.score);
    // Only the thrown rabbits keep a score; every other kind is timed.
    if (def.score != (def.type == ChallengeType::RabbitNinja))
        node.child("score").failWith(def.score ? "only a \"rabbit_ninja\" challenge keeps a score"
                                               : "a \"rabbit_ninja\" challenge keeps a score: "
                                                 "set score true");
    // Comes after the score check, so a wrong score flag is reported as such and not as medals in
    // the wrong order.
    medals(r.take("medals"), def, sets);
    if (def.tutorial && !isTutorialKey(*def.tutorial))
        node.child("tutorial").failWith("unknown lesson key " + named(*def.tutorial));
    if (def.music) sound(node.child("music"));
    // Without a "preload" or "unload" record, or without sounds in it, present() is false and the
    // loop doesn't run.
    for (const char* key : {"preload", "unload"}) {
        const Node sounds = node.child(key).child("sounds");
        for (std::size_t i = 0; sounds.present() && i < sounds.json().size(); ++i)
            sound(sounds.element(i));
    }

    // Takes an empty field struct by value, fills it from the record and returns it, so each
    // branch below gets its own type.
    const auto typed = [&](auto fields) {
        readFields(r, fields);
        return fields;
    };
    // Each branch reads, checks and stores the fields of one kind in the variant, and as<T>()
    // later finds them by that type. Without a default, a compiler can warn when a new type has no
    // branch.
    switch (def.type) {
        case ChallengeType::Swarm:
        case ChallengeType::LcdHandheld:
        case ChallengeType::SkunkFart:
        case ChallengeType::Thunder: {
            auto f = typed(SwarmFields{});
            swarm(node, f);
            def.kind = std::move(f);
            break;
        }
        case ChallengeType::Waves: {
            auto f = typed(WavesFields{});
            waves(node, f);
            def.kind = std::move(f);
            break;
        }
        case ChallengeType::Order: {
            auto f = typed(OrderFields{});
            atLeastOne(node.child("animalCount"), f.animalCount);
            positive(node.child("spawnSpeed"), f.spawnSpeed);
            positive(node.child("animalSpeed"), f.animalSpeed);
            def.kind = f;
            break;
        }
        case ChallengeType::SuperBird: {
            auto f = typed(SuperBirdFields{});
            superBird(node, f);
            def.kind = std::move(f);
            break;
        }
        case ChallengeType::SuperBear: {
            auto f = typed(SuperBearFields{});
            if (f.health < 1) node.child("health").fail("a number of at least 1");
            atLeastOne(node.child("spawnPoint"), f.spawnPoint);
            positive(node.child("bearSpeed"), f.bearSpeed);
            bounds(node.child("hiveSpeed"), f.hiveSpeed);
            bounds(node.child("hiveSpawnSpeed"), f.hiveSpawnSpeed);
            def.kind = std::move(f);
            break;
        }
        case ChallengeType::SnakeFollow: {
            auto f = typed(SnakeFollowFields{});
            positive(node.child("health"), f.health);
            def.kind = f;
            break;
        }
        case ChallengeType::Mimic: {
            auto f = typed(MimicFields{});
            positive(node.child("animalSpeed"), f.animalSpeed);
            def.kind = f;
            break;
        }
        case ChallengeType::RabbitNinja:
            def.kind = rabbitNinja(r);
            break;
        case ChallengeType::Boss:
        case ChallengeType::Bear:
        case ChallengeType::Machine: {
            // The case labels let in just these three types, so what is neither boss nor bear is a
            // machine.
            const LevelType level = def.type == ChallengeType::Boss   ? LevelType::Boss
                                    : def.type == ChallengeType::Bear ? LevelType::Bear
                                                                      : LevelType::Machine;
            // Gets the same Record, so the level's fields are taken from it before finish() runs.
            // Only the level type is kept in kind.
            checkLevelTypeFields(level, r, game_, sounds_);
            def.kind = LevelChallengeFields{level};
            break;
        }
    }
    // Has to follow the switch: until then the kind's own fields haven't been taken from the
    // record.
    r.finish();
    def.record = node.json();
    return def;
}

}  // namespace

ChallengesConfig loadChallenges(const nlohmann::json& table, const std::string& file,
                                const GameConfig& game, const tessomar::SoundCatalogue& sounds) {
    const DataSource source{.file = file};
    const Node root(&table, source, "");
    Record top(root);
    std::map<std::string, MedalTable> sets;
    // Without shared sets the map stays empty, and a challenge that names a set fails in medals().
    top.optional("medalSets", sets);
    const Node list = top.takeRequired("challenges", "a record of the 36 challenges by id");
    top.finish();
    if (!list.json().is_object()) list.fail("a record of the 36 challenges by id");
    const Checker checker(game, sounds);
    ChallengesConfig out;
    const auto& ids = challengeIds();
    // Unknown ids are looked for before missing ones, so a misspelled "foxx" is reported itself,
    // not as a missing "fox".
    for (const auto& item : list.json().items())
        if (std::find(ids.begin(), ids.end(), item.key()) == ids.end())
            list.child(item.key())
                .failWith("unknown challenge id " + named(item.key()) +
                          " (the grid shows 36 fixed ids)");
    // The grid shows every id; one missing would leave a hole in its pages.
    for (const auto& id : ids) {
        const Node entry = list.child(id);
        if (!entry.present()) entry.failWith("missing (expected the challenge " + named(id) + ")");
        // The map sorts by id, so code that needs the grid's order must go through challengeIds().
        out.byId.emplace(id, checker.challenge(entry, id, sets));
    }
    return out;
}

}  // namespace pb
