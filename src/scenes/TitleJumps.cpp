/*
 * Turns a pending developer jump of the title into a scene request and carries it out. The jump is
 * taken from the debug config, its id chooses the options of the target scene, and those options
 * travel with the fades to the scene switcher. Taking the jump needs a mutable config; the steps
 * after it only read. When no jump is pending, the stored stats are sent instead.
 */
#include "scenes/TitleJumps.h"

#include "App.h"
#include "config/SaveData.h"
#include "game/stats/StatsSaver.h"
#include "scenes/SceneSwitcher.h"
#include "tessomar/Context.h"

namespace pb {

namespace {

// The credits of a won nightmare run (a hard one on easy), with made-up figures.
CreditsOptions sampleCredits(Difficulty difficulty) {
    const bool easy = difficulty == Difficulty::Easy;
    CreditsOptions credits{
        .score = 42512, .level = easy ? 15 : 16, .difficulty = difficulty, .continues = 5};
    credits.noAnimals = SavedBadges(SaveData(app().data()).badges()).inEquippedList("foreveralone");
    credits.firstLevel = 1;
    // The machine count is zero on purpose of the sample's range: the list mixes large, small and
    // zero counts.
    credits.stats = {{"kills", 999}, {"missedtap", 42}, {"missedpush", 12}, {"missedswipe", 27},
                     {"hidden", 8},  {"porcupine", 6},  {"wolf", 2},        {"machine", 0}};
    // Scores are keyed by level number from 1, in step with firstLevel, not by a zero-based index.
    for (int level = 1; level <= 16; ++level) credits.scores[level] = 10000;
    return credits;
}

SceneOptions jumpOptions(TitleJumpId id, const DebugConfig& debug) {
    // Checked at load: one of easy, hard or nightmare.
    const Difficulty difficulty =
        difficultyFromName(debug.defaultDifficulty).value_or(Difficulty::Hard);
    switch (id) {
        case TitleJumpId::ShowSandbox:
            return SandboxOptions{};
        case TitleJumpId::ShowCredits:
            return sampleCredits(difficulty);
        case TitleJumpId::TestAnimals:
            return GameOptions{.mode = GameModeId::Test, .level = debug.testedAnimal};
        case TitleJumpId::PlayArcade:
            return GameOptions{.mode = GameModeId::Arcade, .difficulty = difficulty};
        case TitleJumpId::PlaySpeedrun:
            return GameOptions{.mode = GameModeId::Speedrun};
        case TitleJumpId::PlayChallenge:
            return GameOptions{.mode = GameModeId::Challenges, .id = debug.defaultChallenge};
        case TitleJumpId::ShowArcade:
            return ArcadeOptions{};
        case TitleJumpId::ShowSpeedrun:
            return SpeedrunOptions{};
        case TitleJumpId::ShowChallenges:
            return ChallengesOptions{};
        case TitleJumpId::ShowBadges:
            return BadgesOptions{.target = SceneId::Title};
        case TitleJumpId::ShowOptions:
            break;
    }
    // Reached by ShowOptions through its break, and by an id that matches no case, so a scene is
    // returned either way.
    return OptionsSceneOptions{};
}

}  // namespace

SceneRequest titleJumpTarget(const DebugConfig::TitleJump& jump, const DebugConfig& debug) {
    // The flag is inverted here: instantFadeOut true gives fadeOut false, and the remaining fade
    // settings keep their defaults.
    return {jumpOptions(jump.id, debug), Fades{.fadeOut = !jump.instantFadeOut}};
}

void runTitleJump(DebugConfig& debug) {
    // Taken before the scene changes, so the one-shot jump is already used up when the title is
    // next opened.
    const auto jump = debug.takeTitleJump();
    if (!jump) {
        StatsSaver::sendStoredStats();
        return;
    }
    tessomar::ctx().utils.print(jump->logLine);
    SceneSwitcher::gotoScene(titleJumpTarget(*jump, debug));
}

}  // namespace pb
