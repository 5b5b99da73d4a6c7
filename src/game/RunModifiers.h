#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace pb {

// What the run's badges and mode settings change in one kind of animal.
struct KindModifier {
    std::optional<double> ratio;  // weight factor of the kind's presets
    std::optional<double> hp;     // health factor
    std::optional<double> speed;  // show speed factor
    std::optional<std::string> replaceBy;
    double replaceRatio = 0;          // chance of the replacement, 0 to 1
    std::optional<double> fartPower;  // skunks: factor on theirs
    // Every other field: animal option defaults (doNotHide, autoHide,
    // autoKillOnHide, decapitate, teamMember, canDie, hitBoxSize, ...).
    nlohmann::json defaults = nlohmann::json::object();

    // A field of `defaults`, or the fallback when it is absent or of another type.
    double number(const std::string& field, double fallback) const;
    bool flag(const std::string& field, bool fallback) const;
};

// The run's modifier records, as the game modes build them once per run and
// hand to each level, which passes them on to its spawner, scorer and result
// table. A default-made table changes nothing in the game.
struct RunModifiers {
    // Kind -> its record. Any kind name is kept: a challenge may name one the
    // spawner never creates (it is then simply never read).
    std::map<std::string, KindModifier> kinds;
    std::optional<double> flowerRatio;  // weight factor of the flower presets
    std::optional<bool> glitch;         // the glitch look for every new animal

    struct Hive {
        int extra = 0;  // hives added in a bear level
    } hive;
    struct Boss {
        double animalRatio = 1;  // minions of boss waves, boss levels' spawn chance
    } boss;
    // Factors on the combo penalty of a hurt, by what caused it.
    struct ComboPenalty {
        double missedGesture = 1;  // missed gestures, the machine
        double animalHidden = 1;   // escapes
        double animalMistake = 1;  // porcupines and wolves
    } comboPenalty;
    struct Score {
        double bonus = 0;  // percent added to each level's score
    } score;
    struct SpeedKills {
        double time = 1;  // factor on the speed-kill time
    } speedKills;
    struct Heart {
        bool extra = false;  // a second top heart in the result table
        bool regen = true;   // the result table heals at all
    } heart;
    struct Continues {
        int extra = 0;  // continues added to the run's own
        bool firstNoPenalty = false;
    } continues;
    struct Transitions {
        bool oob = false;
        bool warp = false;
        bool noAnimals = false;  // no animals in the walks and the credits
    } transitions;
    struct Narrator {
        bool mute = false;
    } narrator;
    // What the run must load for its badges' effects.
    std::vector<std::string> sounds;
    std::vector<std::string> sheets;

    const KindModifier* kind(const std::string& name) const {
        const auto it = kinds.find(name);
        return it == kinds.end() ? nullptr : &it->second;
    }
    bool glitchActive() const { return glitch.value_or(false); }

    // A shallow merge, as a level takes its own table (challenges) and the
    // run's: every kind record and value that `over` holds replaces this
    // table's, and the rule records are the run's.
    RunModifiers mergedWith(const RunModifiers& over) const;
};

}  // namespace pb
