#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "config/DataFile.h"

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

    // The title screen's one-shot jump: the first switch on in the jump order,
    // switched off (so it happens once), with its log line and the scene it
    // goes to. Nothing when no jump switch is on.
    struct TitleJump {
        std::string name;  // the switch
        std::string logLine;
        std::string scene;
        // Every jump but the challenge's leaves the title at once.
        bool instantFadeOut = true;
    };
    std::optional<TitleJump> takeTitleJump();
};

template <class Self, class F>
void DebugConfig::forEachSwitch(Self& d, F&& f) {
    f("activated", d.activated);
    f("testUnlock", d.testUnlock);
    f("enableDebugMenu", d.enableDebugMenu);
    f("showDebugMenu", d.showDebugMenu);
    f("noLoading", d.noLoading);
    f("forceLanguage", d.forceLanguage);
    f("showAvatar", d.showAvatar);
    f("showSandbox", d.showSandbox);
    f("showCredits", d.showCredits);
    f("testAnimals", d.testAnimals);
    f("playArcade", d.playArcade);
    f("playSpeedrun", d.playSpeedrun);
    f("playChallenge", d.playChallenge);
    f("showArcade", d.showArcade);
    f("showSpeedrun", d.showSpeedrun);
    f("showChallenges", d.showChallenges);
    f("showBadges", d.showBadges);
    f("showOptions", d.showOptions);
    f("noTransition", d.noTransition);
    f("noTutorial", d.noTutorial);
    f("skipCredits", d.skipCredits);
    f("firstLevel", d.firstLevel);
    f("firstWave", d.firstWave);
    f("defaultDifficulty", d.defaultDifficulty);
    f("defaultChallenge", d.defaultChallenge);
    f("testedAnimal", d.testedAnimal);
    f("showFPS", d.showFPS);
    f("showMailButton", d.showMailButton);
    f("startProfiler", d.startProfiler);
    f("drawBounds", d.drawBounds);
    f("noParticles", d.noParticles);
    f("muteMusic", d.muteMusic);
    f("slowMode", d.slowMode);
    f("slowModeRatio", d.slowModeRatio);
    f("inputLag", d.inputLag);
    f("lagSkipFrames", d.lagSkipFrames);
    f("noDamage", d.noDamage);
    f("oneHp", d.oneHp);
    f("noEscape", d.noEscape);
    f("noTimeLimit", d.noTimeLimit);
    f("quickLevels", d.quickLevels);
    f("quickLevelsDuration", d.quickLevelsDuration);
    f("maxSpawnRate", d.maxSpawnRate);
    f("oneAnimal", d.oneAnimal);
    f("spawnPoint", d.spawnPoint);
    f("keepCombo", d.keepCombo);
    f("autoSpeedKills", d.autoSpeedKills);
    f("autoHit", d.autoHit);
    f("autoPlay", d.autoPlay);
    f("resetSave", d.resetSave);
    f("unlockModes", d.unlockModes);
    f("unlockChallenge", d.unlockChallenge);
    f("unlockBadges", d.unlockBadges);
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
