/*
 * Turns the equipped badges into the modifiers of one run. build() starts from neutral defaults,
 * then takes the equipped badges in badge-key order, adds each one's score bonus and applies its
 * entry in the effects table. Effects write through small helpers that choose between a kind's
 * typed members and its free-form defaults. fromSave() gathers the inputs from the save box and
 * hands them to build().
 */
#include "game/BadgeModifiers.h"

#include <array>
#include <functional>
#include <map>

#include <nlohmann/json.hpp>

#include "App.h"
#include "config/BadgeKeys.h"
#include "config/Badges.h"
#include "config/Game.h"
#include "config/SaveData.h"
#include "config/Sounds.h"
#include "platform/KeyValueStore.h"
#include "platform/Names.h"
#include "tessomar/Context.h"

namespace pb {
namespace {
// The fields of a kind record that have a member of their own; the names are
// the animal options' keys.
enum class KindField { Ratio, Hp, Speed, FartPower };
}  // namespace
}  // namespace pb

// A specialization has to stand in a namespace that encloses the template, so pb is closed around
// it. It also has to come before the first use of fromName with KindField.
template <>
struct platform::EnumNames<pb::KindField> {
    // Only the names are read here.
    [[maybe_unused]] static constexpr std::string_view what = "kind field";
    // Listed in the order of the enumerators; a new KindField needs its name at the same position.
    static constexpr std::array<std::string_view, 4> names = {"ratio", "hp", "speed", "fartPower"};
};

