/*
 * Checks the level tables and turns them into lists of level definitions. loadModes reads two
 * lists through one Checker: for each level, readList works out which difficulties play it, and
 * Checker::level then tests the JSON against that set before the fields of the level's type are
 * read. Challenges reach the same checks through two free functions, but may not give values per
 * difficulty. LevelFields::fromRecord reads a single record without the Checker. The code relies
 * on a node's fail and failWith not returning, as the lines after them use the value just tested.
 */
#include "config/Levels.h"

#include <algorithm>
#include <set>

#include "config/Game.h"
#include "config/MachineInstructions.h"
#include "config/TutorialKeys.h"
#include "platform/JsonLimits.h"
#include "tessomar/SoundCatalogue.h"
#include "tessomar/Utils.h"

namespace pb {

namespace {
// A name from the data, quoted and kept short for a message.
std::string named(const std::string& name) {
    return "\"" + platform::JsonLimits::cut(name, 60) + "\"";
}
}  // namespace

void read(const Node& node, BossWaveType& out) {
    std::string name;
    read(node, name);
    const auto type = platform::fromName<BossWaveType>(name);
    if (!type) node.fail("\"simple\" or \"infinite\"");
    out = *type;
}

void read(const Node& node, ControlType& out) {
    std::string name;
    read(node, name);
    const auto control = platform::fromName<ControlType>(name);
    if (!control)
        node.failWith("unknown control " + named(name) +
                      " (expected lever, pump, valve, code, radio or bigButton)");
    out = *control;
}

// Reads the fields of one record for a level type. Anything but an object gives the default
// fields. The Checker plays no part here, so sounds and animal names are not looked up.
LevelFields LevelFields::fromRecord(const nlohmann::json& record, std::optional<LevelType> type) {
    LevelFields out;
    if (!record.is_object()) return out;
    const DataSource source{.file = "a level record"};
    Record r(Node(&record, source, ""));
    // The caller's type wins; the record's own "type" counts only when none was passed. A name
    // that matches no level type leaves the type empty, which leads to the readFields branch
    // below.
    if (const auto own = record.find("type"); !type && own != record.end() && own->is_string())
        type = platform::fromName<LevelType>(own->get<std::string>());
    if (type == LevelType::Machine) {
        readTable(r, out, LevelFields::commonFields());
        readTable(r, out, LevelFields::machineFields());
    } else {
        readFields(r, out);
    }
    return out;
}

// Found by the table readers' templates through the type's namespace.
void read(const Node& node, AnimalWeights& out) {
    // Tests only the outer shape and keeps the JSON as it is. The entries are tested by
    // Checker::weights.
    if (!node.json().is_object()) node.fail("a record of animal weights");
    out.table = node.json();
}

// Both shapes are accepted here because this reader cannot see the wave's other keys.
// Checker::wave picks the right one from "type" and "random".
void read(const Node& node, WaveAnimals& out) {
    if (!node.json().is_object() && !node.json().is_array())
        node.fail("a list of animal counts or a record of animal weights");
    out.table = node.json();
}

// Easy leaves out the last level of a list: of 10 levels it plays 9, the other difficulties 10. A
// list of one level keeps that level on Easy too.
int levelsPlayed(Difficulty difficulty, int listSize) {
    return difficulty == Difficulty::Easy ? std::max(1, listSize - 1) : listSize;
}

// Ids count from 1, so id 1 is levels[0], and an id outside the list gives null. The pointer
// refers into the vector and is good only until the list changes or goes away.
const LevelDefinition* LevelList::level(int id) const {
    if (id < 1 || id > size()) return nullptr;
    return &levels[static_cast<std::size_t>(id - 1)];
}

// Found by the table readers' templates through the types' namespace.
static void read(const Node& node, LevelType& out) {
    std::string name;
    pb::read(node, name);
    if (const auto type = platform::fromName<LevelType>(name)) {
        out = *type;
        return;
    }
    node.fail("\"arcade\", \"boss\", \"bear\" or \"machine\"");
}

namespace {

// Checks what the level classes read of a definition.
class Checker {
public:
    // Collects the preset names and their types once, so that later tests are set lookups. Weights
    // and counts are keyed by preset name, bosses by type. The sound catalogue is held by
    // reference and must outlive the checker.
    Checker(const GameConfig& game, const tessomar::SoundCatalogue& sounds) : sounds_(sounds) {
        for (const auto& [name, preset] : game.animals.presets) {
            presets_.insert(name);
            kinds_.insert(preset.type);
        }
    }

