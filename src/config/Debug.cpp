/*
 * Builds the debug switches in layers and hands the title screen its automatic jump. `loadDebug`
 * starts from the struct's defaults and lays the device section, the simulator section and an
 * override file over them in that order, each through `applySwitches`, which rejects unknown keys
 * and bad values. Later, `takeTitleJump` uses up one jump switch per call, so it changes the
 * DebugConfig it is called on.
 */
#include "config/Debug.h"

#include "tessomar/Lang.h"

namespace pb {

namespace {

// A switch that names a language or a difficulty takes only known names: they
// become paths and table keys further on.
void checkNames(const Record& record, const DebugConfig& d) {
    // An unset language passes. The check sees the merged switches, so it also covers values this
    // record didn't set.
    if (d.forceLanguage && !tessomar::Lang::isLanguageCode(*d.forceLanguage))
        record.node()
            .child("forceLanguage")
            .fail("null or a language (de, en, es, fr, jp, leet, pt)");
    const auto difficulty = difficultyFromName(d.defaultDifficulty);
    // "challenge" is a known difficulty name, yet it isn't accepted as the default.
    if (!difficulty || *difficulty == Difficulty::Challenge)
        record.node().child("defaultDifficulty").fail("easy, hard or nightmare");
    // The game's clock runs at this share of real time: at 0 or below it stands still.
    if (!(d.slowModeRatio > 0 && d.slowModeRatio <= 1))
        record.node().child("slowModeRatio").fail("a number above 0, at most 1");
}

}  // namespace

void applySwitches(const Node& node, DebugConfig& debug) {
    Record record(node);
    // The order matters: `finish` rejects keys not yet taken, and `checkNames` needs the values
    // already read.
    readFields(record, debug);
    record.finish();
    checkNames(record, debug);
}

DebugConfig loadDebug(const nlohmann::json& table, const std::string& file, bool simulator,
                      const std::filesystem::path& overrideFile) {
    // Kept in a local because Node stores only a pointer to it.
    const DataSource source{file};
    const Node root(&table, source, "");
    Record top(root);
    DebugConfig debug;
    applySwitches(top.takeRequired("device", "the device build's switches"), debug);
    // Taken before `finish`, which would otherwise reject a table that has this optional section.
    const Node inSimulator = top.take("simulator");
    top.finish();
    if (inSimulator.present()) {
        // Checked on every run, so a mistake there shows before anyone runs the simulator.
        DebugConfig simulated = debug;
        // Works on a copy, so a device run keeps its own switches.
        applySwitches(inSimulator, simulated);
        if (simulator) debug = simulated;
    }
#ifdef POUNCEBERRY_RELEASE_BUILD
    // A shipped build has no hidden way into the developer menu.
    debug.enableDebugMenu = false;
#endif
    // Applied last, so a switch set here wins over both sections of the table.
    if (!overrideFile.empty()) {
        const auto overrides = loadTable(overrideFile);
        const DataSource overrideSource{overrideFile.string()};
        applySwitches(Node(&overrides, overrideSource, ""), debug);
    }
    return debug;
}

std::optional<DebugConfig::TitleJump> DebugConfig::takeTitleJump() {
    struct Jump {
        bool DebugConfig::*flag;
        TitleJumpId id;
        const char* logLine;
        const char* scene;
        // A run replaces its menu's jump.
        bool DebugConfig::*alsoOff = nullptr;
    };
    using enum TitleJumpId;
    // The order is the priority, since the first switch that is on wins. A play entry stands
    // before the menu it replaces: with playArcade and showArcade both on, the run starts and both
    // go off.
    static constexpr Jump kJumps[] = {
        {&DebugConfig::showSandbox, ShowSandbox, "[Title] Auto-go to Sandbox", "Sandbox"},
        {&DebugConfig::showCredits, ShowCredits, "[Title] Auto-go to Credits", "Credits"},
        {&DebugConfig::testAnimals, TestAnimals, "[Title] Auto-go to Animal testing lab", "Game"},
        {&DebugConfig::playArcade, PlayArcade, "[Title] Auto-Play Arcade ", "Game",
         &DebugConfig::showArcade},
        {&DebugConfig::playSpeedrun, PlaySpeedrun, "[Title] Auto-Play Speedrun", "Game"},
        {&DebugConfig::playChallenge, PlayChallenge, "[Title] Auto-Play Challenge ", "Game",
         &DebugConfig::showChallenges},
        {&DebugConfig::showArcade, ShowArcade, "[Title] Auto-go to Arcade", "Arcade"},
        {&DebugConfig::showSpeedrun, ShowSpeedrun, "[Title] Auto-go to Speedrun", "Speedrun"},
        {&DebugConfig::showChallenges, ShowChallenges, "[Title] Auto-go to Challenge",
         "Challenges"},
        {&DebugConfig::showBadges, ShowBadges, "[Title] Auto-go to Badges", "Badges"},
        {&DebugConfig::showOptions, ShowOptions, "[Title] Auto-go to Options", "Options"},
    };
    for (const auto& jump : kJumps) {
        if (!(this->*jump.flag)) continue;
        // Switched off as it is used, so the next call doesn't repeat the jump. Other switches
        // stay on for later calls: showCredits and showOptions give Credits first, then Options.
        this->*jump.flag = false;
        if (jump.alsoOff) this->*jump.alsoOff = false;
        TitleJump out{jump.id, jump.logLine, jump.scene};
        if (jump.id == PlayArcade) {
            // The table's line ends in a space for this: "easy" gives "[Title] Auto-Play Arcade
            // easy".
            out.logLine += defaultDifficulty;
        } else if (jump.id == PlayChallenge) {
            out.logLine += defaultChallenge;
            // The other jumps keep the default of TitleJump.
            out.instantFadeOut = false;
        }
        return out;
    }
    return std::nullopt;
}

}  // namespace pb
