#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "config/DataFile.h"
#include "config/Field.h"
#include "platform/Names.h"

namespace pb {

// The title screen's one-shot jumps, in the order they are taken; each is
// named after its switch.
enum class TitleJumpId {
    ShowSandbox,
    ShowCredits,
    TestAnimals,
    PlayArcade,
    PlaySpeedrun,
    PlayChallenge,
    ShowArcade,
    ShowSpeedrun,
    ShowChallenges,
    ShowBadges,
    ShowOptions,
};

}  // namespace pb

template <>
struct platform::EnumNames<pb::TitleJumpId> {
    static constexpr std::string_view what = "title jump";
    static constexpr std::array<std::string_view, 11> names = {
        "showSandbox",    "showCredits",   "testAnimals", "playArcade",
        "playSpeedrun",   "playChallenge", "showArcade",  "showSpeedrun",
        "showChallenges", "showBadges",    "showOptions"};
};

namespace pb {

// The developer switches. Each is read where it acts, at the moment of use, so
// the developer menu can flip them while the game runs; nothing stores them.
// The member defaults are the device build's.
struct DebugConfig {
    // Developer mode: the game records nothing and offers no saving of a run.
    bool activated = false;
    // Within the developer mode, brings back badges, the arcade records, the
    // challenge records and saving a run.
    bool testUnlock = false;
    bool enableDebugMenu = true;
    bool showDebugMenu = false;

    // Start-up and navigation.
    bool noLoading = false;
    std::optional<std::string> forceLanguage;
    bool showAvatar = false;
    bool showSandbox = false;
    bool showCredits = false;
    bool testAnimals = false;
    bool playArcade = false;
    bool playSpeedrun = false;
    bool playChallenge = false;
    bool showArcade = false;
    bool showSpeedrun = false;
    bool showChallenges = false;
    bool showBadges = false;
    bool showOptions = false;
    bool noTransition = false;
    bool noTutorial = false;
    bool skipCredits = false;
    int firstLevel = 1;
    int firstWave = 1;
    std::string defaultDifficulty = "hard";
    std::string defaultChallenge = "mimic";
    int testedAnimal = 1;

    // Presentation and measurement.
    bool showFPS = false;
    bool showMailButton = false;
    bool startProfiler = false;
    bool drawBounds = false;
    bool noParticles = false;
    bool muteMusic = false;
    bool slowMode = false;
    double slowModeRatio = 0.25;
    bool inputLag = false;
    int lagSkipFrames = 6;

    // Play aids.
    bool noDamage = false;
    bool oneHp = false;
    bool noEscape = false;
    bool noTimeLimit = false;
    bool quickLevels = false;
    double quickLevelsDuration = 1;
    bool maxSpawnRate = false;
    bool oneAnimal = false;
    int spawnPoint = 1;
    bool keepCombo = false;
    bool autoSpeedKills = false;
    bool autoHit = false;
    bool autoPlay = false;

    // Save and unlocking.
    bool resetSave = false;
    bool unlockModes = false;
    bool unlockChallenge = false;
    bool unlockBadges = false;

    // Badges, the arcade high score and medal, challenge records and saving a
    // run are kept outside the developer mode, or in it with `testUnlock`.
    // (Analytics, per-level personal bests and speedrun records follow
    // `activated` alone.)
    bool keepsProgress() const { return !activated || testUnlock; }

    // Calls f(name, member) for every switch, in the table's order.
    template <class Self, class F>
    static void forEachSwitch(Self& d, F&& f);