    // The level, which runs of the difficulties in `played` play.
    LevelDefinition level(const Node& node, const std::vector<Difficulty>& played) const;
    // What a challenge shares with the levels.
    void animalWeights(const Node& node) const { weights(node); }
    // Checks a challenge's fields. With plainOnly_ set, perDifficulty refuses a value split by
    // difficulty. Nothing sets the flag back, so a checker used here should not go on to check
    // levels. The record is not finished either; that is left to the caller.
    void typeFields(LevelType type, Record& r) const {
        played_.clear();
        plainOnly_ = true;
        checkType(type, r);
    }

private:
    // A value given plainly or per difficulty: `check` sees each entry, and
    // each difficulty the level is played on needs one.
    template <class F>
    void perDifficulty(const Node& node, F check) const {
        // A value without difficulty keys stands for all difficulties and is checked once.
        // Otherwise each entry is checked, even one for a difficulty that does not play the level,
        // so unused entries must be valid too.
        const auto& j = node.json();
        if (!j.is_object() || !detail::hasDifficultyKey(j)) return check(node);
        if (plainOnly_) node.failWith("one value (a challenge has no difficulty)");
        for (const auto& item : j.items()) {
            // Challenge is a Difficulty as well, so a successful name lookup is not enough and it
            // has to be turned away by itself.
            const auto d = difficultyFromName(item.key());
            if (!d || *d == Difficulty::Challenge)
                node.child(item.key())
                    .failWith("unknown difficulty key (expected easy, hard or nightmare)");
            check(node.child(item.key()));
        }
        // Only the difficulties that play the level need an entry. The last of 10 arcade levels is
        // not played on Easy, so there "hard" and "nightmare" are enough, while level 9 needs
        // "easy" too.
        for (const Difficulty d : played_)
            if (!j.contains(difficultyName(d)))
                node.failWith("no value for " + std::string(difficultyName(d)) +
                              " (the level is played on " + playedNames() + ")");
    }
    // Joins the names for a message: three entries read "easy, hard and nightmare", two are joined
    // by "and", and one stands alone.
    std::string playedNames() const {
        std::string out;
        for (std::size_t i = 0; i < played_.size(); ++i) {
            if (i > 0) out += i + 1 == played_.size() ? " and " : ", ";
            out += difficultyName(played_[i]);
        }
        return out;
    }
    // The limit itself passes, so with the default a zero is accepted and a negative number is
    // not.
    static void number(const Node& node, double low = 0) {
        double v = 0;
        pb::read(node, v);
        if (v < low) node.fail("a number of at least " + tessomar::Utils::numberText(low));
    }
    static void count(const Node& node) {
        int n = 0;
        pb::read(node, n);
        if (n < 0) node.fail("a whole number of at least 0");
    }
    void sound(const Node& node) const {
        std::string key;
        pb::read(node, key);
        if (!sounds_.find(key)) node.failWith("unknown sound " + named(key));
    }
    void preset(const Node& node, const std::string& name) const {
        if (!presets_.count(name)) node.failWith("unknown animal preset " + named(name));
    }
    static void bounds(const Node& node) {
        Record r(node);
        number(r.takeRequired("min", "a number"));
        number(r.takeRequired("max", "a number"));
        r.finish();
    }
    // Preset -> weight, or {proba, parameters, attributes, spawnPointType, startFrom}.
    void weights(const Node& node) const {
        // An empty record is refused, since a weighted choice needs at least one preset. An entry
        // is either a plain number or a record whose "proba" holds that number, next to optional
        // settings.
        if (!node.json().is_object() || node.json().empty())
            node.fail("a record of animal weights");
        for (const auto& item : node.json().items()) {
            const Node entry = node.child(item.key());
            preset(entry, item.key());
            if (!entry.json().is_object()) {
                number(entry);
                continue;
            }
            Record r(entry);
            number(r.takeRequired("proba", "a number"));
            for (const char* key : {"parameters", "attributes"})
                if (const Node n = r.take(key); n.present() && !n.json().is_object())
                    n.fail("a record of animal options");
            // The text is thrown away: reading it only tests its type and marks the keys as read
            // before finish. The same variable can therefore serve both keys.
            std::optional<std::string> text;
            r.optional("spawnPointType", text).optional("startFrom", text);
            r.finish();
        }
    }
    // Preset -> how many.
    void counts(const Node& node) const {
        // Unlike weights, an empty record passes here, and each entry must be a plain whole
        // number.
        if (!node.json().is_object()) node.fail("a record of animal counts");
        for (const auto& item : node.json().items()) {
            preset(node.child(item.key()), item.key());
            count(node.child(item.key()));
        }
    }
    // A list of count tables (or weights, in a random or infinite wave).
    void countList(const Node& node) const {
        // Used for waves that are neither infinite nor random. An empty list and empty tables
        // pass. In a record entry "proba" is a count here, so it must be whole, where weights
        // would take a fraction.
        if (!node.json().is_array()) node.fail("a list of animal counts");
        for (std::size_t i = 0; i < node.json().size(); ++i) {
            const Node table = node.element(i);
            if (!table.json().is_object()) table.fail("a record of animal counts");
            for (const auto& item : table.json().items()) {
                const Node entry = table.child(item.key());
                preset(entry, item.key());
                if (!entry.json().is_object()) {
                    count(entry);
                    continue;
                }
                Record r(entry);
                count(r.takeRequired("proba", "a whole number"));
                if (const Node n = r.take("parameters"); n.present() && !n.json().is_object())
                    n.fail("a record of animal options");
                r.finish();
            }
        }
    }
    // Boss and bear levels share one set of fields. A new level type needs a case here and a
    // branch in Checker::level, or its own fields go unchecked and unread. The record is left
    // unfinished so that the caller can finish it.
    void checkType(LevelType type, Record& r) const {
        switch (type) {
            case LevelType::Arcade:
                arcadeFields(r);
                break;
            case LevelType::Boss:
            case LevelType::Bear:
                bossFields(r);
                break;
            case LevelType::Machine:
                machineFields(r);
                break;
        }
    }
    void boss(const Node& node) const;
    void wave(const Node& node) const;
    void arcadeFields(Record& r) const;
    void bossFields(Record& r) const;
    void machineFields(Record& r) const;