namespace pb {

namespace {

// The kinds whose show speed the two speed badges change (the machine is no animal).
const std::vector<std::string> kSpeedKinds = {
    "fox",  "rabbit", "porcupine", "tortoise", "bird",      "skunk", "raccoon",
    "wolf", "bat",    "frog",      "wildboar", "armadillo", "snake", "bear"};

// The typed fields of a kind record; every other field is an option default.
std::optional<double>* typedField(KindModifier& k, const std::string& field) {
    // "hp" gives the address of k.hp, while "hatProbability" has no member and gives null, which
    // tells the caller to use k.defaults. The pointer is good only as long as the record itself.
    const auto typed = platform::fromName<KindField>(field);
    if (!typed) return nullptr;
    switch (*typed) {
        case KindField::Ratio:
            return &k.ratio;
        case KindField::Hp:
            return &k.hp;
        case KindField::Speed:
            return &k.speed;
        case KindField::FartPower:
            return &k.fartPower;
    }
    return nullptr;
}

// Factors stack: an unset field counts as 1, and each further call multiplies what is there.
// "tortoise" and "chainsaw" both act on the tortoise's hp, so factors of 2 and 1.5 would leave 3,
// in either order.
void multiply(RunModifiers& m, const std::string& kind, const std::string& field, double f) {
    KindModifier& k = m.kinds[kind];
    if (auto* typed = typedField(k, field))
        *typed = typed->value_or(1) * f;
    else
        k.defaults[field] = k.number(field, 1) * f;
}

// Overwrites instead of stacking, so an earlier value of the field is lost and the order of the
// effects would matter.
void setNumber(RunModifiers& m, const std::string& kind, const std::string& field, double v) {
    KindModifier& k = m.kinds[kind];
    if (auto* typed = typedField(k, field))
        *typed = v;
    else
        k.defaults[field] = v;
}

// Flags go straight to the defaults, because the typed members hold numbers only.
void setFlag(RunModifiers& m, const std::string& kind, const std::string& field, bool v) {
    m.kinds[kind].defaults[field] = v;
}

// A kind holds one replacement; a second call for the same kind overwrites the first.
void replace(RunModifiers& m, const std::string& kind, const std::string& by, double ratio) {
    KindModifier& k = m.kinds[kind];
    k.replaceBy = by;
    k.replaceRatio = ratio;
}

// A badge's effect parameter; a table without it changes nothing.
double param(const std::optional<double>& value, double neutral) {
    // The neutral value depends on the use: 1 where the parameter is a factor, 0 where it is an
    // amount to add or a share.
    return value.value_or(neutral);
}

using Effect = std::function<void(RunModifiers&, const BadgeDefinition&, bool hasMedal)>;

// Built once and shared by all builds. The functions capture nothing and work only on their
// arguments, so no state passes from one run to the next. A badge key missing here has no effect
// beyond its bonus.
const std::map<std::string, Effect>& effects() {
    static const std::map<std::string, Effect> table = {
        {"new_challenger",
         [](RunModifiers& m, const BadgeDefinition& b, bool) {
             multiply(m, "porcupine", "hatProbability", param(b.hatProbability, 1));
         }},
        {"flower",
         [](RunModifiers& m, const BadgeDefinition& b, bool) {
             // "challenge_one" multiplies the same ratio, so factors of 2 and 1.5 with both badges
             // equipped would give 3.
             m.flowerRatio = m.flowerRatio.value_or(1) * param(b.flowerRatio, 1);
         }},
        {"fox", [](RunModifiers& m, const BadgeDefinition&,
                   bool) { setFlag(m, "fox", "autoHide", true); }},
        {"rabbit", [](RunModifiers& m, const BadgeDefinition&,
                      bool) { setFlag(m, "rabbit", "decapitate", true); }},
        {"tortoise", [](RunModifiers& m, const BadgeDefinition& b,
                        bool) { multiply(m, "tortoise", "hp", param(b.hpModifier, 1)); }},
        {"bird",
         [](RunModifiers& m, const BadgeDefinition& b, bool) {
             multiply(m, "bird", "hp", param(b.hpModifier, 1));
             multiply(m, "bird", "speed", param(b.speedModifier, 1));
             multiply(m, "bird", "ratio", param(b.ratioModifier, 1));
         }},
        {"skunk", [](RunModifiers& m, const BadgeDefinition& b,
                     bool) { multiply(m, "skunk", "fartPower", param(b.fartPowerModifier, 1)); }},
        {"raccoon", [](RunModifiers& m, const BadgeDefinition&,
                       bool) { setFlag(m, "raccoon", "hideOnCounter", false); }},
        {"wolf",
         [](RunModifiers& m, const BadgeDefinition& b, bool) {
             multiply(m, "wolf", "protectionSpeed", param(b.protectionSpeedModifier, 1));
         }},
        {"bat", [](RunModifiers& m, const BadgeDefinition& b,
                   bool) { multiply(m, "bat", "speed", param(b.speedModifier, 1)); }},
        {"frog", [](RunModifiers& m, const BadgeDefinition& b,
                    bool) { multiply(m, "frog", "speed", param(b.speedModifier, 1)); }},
        {"wildboar", [](RunModifiers& m, const BadgeDefinition& b,
                        bool) { multiply(m, "wildboar", "hp", param(b.hpModifier, 1)); }},
        {"armadillo", [](RunModifiers& m, const BadgeDefinition& b,
                         bool) { multiply(m, "armadillo", "hp", param(b.hpModifier, 1)); }},
        {"snake", [](RunModifiers& m, const BadgeDefinition& b,
                     bool) { multiply(m, "snake", "hp", param(b.hpModifier, 1)); }},
        {"bear", [](RunModifiers& m, const BadgeDefinition& b,
                    bool) { multiply(m, "bear", "hitBoxSize", param(b.hitBoxSizeModifier, 1)); }},
        {"no_miss", [](RunModifiers& m, const BadgeDefinition& b,
                       bool) { m.comboPenalty.missedGesture *= param(b.comboPenaltyModifier, 1); }},
        {"no_escape",
         [](RunModifiers& m, const BadgeDefinition& b, bool) {
             m.comboPenalty.animalHidden *= param(b.comboPenaltyModifier, 1);
         }},
        {"no_mistake",
         [](RunModifiers& m, const BadgeDefinition& b, bool) {
             // These factors stack with those of "no_miss" and "no_escape". If each of the three
             // were 0.5, missedGesture and animalHidden would fall to a quarter of their start,
             // and animalMistake to half.
             const double f = param(b.comboPenaltyModifier, 1);
             m.comboPenalty.missedGesture *= f;
             m.comboPenalty.animalHidden *= f;
             m.comboPenalty.animalMistake *= f;
         }},
        {"speed_kills", [](RunModifiers& m, const BadgeDefinition& b,
                           bool) { m.speedKills.time *= param(b.timeModifier, 1); }},
        {"auto_hammer", [](RunModifiers& m, const BadgeDefinition&,
                           bool) { setFlag(m, "fox", "autoKillOnHide", true); }},
        {"katanammer", [](RunModifiers& m, const BadgeDefinition&,
                          bool) { setFlag(m, "wolf", "canAppearProtected", false); }},
        {"bladewright",
         [](RunModifiers& m, const BadgeDefinition& b, bool) {
             // Set rather than multiplied. No other effect in this table writes the hp of these
             // two kinds, so nothing is overwritten.
             setNumber(m, "rabbit", "hp", param(b.hpModifier, 1));
             setNumber(m, "raccoon", "hp", param(b.hpModifier, 1));
         }},
        {"chainsaw", [](RunModifiers& m, const BadgeDefinition& b,
                        bool) { multiply(m, "tortoise", "hp", param(b.hpModifier, 1)); }},
        {"arcade_easy_continue",
         [](RunModifiers& m, const BadgeDefinition&, bool) { m.hive.extra += 1; }},
        {"arcade_easy", [](RunModifiers& m, const BadgeDefinition& b,
                           bool) { m.continues.extra += static_cast<int>(param(b.continues, 0)); }},
        {"arcade_hard_continue", [](RunModifiers& m, const BadgeDefinition& b,
                                    bool) { replace(m, "fox", "wolf", param(b.replaceRatio, 0)); }},
        {"arcade_hard",
         [](RunModifiers& m, const BadgeDefinition&, bool) {
             setFlag(m, "porcupine", "stuffedAnimal", true);
             m.sounds.push_back("nope");
         }},
        {"arcade_nightmare_continue",
         [](RunModifiers& m, const BadgeDefinition& b, bool) {
             // Stored under "rabbit", while "arcade_hard_continue" stores its own under "fox", so
             // both replacements can hold in one run.
             replace(m, "rabbit", "raccoon", param(b.replaceRatio, 0));
         }},
        {"arcade_hearts",
         [](RunModifiers& m, const BadgeDefinition&, bool) { m.heart.extra = true; }},
        {"arcade_score",
         [](RunModifiers& m, const BadgeDefinition&, bool) { m.continues.firstNoPenalty = true; }},
        {"arcade_perfect",
         [](RunModifiers& m, const BadgeDefinition&, bool) { m.heart.regen = false; }},
        {"arcade_no_escape",
         [](RunModifiers& m, const BadgeDefinition& b, bool) {
             // Multiplies on top of a kind's own speed badge: a bat already at 0.8 with a factor
             // of 0.5 here ends at 0.4.
             for (const auto& kind : kSpeedKinds)
                 multiply(m, kind, "speed", param(b.speedModifier, 1));
         }},
        {"arcade_porcupine", [](RunModifiers& m, const BadgeDefinition&,
                                bool) { setFlag(m, "porcupine", "canDie", true); }},
        {"arcade_leech", [](RunModifiers& m, const BadgeDefinition& b,
                            bool) { m.boss.animalRatio *= param(b.animalRatio, 1); }},
        {"arcade_speed_kills", [](RunModifiers& m, const BadgeDefinition& b,
                                  bool) { m.speedKills.time *= param(b.timeModifier, 1); }},
        {"ravelgon", [](RunModifiers& m, const BadgeDefinition&,
                        bool) { setFlag(m, "rabbit", "autoKillOnHide", true); }},
        {"foreveralone",
         [](RunModifiers& m, const BadgeDefinition&, bool) { m.transitions.noAnimals = true; }},
        {"speedrun_speed",
         [](RunModifiers& m, const BadgeDefinition& b, bool) {
             // Stacks with "arcade_no_escape" as well: 0.9 from each gives 0.81. The machine keeps
             // its speed, since it is not in the list.
             for (const auto& kind : kSpeedKinds)
                 multiply(m, kind, "speed", param(b.speedModifier, 1));
         }},
        {"speedrun_glitch", [](RunModifiers& m, const BadgeDefinition&, bool) { m.glitch = true; }},
        {"speedrun_oob",
         [](RunModifiers& m, const BadgeDefinition&, bool medal) {
             // Needs a medal in the run's difficulty. Without one the badge still brings its score
             // bonus, but changes nothing else.
             if (medal) m.transitions.oob = true;
         }},
        {"speedrun_warp",
         [](RunModifiers& m, const BadgeDefinition&, bool medal) {
             if (medal) m.transitions.warp = true;
         }},
        {"challenge_one",
         [](RunModifiers& m, const BadgeDefinition& b, bool) {
             m.flowerRatio = m.flowerRatio.value_or(1) * param(b.flowerRatio, 1);
         }},
        {"week", [](RunModifiers& m, const BadgeDefinition&, bool) { m.narrator.mute = true; }},
        {"credits",
         [](RunModifiers& m, const BadgeDefinition& b, bool) {
             // Set, because defaults() starts teamMember at 0 and multiplying would leave it
             // there.
             setNumber(m, "fox", "teamMember", param(b.memberRatio, 0));
             setNumber(m, "rabbit", "teamMember", param(b.memberRatio, 0));
             m.sheets.push_back("team");
         }},
        // "nope", "arcade_nightmare", "challenge_bronze", "challenge_silver",
        // "challenge_all" and "month" change nothing in a run.
    };
    return table;
}

}  // namespace

// The state with no badge equipped: factors at 1 and flags off, except hideOnCounter and
// canAppearProtected, which start true and are switched off by a badge. What is not set here keeps
// the initial value of RunModifiers. Only the wolf's vulnerableDuration depends on the difficulty.
RunModifiers BadgeModifiers::defaults(std::optional<Difficulty> difficulty) {
    RunModifiers m;
    m.flowerRatio = 1;
    m.glitch = false;
    // Returns the record so that the caller can add the fields peculiar to its kind. Without
    // `withRatio` the ratio stays unset, which multiply() would still read as 1.
    const auto basic = [&m](const std::string& kind, bool withRatio) {
        KindModifier& k = m.kinds[kind];
        if (withRatio) k.ratio = 1;
        k.hp = 1;
        k.speed = 1;
        return &k;
    };
    for (const char* kind : {"fox", "rabbit"}) {
        KindModifier& k = *basic(kind, true);
        k.defaults["autoKillOnHide"] = false;
        k.defaults["teamMember"] = 0;
    }
    m.kinds["fox"].defaults["autoHide"] = false;
    m.kinds["rabbit"].defaults["decapitate"] = false;
    KindModifier& porcupine = *basic("porcupine", true);
    porcupine.defaults["hatProbability"] = 1;
    porcupine.defaults["stuffedAnimal"] = false;
    porcupine.defaults["canDie"] = false;
    for (const char* kind : {"tortoise", "bird", "bat", "frog"}) basic(kind, true);
    basic("skunk", true)->fartPower = 1;
    KindModifier& raccoon = *basic("raccoon", true);
    raccoon.defaults["autoKillOnHide"] = false;
    raccoon.defaults["hideOnCounter"] = true;
    KindModifier& wolf = *basic("wolf", true);
    wolf.defaults["protectionSpeed"] = 1;
    // Without a difficulty, an app or an entry for that difficulty, the field is left out
    // altogether. The hasApp() test lets the defaults be built before an app exists.
    if (difficulty && hasApp())
        if (const double* d = app().config.game.wolf.vulnerableDuration.find(*difficulty))
            wolf.defaults["vulnerableDuration"] = *d;
    wolf.defaults["canAppearProtected"] = true;
    wolf.defaults["autoKillOnHide"] = false;
    for (const char* kind : {"wildboar", "armadillo", "snake", "machine"}) basic(kind, false);
    basic("bear", false)->defaults["hitBoxSize"] = 1;
    return m;
}

// The result follows the order of badgeKeys(), not the order in which the player equipped them, so
// the same save gives the same sequence of effects. Anything but an object gives an empty list.
std::vector<std::string> BadgeModifiers::equipped(const nlohmann::json& badges) {
    std::vector<std::string> keys;
    if (!badges.is_object()) return keys;
    for (const auto& key : badgeKeys()) {
        // A save with more equipped flags than kMaxEquipped counts only the first ones in key
        // order.
        if (keys.size() == kMaxEquipped) break;
        if (SavedBadges(badges).equippedFlag(key)) keys.push_back(key);
    }
    return keys;
}

RunModifiers BadgeModifiers::build(const Input& input) {
    RunModifiers m = defaults(input.difficulty);
    if (!input.badges) return m;
    // A table given in the input takes precedence, and app() is then not asked for one.
    const BadgesConfig& table = input.table ? *input.table : app().config.badges;
    for (const auto& key : equipped(*input.badges)) {
        const BadgeDefinition* badge = table.find(key);
        // An equipped key that the table lacks still runs its effect, with every optional
        // parameter absent: "fox" sets its flag as usual, while "bear" multiplies by the neutral
        // 1.
        const BadgeDefinition none{.key = key};
        const BadgeDefinition& b = badge ? *badge : none;
        // Added before the effect is looked up, so badges without one, such as "month", count too.
        m.score.bonus += b.bonus;
        if (!input.quiet) tessomar::ctx().utils.print("[Badge] Badge " + key + " is equipped");
        if (const auto effect = effects().find(key); effect != effects().end())
            effect->second(m, b, input.hasMedal);
    }
    return m;
}

// A null `progress` means no medal; the test comes first, so the pointer is not followed.
bool BadgeModifiers::hasMedal(const nlohmann::json* progress, Difficulty difficulty) {
    return progress && SavedProgress(*progress).arcadeMedal(difficultyName(difficulty)) > 0;
}

// `badges` and `progress` stay in local variables because build() receives plain pointers to what
// they hold, which must remain valid until it returns. No table is passed, so the app's own is
// used.
RunModifiers BadgeModifiers::fromSave(Difficulty difficulty) {
    const SaveData save(app().data());
    const auto badges = save.badges();
    const auto progress = save.progress();
    return build({.badges = badges.get(),
                  .difficulty = difficulty,
                  .hasMedal = hasMedal(progress.get(), difficulty)});
}

}  // namespace pb