    // Every switch is optional; whole numbers (levels, waves, frame counts)
    // count from 1.
    static constexpr auto fields() {
        return std::tuple{optionalField("activated", &DebugConfig::activated),
                          optionalField("testUnlock", &DebugConfig::testUnlock),
                          optionalField("enableDebugMenu", &DebugConfig::enableDebugMenu),
                          optionalField("showDebugMenu", &DebugConfig::showDebugMenu),
                          optionalField("noLoading", &DebugConfig::noLoading),
                          optionalField("forceLanguage", &DebugConfig::forceLanguage),
                          optionalField("showAvatar", &DebugConfig::showAvatar),
                          optionalField("showSandbox", &DebugConfig::showSandbox),
                          optionalField("showCredits", &DebugConfig::showCredits),
                          optionalField("testAnimals", &DebugConfig::testAnimals),
                          optionalField("playArcade", &DebugConfig::playArcade),
                          optionalField("playSpeedrun", &DebugConfig::playSpeedrun),
                          optionalField("playChallenge", &DebugConfig::playChallenge),
                          optionalField("showArcade", &DebugConfig::showArcade),
                          optionalField("showSpeedrun", &DebugConfig::showSpeedrun),
                          optionalField("showChallenges", &DebugConfig::showChallenges),
                          optionalField("showBadges", &DebugConfig::showBadges),
                          optionalField("showOptions", &DebugConfig::showOptions),
                          optionalField("noTransition", &DebugConfig::noTransition),
                          optionalField("noTutorial", &DebugConfig::noTutorial),
                          optionalField("skipCredits", &DebugConfig::skipCredits),
                          optionalAtLeast("firstLevel", &DebugConfig::firstLevel, 1),
                          optionalAtLeast("firstWave", &DebugConfig::firstWave, 1),
                          optionalField("defaultDifficulty", &DebugConfig::defaultDifficulty),
                          optionalField("defaultChallenge", &DebugConfig::defaultChallenge),
                          optionalAtLeast("testedAnimal", &DebugConfig::testedAnimal, 1),
                          optionalField("showFPS", &DebugConfig::showFPS),
                          optionalField("showMailButton", &DebugConfig::showMailButton),
                          optionalField("startProfiler", &DebugConfig::startProfiler),
                          optionalField("drawBounds", &DebugConfig::drawBounds),
                          optionalField("noParticles", &DebugConfig::noParticles),
                          optionalField("muteMusic", &DebugConfig::muteMusic),
                          optionalField("slowMode", &DebugConfig::slowMode),
                          optionalField("slowModeRatio", &DebugConfig::slowModeRatio),
                          optionalField("inputLag", &DebugConfig::inputLag),
                          optionalAtLeast("lagSkipFrames", &DebugConfig::lagSkipFrames, 1),
                          optionalField("noDamage", &DebugConfig::noDamage),
                          optionalField("oneHp", &DebugConfig::oneHp),
                          optionalField("noEscape", &DebugConfig::noEscape),
                          optionalField("noTimeLimit", &DebugConfig::noTimeLimit),
                          optionalField("quickLevels", &DebugConfig::quickLevels),
                          optionalField("quickLevelsDuration", &DebugConfig::quickLevelsDuration),
                          optionalField("maxSpawnRate", &DebugConfig::maxSpawnRate),
                          optionalField("oneAnimal", &DebugConfig::oneAnimal),
                          optionalAtLeast("spawnPoint", &DebugConfig::spawnPoint, 1),
                          optionalField("keepCombo", &DebugConfig::keepCombo),
                          optionalField("autoSpeedKills", &DebugConfig::autoSpeedKills),
                          optionalField("autoHit", &DebugConfig::autoHit),
                          optionalField("autoPlay", &DebugConfig::autoPlay),
                          optionalField("resetSave", &DebugConfig::resetSave),
                          optionalField("unlockModes", &DebugConfig::unlockModes),
                          optionalField("unlockChallenge", &DebugConfig::unlockChallenge),
                          optionalField("unlockBadges", &DebugConfig::unlockBadges)};
    }

    // The title screen's one-shot jump: the first switch on in the jump order,
    // switched off (so it happens once), with its log line and the scene it
    // goes to. Nothing when no jump switch is on.
    struct TitleJump {
        TitleJumpId id;
        std::string logLine;
        std::string scene;
        // Every jump but the challenge's leaves the title at once.
        bool instantFadeOut = true;
    };
    std::optional<TitleJump> takeTitleJump();
};

template <class Self, class F>
void DebugConfig::forEachSwitch(Self& d, F&& f) {
    std::apply([&](const auto&... s) { (f(s.key, d.*(s.member)), ...); }, fields());
}

// Sets the switches a record names, leaving the others as they are. Unknown
// switch names and values of the wrong kind are errors.
void applySwitches(const Node& record, DebugConfig& debug);

// The table: the device defaults, then the simulator's differences when
// running as the simulator, then the switches of an override file (for tests
// and developers) when one is given.
DebugConfig loadDebug(const nlohmann::json& table, const std::string& file, bool simulator,
                      const std::filesystem::path& overrideFile = {});

}  // namespace pb