    const tessomar::SoundCatalogue& sounds_;
    std::set<std::string> presets_;
    std::set<std::string> kinds_;
    // Set at the start of a check and read by perDifficulty further down. These two are mutable
    // because the checking methods are const, so one checker must not be used by two threads at
    // once.
    mutable std::vector<Difficulty> played_;  // of the level being checked
    mutable bool plainOnly_ = false;          // a challenge's: no value per difficulty
};

void Checker::wave(const Node& node) const {
    Record r(node);
    // "type" and "random" are read first because they decide which shape "animals" must have. A
    // wave without them is simple and not random.
    BossWaveType type = BossWaveType::Simple;
    r.optional("type", type);
    const bool infinite = type == BossWaveType::Infinite;
    bool random = false;
    r.optional("random", random);
    for (const char* key : {"health", "bossDelay", "secondBossDelay", "bossSpeed", "bossInterval",
                            "animalDelay", "animalSpeed", "spawnSpeed"})
        if (const Node n = r.take(key); n.present()) number(n);
    bool finish = false;
    std::optional<std::string> text;
    r.optional("finish", finish)
        .optional("bossGroup", text)
        .optional("animalsGroup", text)
        .optional("idleAnimation", text)
        .optional("helmet", text);
    if (const Node n = r.take("animalCount"); n.present()) count(n);
    // An infinite or random wave draws its animals by weight and cannot do without them. Other
    // waves take a list of count tables and may leave the key out.
    if (const Node n = r.take("animals"); n.present()) {
        if (infinite || random)
            weights(n);
        else
            countList(n);
    } else if (infinite || random) {
        n.failWith("missing (expected the animal weights of the wave)");
    }
    std::vector<double> hives;
    r.optional("hives", hives);
    std::optional<tessomar::Range> hiveSpeed;
    r.optional("hiveSpeed", hiveSpeed);
    r.finish();
}

void Checker::boss(const Node& node) const {
    Record r(node);
    const Node bosses = r.takeRequired("bosses", "a record of boss kinds and counts");
    if (!bosses.json().is_object() || bosses.json().empty())
        bosses.fail("a record of boss kinds and counts");
    for (const auto& item : bosses.json().items()) {
        const Node entry = bosses.child(item.key());
        // The keys are animal kinds, the types of the presets, not preset names. A preset's name
        // is accepted only if it is also some preset's type.
        if (!kinds_.count(item.key())) entry.failWith("unknown animal kind " + named(item.key()));
        int n = 0;
        pb::read(entry, n);
        if (n < 1) entry.fail("a whole number of at least 1");
    }
    number(r.takeRequired("points", "a number"));
    if (const Node n = r.take("animalsMultiplicator"); n.present()) number(n);
    const Node waves = r.takeRequired("waves", "a list of waves");
    if (!waves.json().is_array() || waves.json().empty()) waves.fail("a list of waves");
    for (std::size_t i = 0; i < waves.json().size(); ++i) wave(waves.element(i));
    r.finish();
}

void Checker::arcadeFields(Record& r) const {
    // The lambda is needed because number has a second parameter, and its default is lost when the
    // function itself is passed on.
    perDifficulty(r.takeRequired("time", "a number of seconds"), [](const Node& n) { number(n); });
    if (const Node n = r.take("accelerationTime"); n.present())
        perDifficulty(n, [](const Node& e) { number(e); });
    perDifficulty(r.takeRequired("animals", "a record of animal weights"),
                  [&](const Node& n) { weights(n); });
    if (const Node n = r.take("start"); n.present())
        perDifficulty(n, [&](const Node& e) { counts(e); });
    // An arcade level gives each speed as a {min, max} pair; a machine level gives one plain
    // number under the same keys.
    for (const char* key : {"animalSpeed", "spawnSpeed"})
        perDifficulty(r.takeRequired(key, "{min, max}"), bounds);
    // Both "targets" and the "time" inside it may be missing in an arcade level. Boss, bear and
    // machine levels must give both.
    if (const Node n = r.take("targets"); n.present())
        perDifficulty(n, [](const Node& e) {
            Record t(e);
            if (const Node time = t.take("time"); time.present()) number(time);
            t.finish();
        });
}

void Checker::bossFields(Record& r) const {
    perDifficulty(r.takeRequired("time", "a number of seconds"), [](const Node& n) { number(n); });
    perDifficulty(r.takeRequired("targets", "{time}"), [](const Node& n) {
        Record t(n);
        number(t.takeRequired("time", "a number of seconds"));
        t.finish();
    });
    if (const Node n = r.take("endDelay"); n.present())
        perDifficulty(n, [](const Node& e) { number(e); });
    perDifficulty(r.takeRequired("boss", "a boss record"), [&](const Node& n) { boss(n); });
}

void Checker::machineFields(Record& r) const {
    if (const Node n = r.take("time"); n.present())
        perDifficulty(n, [](const Node& e) { number(e); });
    perDifficulty(r.takeRequired("targets", "{time}"), [](const Node& n) {
        Record t(n);
        number(t.takeRequired("time", "a number of seconds"));
        t.finish();
    });
    // Read before the instructions because it decides whether the neighbour test below applies.
    // When the key is missing the wave counts as shuffled and is tested.
    bool staticInstructions = false;
    r.optional("staticInstructions", staticInstructions);
    if (const Node n = r.take("animalsMultiplicator"); n.present())
        perDifficulty(n, [](const Node& e) { number(e); });
    for (const char* key : {"animalSpeed", "spawnSpeed"})
        perDifficulty(r.takeRequired(key, "a number"), [](const Node& n) { number(n); });
    // Filled while the instructions are checked and used by perWave afterwards, so "instructions"
    // has to come before "animals" and "start".
    std::size_t waveCount = 0;
    perDifficulty(
        r.takeRequired("instructions", "a list of instruction groups"), [&](const Node& n) {
            InstructionGroups groups;
            pb::read(n, groups);
            if (groups.empty()) n.fail("a list of instruction groups");
            // This lambda runs once for each difficulty entry. Without the reset the counts would
            // add up: two entries of 3 waves each would give 6.
            waveCount = 0;
            for (std::size_t g = 0; g < groups.size(); ++g)
                for (std::size_t w = 0; w < groups[g].size(); ++w) {
                    // Waves are counted across the groups: a group of 2 and a group of 3 make 5,
                    // so "animals" and "start" must then be lists of 5 tables.
                    ++waveCount;
                    // The node follows the same two indexes as the parsed groups, so that a
                    // message points at the wave at fault.
                    const Node waveNode = n.element(g).element(w);
                    const auto& controls = groups[g][w];
                    if (controls.empty()) waveNode.fail("a list of controls");
                    // A shuffled wave puts neighbours on different parts of the machine.
                    if (!staticInstructions && !canAlternateParts(controls))
                        waveNode.failWith(
                            "these controls cannot be shuffled so that no two neighbours use the "
                            "same block (lever and pump share one; valve, code and radio another)");
                }
        });
    // One table a wave.
    const auto perWave = [&](const Node& n, auto check) {
        // The size is compared before the loop, so each index below waveCount exists in the list.
        // When split by difficulty, each entry is a whole list of its own.
        perDifficulty(n, [&](const Node& list) {
            if (!list.json().is_array() || list.json().size() != waveCount)
                list.fail("a list of " + std::to_string(waveCount) + " tables, one a wave");
            for (std::size_t i = 0; i < waveCount; ++i) check(list.element(i));
        });
    };
    if (const Node n = r.take("animals"); n.present())
        perWave(n, [&](const Node& e) { weights(e); });
    if (const Node n = r.take("start"); n.present()) perWave(n, [&](const Node& e) { counts(e); });
}

// Reads and checks one level. readFields comes first because it fills in def.type, on which the
// later steps depend. checkType then tests the type's own fields, and only after that are they
// read into the definition.
LevelDefinition Checker::level(const Node& node, const std::vector<Difficulty>& played) const {
    // Must be set before the first perDifficulty call, which would otherwise use the previous
    // level's difficulties.
    played_ = played;
    LevelDefinition def;
    Record r(node);
    readFields(r, def);
    if (def.tutorial && !isTutorialKey(*def.tutorial))
        r.node().child("tutorial").failWith("unknown lesson key " + named(*def.tutorial));
    perDifficulty(r.node().child("music"), [&](const Node& n) { sound(n); });
    // Each of these may hold a "sounds" list. The loop tests for its presence, so a missing list
    // simply gives no rounds.
    for (const char* key : {"preload", "unload"}) {
        const Node loads = r.node().child(key).child("sounds");
        for (std::size_t i = 0; loads.present() && i < loads.json().size(); ++i)
            sound(loads.element(i));
    }
    checkType(def.type, r);
    if (def.type == LevelType::Arcade) {
        // A second Record over the same node reads the typed values, because checkType has already
        // taken these keys from r. finish is still called on r, which has seen both the common and
        // the typed keys.
        Record typed(node);
        readTable(typed, static_cast<LevelFields&>(def), LevelFields::arcadeFields());
    } else if (def.type == LevelType::Boss || def.type == LevelType::Bear) {
        Record typed(node);
        readTable(typed, static_cast<LevelFields&>(def), LevelFields::bossFields());
    } else if (def.type == LevelType::Machine) {
        Record typed(node);
        readTable(typed, static_cast<LevelFields&>(def), LevelFields::machineFields());
    }
    r.finish();
    def.record = node.json();
    return def;
}

// A list whose runs play the difficulties `runs`.
LevelList readList(const Checker& checker, const Node& node, const std::string& listName,
                   const std::vector<Difficulty>& runs) {
    Record r(node);
    const Node levels = r.takeRequired("levels", "a list of level definitions");
    r.finish();
    if (!levels.json().is_array()) levels.fail("a list of level definitions");
    LevelList list;
    const int size = static_cast<int>(levels.json().size());
    for (int id = 1; id <= size; ++id) {
        const auto& j = levels.json()[static_cast<std::size_t>(id - 1)];
        // Errors name the level by its number and name.
        std::string where = listName + " level " + std::to_string(id);
        if (j.is_object() && j.contains("name") && j["name"].is_string())
            where += " " + named(j["name"].get<std::string>());
        // With 3 levels and runs on easy, hard and nightmare, levels 1 and 2 get all three
        // difficulties and level 3 gets hard and nightmare.
        std::vector<Difficulty> played;
        for (const Difficulty d : runs)
            if (id <= levelsPlayed(d, size)) played.push_back(d);
        list.levels.push_back(checker.level(Node(&j, node.source(), where), played));
    }
    return list;
}

}  // namespace

void checkAnimalWeights(const Node& node, const GameConfig& game,
                        const tessomar::SoundCatalogue& sounds) {
    Checker(game, sounds).animalWeights(node);
}

void checkLevelTypeFields(LevelType type, Record& record, const GameConfig& game,
                          const tessomar::SoundCatalogue& sounds) {
    // A new Checker is made for each call, so the plain-value mode set by typeFields cannot carry
    // over into other checks.
    Checker(game, sounds).typeFields(type, record);
}

ModesConfig loadModes(const nlohmann::json& table, const std::string& file, const GameConfig& game,
                      const tessomar::SoundCatalogue& sounds) {
    const DataSource source{.file = file};
    const Node root(&table, source, "");
    // One checker serves both lists, as the preset and kind sets stay the same and level replaces
    // the played difficulties each time.
    const Checker checker(game, sounds);
    Record r(root);
    ModesConfig modes;
    modes.arcade = readList(checker, r.takeRequired("arcade", "{levels}"), "arcade",
                            {Difficulty::Easy, Difficulty::Hard, Difficulty::Nightmare});
    // The test jump plays hard whatever it is given.
    modes.test = readList(checker, r.takeRequired("test", "{levels}"), "test", {Difficulty::Hard});
    r.finish();
    // Only the arcade list must hold a level; an empty test list is accepted.
    if (modes.arcade.levels.empty())
        root.child("arcade").child("levels").fail("at least one level");
    return modes;
}

}  // namespace pb
