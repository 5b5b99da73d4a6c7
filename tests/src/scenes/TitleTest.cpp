/*
 * Checks the title in two ways: its rules as plain functions over records and touches, and the
 * scene itself inside a whole simulated game. The rule tests feed JSON records to the progress
 * calculation, and points or region numbers to the hidden code, with no scene involved. The scene
 * tests start a game with chosen records and debug settings, run it to the title, then press, tap
 * or wait and read the result from the scene, the log lines, the logged events and the saved data.
 * Time passes only as the test runs frames or seconds, so each wait is part of what is tested. A
 * scene pointer holds for one title only and is fetched again after each jump.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "config/Badges.h"
#include "config/Debug.h"
#include "game/Spawner.h"
#include "menus/ConfirmWindow.h"
#include "menus/MessageWindow.h"
#include "menus/ModalWindow.h"
#include "platform/KeyValueStore.h"
#include "scenes/SecretCode.h"
#include "scenes/Title.h"
#include "scenes/TitleJumps.h"
#include "scenes/TitleProgress.h"
#include "src/scenes/MenuRun.h"
#include "tutorials/UnlockTutorial.h"

namespace {

using nlohmann::json;
using pbtest::badgesWith;
using pbtest::MenuRun;

// Builds a highscores record in the shape the game saves: a score with an empty level list for
// each difficulty, a plain number for the speedrun and an object from challenge id to score. A
// zero stands for a mode without a score.
json scores(int easy, int hard, int nightmare, json challenges = json::object(), int speedrun = 0) {
    const auto d = [](int s) { return json{{"score", s}, {"perLevel", json::array()}}; };
    return {{"easy", d(easy)},
            {"hard", d(hard)},
            {"nightmare", d(nightmare)},
            {"speedrun", speedrun},
            {"challenges", challenges}};
}

TEST(TitleProgress, CompletedRunsUnlockTheModesAndBringTheDogAndTheSlug) {
    struct Case {
        std::vector<std::string> completed;
        bool unlockModes;
        bool challenges, speedrun, max, slimmy;
    };
    // The columns after the badges are the unlock switch, then challenges, speedrun, dog and slug.
    // An easy run opens the challenges alone; a hard run opens both modes and brings the dog. A
    // nightmare run by itself brings the slug but opens no mode, so the badges do not imply one
    // another. The switch grants all four without a badge.
    const Case cases[] = {
        {{}, false, false, false, false, false},
        {{"arcade_easy_continue"}, false, true, false, false, false},
        {{"arcade_hard_continue"}, false, true, true, true, false},
        {{"arcade_nightmare_continue"}, false, false, false, false, true},
        {{}, true, true, true, true, true},
    };
    for (const auto& c : cases) {
        const auto p = pb::TitleProgress::fromRecords(scores(0, 0, 0), badgesWith(c.completed),
                                                      json::object(), c.unlockModes, {"fox"});
        // The first and the last case both have no badges and are both traced as "none"; the
        // unlock switch tells them apart.
        SCOPED_TRACE(c.completed.empty() ? "none" : c.completed[0]);
        EXPECT_EQ(p.challengesUnlocked, c.challenges);
        EXPECT_EQ(p.speedrunUnlocked, c.speedrun);
        EXPECT_EQ(p.hasMax, c.max);
        EXPECT_EQ(p.hasSlimmy, c.slimmy);
    }
}

TEST(TitleProgress, TheArcadeMarkerWeighsNightmareOnlyAfterAHardRun) {
    struct Case {
        int easy, hard, nightmare;
        bool hardCompleted, isNew;
    };
    // A zero on easy or hard keeps the marker, whatever the other scores. With 5, 5, 0 the
    // nightmare score is missing, yet the marker shows only if the hard badge is there: false
    // without it, true with it. With 5, 5, 5 and the badge nothing is left to play, so the marker
    // goes.
    for (const auto& c :
         {Case{0, 5, 5, false, true}, Case{5, 0, 5, false, true}, Case{5, 5, 0, false, false},
          Case{5, 5, 0, true, true}, Case{5, 5, 5, true, false}}) {
        const auto badges =
            badgesWith(c.hardCompleted ? std::vector<std::string>{"arcade_hard_continue"}
                                       : std::vector<std::string>{});
        const auto p = pb::TitleProgress::fromRecords(scores(c.easy, c.hard, c.nightmare), badges,
                                                      json::object(), false, {});
        EXPECT_EQ(p.arcadeNew, c.isNew) << c.easy << " " << c.hard << " " << c.nightmare;
    }
}

TEST(TitleProgress, ChallengeRecordsBadgeMarkersAndBrokenRecords) {
    // Of the four known challenges only the fox counts as completed: the bat has a score of zero,
    // the wolf holds text instead of a number and the frog has no entry. One of four leaves the
    // challenges marked as new, while the speedrun's 42 clears its marker.
    const auto p = pb::TitleProgress::fromRecords(
        scores(0, 0, 0, {{"fox", 12}, {"bat", 0}, {"wolf", "x"}}, 42), badgesWith({}),
        {{"accepted", true}}, false, {"fox", "bat", "wolf", "frog"});
    EXPECT_EQ(p.challengesCompleted, 1);
    EXPECT_TRUE(p.challengesNew);
    EXPECT_FALSE(p.speedrunNew);
    EXPECT_TRUE(p.isLogged);
    EXPECT_FALSE(p.hasNewBadges);
    // The equipped list is no badge record; one badge with `new` is.
    auto badges = badgesWith({});
    // The word stands here as an item of a list and not as a key of a badge, so a search through
    // the whole record for "new" would wrongly find it.
    badges["equipped"] = json::array({"new"});
    EXPECT_FALSE(pb::anyNewBadge(badges));
    badges["bat"]["new"] = true;
    EXPECT_TRUE(pb::anyNewBadge(badges));
    // Whatever the save holds, nothing is achieved and nothing breaks.
    for (const json& junk : {json(nullptr), json(3), json::array(), json("text")}) {
        // The same junk is passed for the scores, the badges and the sign-in record, so each has
        // to survive a wrong type. An exception from the JSON library would fail the test. The
        // result is that of a fresh save: nothing open, and the arcade and the speedrun still new.
        const auto q = pb::TitleProgress::fromRecords(junk, junk, junk, false, {"fox"});
        EXPECT_FALSE(q.challengesUnlocked);
        EXPECT_TRUE(q.arcadeNew);
        EXPECT_TRUE(q.speedrunNew);
        EXPECT_EQ(q.challengesCompleted, 0);
    }
}

TEST(SecretCode, RegionsAreTheFourTrianglesOfTheRectangle) {
    // A 100 x 60 logo whose top centre is (160, 5): centre (160, 35).
    const tessomar::vec2 top(160, 5);
    struct Case {
        double x, y;
        int region;
    };
    // The logo covers x from 110 to 210 and y from 5 to 65. Its diagonals cut it into top 1,
    // bottom 2, left 3 and right 4: (160, 10) lies 25 above the centre and gives 1, (115, 35) lies
    // 45 to its left and gives 3. The last three points are 10 left of, 5 below and 5 above the
    // rectangle and give 0.
    for (const auto& c : {Case{160, 10, 1}, Case{160, 60, 2}, Case{115, 35, 3}, Case{205, 35, 4},
                          Case{100, 35, 0}, Case{160, 70, 0}, Case{160, 0, 0}}) {
        EXPECT_EQ(pb::SecretCode::region(top, 100, 60, {c.x, c.y}), c.region) << c.x << "," << c.y;
    }
}

TEST(SecretCode, TheSequenceAdvancesRestartsAndIgnoresTouchesOutside) {
    // The position counts from one and names the element expected next. After the first right
    // touch it is 2, a touch in region 0 leaves it there, and the last element returns the code's
    // name and sets it back to 1, ready to be entered again.
    pb::SecretCode code({{"ABC", {1, 2, 1}}});
    EXPECT_TRUE(code.touch(1).empty());
    EXPECT_TRUE(code.touch(0).empty());  // outside the logo: nothing changes
    EXPECT_EQ(code.position("ABC"), 2);
    EXPECT_TRUE(code.touch(2).empty());
    EXPECT_EQ(code.touch(1), std::vector<std::string>{"ABC"});
    EXPECT_EQ(code.position("ABC"), 1);
    // A wrong region starts over, and does not count as the first element.
    code.touch(1);
    // The second touch of region 1 comes where 2 is expected. The position falls back to 1 and not
    // to 2, so the full sequence 1, 2, 1 has to follow before the code is complete.
    code.touch(1);
    EXPECT_EQ(code.position("ABC"), 1);
    code.touch(1);
    code.touch(2);
    EXPECT_EQ(code.touch(1).size(), 1u);
    // The build's code has ten touches.
    EXPECT_EQ(pb::SecretCode::buildCodes().at("DEBUG").size(), 10u);
}

// --- The scene itself, in the whole game. ---------------------------------------

TEST(TitleScene, TheIntroWaitsForItsSignThenATouchOpensTheMenu) {
    MenuRun run;
    ASSERT_TRUE(run.runTo(pb::SceneId::Title));
    auto* title = run.sceneAs<pb::Title>();
    ASSERT_NE(title, nullptr);
    // This tap comes too early and must have no effect, not even a delayed one: after the second
    // of waiting below, touches are accepted but the menu is still closed.
    run.tapAt(20, 190);
    EXPECT_FALSE(title->menuDisplayed());
    run.seconds(1);
    EXPECT_TRUE(title->touchEnabled());
    EXPECT_FALSE(title->menuDisplayed());
    run.tapAt(20, 190);
    EXPECT_TRUE(title->menuDisplayed());
    EXPECT_TRUE(title->firstButtonsShown());
    EXPECT_FALSE(title->secondButtonsShown());
    EXPECT_TRUE(run.logEvent("titleScene"));
}

TEST(TitleScene, ArrivingFromAModeOpensOnTheSecondGroup) {
    MenuRun run;
    ASSERT_TRUE(run.runTo(pb::SceneId::Title));
    pb::SceneSwitcher::gotoScene(pb::TitleOptions{.showSecondButtons = true});
    run.seconds(0.6);
    // The jump builds a new title in place of the first, so the pointer is taken after the wait
    // and not before the jump.
    auto* title = run.sceneAs<pb::Title>();
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->menuDisplayed());
    EXPECT_TRUE(title->secondButtonsShown());
    EXPECT_FALSE(title->firstButtonsShown());
    // Fresh save: the arcade is new, the others are locked.
    EXPECT_NE(title->arcadeButton()->newIcon(), nullptr);
    // Both modes take a completed arcade run to open, and a fresh save has none.
    EXPECT_TRUE(title->speedrunButton()->isLocked());
    EXPECT_TRUE(title->challengesButton()->isLocked());
}

TEST(TitleScene, PlayBackAndTheBackKeyChain) {
    MenuRun run;
    ASSERT_TRUE(run.runTo(pb::SceneId::Title));
    run.seconds(1);
    run.tapAt(20, 190);
    auto* title = run.sceneAs<pb::Title>();
    run.press(*title->playButton());
    EXPECT_TRUE(run.logged("[Title] Play!"));
    EXPECT_TRUE(title->secondButtonsShown());
    // Usable again as soon as the second group shows.
    EXPECT_TRUE(title->playButton()->enabled());
    // The same step back is made twice, first with the button on the screen and then with the back
    // key, and both have to end at the first group with Play usable again.
    run.press(*title->smallButton(pb::TitleSmallButton::Back));
    EXPECT_TRUE(title->firstButtonsShown());
    run.press(*title->playButton());
    run.backKey();
    EXPECT_TRUE(run.logged("[Back] Title.Back: Show first buttons"));
    EXPECT_TRUE(title->firstButtonsShown());
    EXPECT_TRUE(title->playButton()->enabled());
    // Nothing open: the quit confirmation; again: it closes.
    run.backKey();
    EXPECT_TRUE(run.logged("[Title] Quit application by menu"));
    EXPECT_TRUE(title->quitWindow());
    // The back key goes to the open confirmation before anything else, so it closes the window and
    // does not open a second one or leave the title.
    run.backKey();
    EXPECT_FALSE(title->quitWindow());
    EXPECT_EQ(pb::SceneSwitcher::getSceneName(), pb::SceneId::Title);
}

TEST(TitleScene, ALockedModeExplainsItselfAndTheButtonsComeBack) {
    MenuRun run;
    ASSERT_TRUE(run.runTo(pb::SceneId::Title));
    pb::SceneSwitcher::gotoScene(pb::TitleOptions{.showSecondButtons = true});
    run.seconds(0.6);
    auto* title = run.sceneAs<pb::Title>();
    run.press(*title->speedrunButton());
    ASSERT_NE(title->unlockWindow(), nullptr);
    // The button is switched off while the explanation is open, so it can't open a second window.
    // Closing has to switch it on again, or the mode could not be pressed any more until the title
    // is rebuilt.
    EXPECT_FALSE(title->speedrunButton()->enabled());
    EXPECT_EQ(pb::SceneSwitcher::getSceneName(), pb::SceneId::Title);
    run.seconds(0.6);
    run.backKey();
    EXPECT_TRUE(run.logged("[Back] Title.Back: Hide window"));
    // The window needs some time to go after the back key, and only then are the pointer and the
    // buttons checked.
    run.seconds(0.6);
    EXPECT_EQ(title->unlockWindow(), nullptr);
    EXPECT_TRUE(title->speedrunButton()->enabled());
    EXPECT_TRUE(title->secondButtonsShown());
}

TEST(TitleScene, TheModesOpenWithTheirRuns) {
    // The easy badge opens the challenges without opening the speedrun or bringing the dog. The
    // stored flag says the challenges prompt was already answered, so no prompt lies over the
    // buttons this test presses.
    MenuRun run({.records = {{"badges", badgesWith({"arcade_easy_continue"})},
                             {"challengesUnlockedWindow", true}}});
    ASSERT_TRUE(run.runTo(pb::SceneId::Title));
    auto* title = run.sceneAs<pb::Title>();
    EXPECT_FALSE(title->progress().speedrunUnlocked);
    EXPECT_EQ(title->dog(), nullptr);
    pb::SceneSwitcher::gotoScene(pb::TitleOptions{.showSecondButtons = true});
    run.seconds(0.6);
    title = run.sceneAs<pb::Title>();
    EXPECT_FALSE(title->challengesButton()->isLocked());
    run.press(*title->challengesButton());
    EXPECT_TRUE(run.logged("[Title] Play Challenges"));
    EXPECT_TRUE(run.runTo(pb::SceneId::Challenges));
}

TEST(TitleScene, PromptsOpenTogetherAndGoWithTheScene) {
    // Each prompt has its own cause: the hard badge without the stored flag brings the challenges
    // prompt, and the highscores with three challenges at 30 bring the rate prompt. Together they
    // put both on one title.
    json challenges;
    for (const char* id : {"fox", "bat", "wolf"}) challenges[id] = 30;
    MenuRun run({.records = {{"badges", badgesWith({"arcade_hard_continue"})},
                             {"highscores", scores(1, 1, 0, challenges)}}});
    ASSERT_TRUE(run.runTo(pb::SceneId::Title));
    auto* title = run.sceneAs<pb::Title>();
    EXPECT_TRUE(run.logged("[Title] Try the challenges!"));
    EXPECT_TRUE(run.logged("[Title] Rate game?"));
    ASSERT_NE(title->challengesPrompt(), nullptr);
    ASSERT_NE(title->ratePrompt(), nullptr);
    EXPECT_NE(title->dog(), nullptr);
    // The back key goes to the rate prompt: later, nothing stored.
    run.backKey();
    EXPECT_TRUE(run.logged("[Title] Rate game: <Later>"));
    EXPECT_EQ(title->ratePrompt(), nullptr);
    EXPECT_NE(title->challengesPrompt(), nullptr);
    // The stored flag stays false after "Later", which is what lets the prompt come back on a
    // later title.
    EXPECT_EQ(*run.app().data().retrieve("gameRated"), false);
    const auto* later = run.logEvent("rateGame");
    ASSERT_TRUE(later);
    EXPECT_EQ(later->parameters["answer"], "Later");
    // Leaving the scene leaves no prompt behind.
    pb::SceneSwitcher::gotoScene(pb::ArcadeOptions{});
    EXPECT_TRUE(run.runTo(pb::SceneId::Arcade));
    // Adds up the two layers that could still hold something of a prompt. The sum is zero only if
    // both are empty, so the arcade scene may not put objects of its own there at this point
    // either.
    EXPECT_EQ(run.app().groups[pb::Layer::Windows].numChildren() +
                  run.app().groups[pb::Layer::Hud].numChildren(),
              0u);
}

TEST(TitleScene, TheRatePromptStoresYesAndNo) {
    json challenges;
    for (const char* id : {"fox", "bat", "wolf"}) challenges[id] = 30;
    // Uses the scores of the test before but gives no badge, so the rate prompt comes alone.
    MenuRun run({.records = {{"highscores", scores(1, 1, 0, challenges)}}});
    ASSERT_TRUE(run.runTo(pb::SceneId::Title));
    auto* title = run.sceneAs<pb::Title>();
    ASSERT_NE(title->ratePrompt(), nullptr);
    EXPECT_EQ(title->challengesPrompt(), nullptr);
    run.seconds(0.6);
    // The prompt's buttons are yes at 0, no at 1 and later at 2; a change in their order breaks
    // the tests that pick by index.
    run.press(*title->ratePrompt()->buttons().at(1));
    EXPECT_TRUE(run.logged("[Title] Rate game: <No>"));
    // The flag is set by a refusal too. It means that the question is settled, not that a rating
    // was given.
    EXPECT_EQ(*run.app().data().retrieve("gameRated"), true);
    EXPECT_EQ(title->ratePrompt(), nullptr);
}

TEST(TitleScene, TheHiddenCodeOnTheLogoShowsTheDeveloperButton) {
    // Developer mode starts switched off, so that the code itself has to switch it on for the
    // checks below.
    MenuRun run({.debug = [](pb::DebugConfig& d) { d.activated = false; }});
    ASSERT_TRUE(run.runTo(pb::SceneId::Title));
    pb::SceneSwitcher::gotoScene(pb::TitleOptions{});
    run.seconds(0.6);
    auto* title = run.sceneAs<pb::Title>();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->smallButton(pb::TitleSmallButton::Debug), nullptr);
    const auto top = title->logoTopCentre();
    const double w = title->logoWidth(), h = title->logoHeight();
    // Gives a point well inside each region, away from the diagonals and the edges. For a logo of
    // 100 by 60 with its top centre at (160, 5) these are (160, 11), (160, 59), (120, 35) and
    // (200, 35). The points are derived from the logo's real size, so a change of layout does not
    // break the test.
    const auto pointOf = [&](int region) {
        switch (region) {
            case 1:
                return tessomar::vec2(top.x, top.y + h * 0.1);
            case 2:
                return tessomar::vec2(top.x, top.y + h * 0.9);
            case 3:
                return tessomar::vec2(top.x - w * 0.4, top.y + h / 2);
            default:
                return tessomar::vec2(top.x + w * 0.4, top.y + h / 2);
        }
    };
    const auto enter = [&] {
        for (int region : pb::SecretCode::buildCodes().at("DEBUG")) {
            const auto p = pointOf(region);
            run.tapAt(p.x, p.y);
            run.tapAt(5, 195);  // outside the logo: the code goes on
        }
    };
    enter();
    EXPECT_EQ(run.count("-- Entered secret code DEBUG"), 1);
    ASSERT_NE(title->smallButton(pb::TitleSmallButton::Debug), nullptr);
    EXPECT_TRUE(run.app().config.debug.activated);
    EXPECT_TRUE(run.app().config.debug.showDebugMenu);
    // Again: only the console lines.
    enter();
    EXPECT_EQ(run.count("-- Entered secret code DEBUG"), 2);
    // Entering the code again is still recognised, but the button is there already and must not be
    // made a second time.
    EXPECT_EQ(run.count("[Title] Debug menu displayed"), 1);
}

TEST(TitleScene, TheHiddenCodeDoesNothingWhereTheDeveloperMenuIsOff) {
    MenuRun run({.debug = [](pb::DebugConfig& d) { d.enableDebugMenu = false; }});
    ASSERT_TRUE(run.runTo(pb::SceneId::Title));
    auto* title = run.sceneAs<pb::Title>();
    run.seconds(1);
    const auto top = title->logoTopCentre();
    // The ten touches are made once. For the code to be complete, each has to count, the first one
    // included, although the title is then still waiting for its touch to start.
    for (int region : pb::SecretCode::buildCodes().at("DEBUG")) {
        const double h = title->logoHeight(), w = title->logoWidth();
        const tessomar::vec2 p = region == 1   ? tessomar::vec2(top.x, top.y + h * 0.1)
                                 : region == 2 ? tessomar::vec2(top.x, top.y + h * 0.9)
                                 : region == 3 ? tessomar::vec2(top.x - w * 0.4, top.y + h / 2)
                                               : tessomar::vec2(top.x + w * 0.4, top.y + h / 2);
        run.tapAt(p.x, p.y);
    }
    // The code is recognised and logged as usual; the setting holds back only what it would open,
    // so neither the button nor the flag appears.
    EXPECT_EQ(run.count("-- Entered secret code DEBUG"), 1);
    EXPECT_EQ(title->smallButton(pb::TitleSmallButton::Debug), nullptr);
    EXPECT_FALSE(run.app().config.debug.showDebugMenu);
}

TEST(TitleScene, ALateSignInAnswerFindsTheTitleGone) {
    // The sign-in needs a device that has one, so a tablet is made to report Android, with a game
    // service that does not answer.
    auto device = platform::DeviceProfile::tablet();
    device.platformName = "Android";
    MenuRun run({.device = device, .gameServices = "silent"});
    ASSERT_TRUE(run.runTo(pb::SceneId::Title, 900));
    pb::SceneSwitcher::gotoScene(pb::TitleOptions{});
    run.seconds(0.6);
    auto* title = run.sceneAs<pb::Title>();
    ASSERT_NE(title, nullptr);
    run.press(*title->smallButton(pb::TitleSmallButton::Leaderboards));
    EXPECT_TRUE(run.logged("[Title] G+ login"));
    // Leaves the title while the sign-in is still waiting. The answer then comes to a title that
    // no longer exists.
    run.press(*title->smallButton(pb::TitleSmallButton::Options));
    ASSERT_TRUE(run.runTo(pb::SceneId::Options));
    // Six seconds carry the options scene past the moment of giving up. A callback that still
    // acted for the title would change the scene or open a window here.
    run.seconds(6);  // the sign-in gives up after five seconds
    EXPECT_EQ(pb::SceneSwitcher::getSceneName(), pb::SceneId::Options);
    EXPECT_EQ(run.app().groups[pb::Layer::Windows].numChildren(), 0u);
}

// A game torn down with its confirmation open (a test, a crash report) leaves
// nothing that keeps the next game's title from asking.
TEST(TitleScene, EachGameInOneProcessAsksBeforeQuitting) {
    for (int game = 0; game < 2; ++game) {
        SCOPED_TRACE(game);
        // The game is built inside the loop and destroyed at the end of each turn with its
        // confirmation still open. State shared across the process that still said a window was
        // open would make the second turn fail.
        MenuRun run;
        ASSERT_TRUE(run.runTo(pb::SceneId::Title));
        run.seconds(2.2);
        run.tapAt(20, 190);  // touch to start
        run.seconds(1);
        auto* title = run.sceneAs<pb::Title>();
        ASSERT_NE(title, nullptr);
        run.press(*title->smallButton(pb::TitleSmallButton::Close));
        EXPECT_TRUE(run.logged("[Title] Quit application by menu"));
        EXPECT_TRUE(title->quitWindow());
    }
}

TEST(TitleScene, TheQuitConfirmationGoesWithTheTitle) {
    MenuRun run;
    ASSERT_TRUE(run.runTo(pb::SceneId::Title));
    pb::SceneSwitcher::gotoScene(pb::TitleOptions{});
    run.seconds(0.6);
    auto* title = run.sceneAs<pb::Title>();
    run.press(*title->smallButton(pb::TitleSmallButton::Close));
    // Held weakly so that the test does not keep the window alive itself. If some other owner
    // still holds it after the scene change, it at least has to be no longer alive.
    const std::weak_ptr<pb::ConfirmWindow> quit = title->quitWindow();
    ASSERT_FALSE(quit.expired());
    pb::SceneSwitcher::gotoScene(pb::ArcadeOptions{});
    ASSERT_TRUE(run.runTo(pb::SceneId::Arcade));
    EXPECT_TRUE(quit.expired() || !quit.lock()->alive()) << "the window went with its title";
    // The next title opens a confirmation of its own.
    pb::SceneSwitcher::gotoScene(pb::TitleOptions{});
    ASSERT_TRUE(run.runTo(pb::SceneId::Title));
    run.backKey();
    // A confirmation remembered from the last title would make this press close or ignore it
    // instead of opening one.
    EXPECT_TRUE(run.sceneAs<pb::Title>()->quitWindow());
}

TEST(TitleScene, AFirstFrameJumpGoesOnceToItsScene) {
    // The setting asks for a jump on the title's first frame, so the test waits for the arcade and
    // does not stop at the title.
    MenuRun run({.debug = [](pb::DebugConfig& d) { d.showArcade = true; }});
    ASSERT_TRUE(run.runTo(pb::SceneId::Arcade));
    EXPECT_TRUE(run.logged("[Title] Auto-go to Arcade"));
    // The jump clears its own setting. Left on, it would send each later title to the arcade
    // again, and the player could not get back to the title.
    EXPECT_FALSE(run.app().config.debug.showArcade);
    pb::SceneSwitcher::gotoScene(pb::TitleOptions{});
    ASSERT_TRUE(run.runTo(pb::SceneId::Title));
    run.seconds(0.5);
    EXPECT_EQ(pb::SceneSwitcher::getSceneName(), pb::SceneId::Title);
}

TEST(TitleScene, EachJumpGoesToItsSceneAndOnlyTheChallengeRunFadesOut) {
    MenuRun run;
    pb::DebugConfig debug;
    debug.defaultDifficulty = "nightmare";
    debug.defaultChallenge = "mimic";
    using pb::SceneId;
    using enum pb::TitleJumpId;
    // Calls the function that works out the target and changes no scene, so all jumps can be
    // checked in one game. The five jumps to the game scene differ in the options they carry,
    // which the checks after the loop read for two of them.
    const struct {
        pb::TitleJumpId jump;
        SceneId scene;
    } cases[] = {{ShowSandbox, SceneId::Sandbox},       {ShowCredits, SceneId::Credits},
                 {TestAnimals, SceneId::Game},          {PlayArcade, SceneId::Game},
                 {PlaySpeedrun, SceneId::Game},         {PlayChallenge, SceneId::Game},
                 {ShowArcade, SceneId::Arcade},         {ShowSpeedrun, SceneId::Speedrun},
                 {ShowChallenges, SceneId::Challenges}, {ShowBadges, SceneId::Badges},
                 {ShowOptions, SceneId::Options}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(platform::nameOf(c.jump)));
        const bool challenge = c.jump == PlayChallenge;
        // The log line and scene text are left empty, so the target has to follow from the id
        // alone. The instant flag is turned round in the result: instant true gives fadeOut false,
        // as for ShowCredits, and PlayChallenge with instant false fades out. The fade in is there
        // either way.
        const auto target = pb::titleJumpTarget(
            {.id = c.jump, .logLine = "", .scene = "", .instantFadeOut = !challenge}, debug);
        EXPECT_EQ(target.scene(), c.scene);
        EXPECT_EQ(target.fades.fadeOut, challenge);
        EXPECT_TRUE(target.fades.fadeIn);
    }
    // The difficulty and the challenge id come from the debug settings above and not from the
    // jump, which is why both are set to values easy to tell apart.
    const auto arcade = pb::titleJumpTarget({.id = PlayArcade}, debug);
    EXPECT_EQ(std::get<pb::GameOptions>(arcade.options).difficulty, pb::Difficulty::Nightmare);
    const auto challenge = pb::titleJumpTarget({.id = PlayChallenge}, debug);
    EXPECT_EQ(std::get<pb::GameOptions>(challenge.options).mode, pb::GameModeId::Challenges);
    EXPECT_EQ(std::get<pb::GameOptions>(challenge.options).id, "mimic");
}

// The first background animal: 0.5 s after a title without its intro, 2 s
// into the intro; then one a second.
TEST(TitleScene, TheBackgroundAnimalsComeAfterTheIntroOrHalfASecond) {
    MenuRun run;
    // Asked on every frame, also before a title or its spawner exists, and answers false then. An
    // animal that waits to appear counts as well, so the time measured is that of the spawn and
    // not of the first one seen.
    const auto animals = [&] {
        auto* title = run.sceneAs<pb::Title>();
        auto* spawner = title ? title->spawner() : nullptr;
        return spawner && (spawner->hasLivingAnimals() || spawner->hasWaitingAnimals());
    };
    // Frames from the title's creation to its first animal.
    const auto firstAnimalAfter = [&](int titlesBefore) {
        // Waits for the log line of a new title, since the old scene may still stand right after a
        // jump. Counting from that line leaves the loading and the fade out of the measurement.
        for (int f = 0; f < 600 && run.count("[Scene] Show scene Title") == titlesBefore; ++f)
            run.frames(1);
        int frames = 0;
        // The limit turns a title without animals into a result of 600 frames, which fails the
        // comparison instead of hanging the test.
        while (frames < 600 && !animals()) {
            run.frames(1);
            ++frames;
        }
        return frames;
    };
    // At 60 frames a second the two seconds of the intro are 120 frames and the half second below
    // is 30. Two frames of tolerance allow for the order in which timers and frames run.
    const int intro = firstAnimalAfter(0);
    EXPECT_NEAR(intro, 120, 2);
    ASSERT_TRUE(run.runTo(pb::SceneId::Title));
    pb::SceneSwitcher::gotoScene(pb::TitleOptions{.showSecondButtons = true});
    // One title has been logged by now, so passing 1 makes the count wait for the second.
    const int direct = firstAnimalAfter(1);
    EXPECT_NEAR(direct, 30, 2);
}

TEST(TitleScene, TheChallengesPromptGoesToTheChallengesOnce) {
    MenuRun run({.records = {{"badges", badgesWith({"arcade_easy_continue"})}}});
    ASSERT_TRUE(run.runTo(pb::SceneId::Title));
    auto* title = run.sceneAs<pb::Title>();
    ASSERT_NE(title->challengesPrompt(), nullptr);
    EXPECT_EQ(title->ratePrompt(), nullptr);
    run.seconds(0.6);
    // Taking up the offer stores the flag that it was shown. The later title reads it and stays
    // quiet, although the easy badge that caused the prompt is still there.
    run.press(*title->challengesPrompt()->buttons().at(0));
    EXPECT_TRUE(run.logged("[Title] Go to challenges"));
    EXPECT_EQ(*run.app().data().retrieve("challengesUnlockedWindow"), true);
    ASSERT_TRUE(run.runTo(pb::SceneId::Challenges));
    pb::SceneSwitcher::gotoScene(pb::TitleOptions{});
    ASSERT_TRUE(run.runTo(pb::SceneId::Title));
    EXPECT_EQ(run.sceneAs<pb::Title>()->challengesPrompt(), nullptr);
    EXPECT_EQ(run.count("[Title] Try the challenges!"), 1);
}

TEST(TitleScene, TheRatePromptComesBackAfterLater) {
    json challenges;
    for (const char* id : {"fox", "bat", "wolf"}) challenges[id] = 30;
    MenuRun run({.records = {{"highscores", scores(1, 1, 0, challenges)}}});
    ASSERT_TRUE(run.runTo(pb::SceneId::Title));
    run.seconds(0.6);
    // The prompt is answered after its opening time, as a press right at the start of the scene
    // could come before it takes touches.
    run.press(*run.sceneAs<pb::Title>()->ratePrompt()->buttons().at(2));  // later
    EXPECT_TRUE(run.logged("[Title] Rate game: <Later>"));
    pb::SceneSwitcher::gotoScene(pb::TitleOptions{});
    ASSERT_TRUE(run.runTo(pb::SceneId::Title));
    auto* title = run.sceneAs<pb::Title>();
    ASSERT_NE(title->ratePrompt(), nullptr);
    run.seconds(0.6);
    run.press(*title->ratePrompt()->buttons().at(0));  // yes
    EXPECT_TRUE(run.logged("[Title] Rate game: <Yes>"));
    // The lookup still gives the answer from the first prompt after the yes, so the second answer
    // is checked through its log line.
    EXPECT_EQ(run.logEvent("rateGame")->parameters["answer"], "Later");
    pb::SceneSwitcher::gotoScene(pb::TitleOptions{});
    ASSERT_TRUE(run.runTo(pb::SceneId::Title));
    EXPECT_EQ(run.sceneAs<pb::Title>()->ratePrompt(), nullptr);
    // Three titles have been shown with the same scores, and only two of them asked: the one after
    // "Later" did, the one after yes did not.
    EXPECT_EQ(run.count("[Title] Rate game?"), 2);
}

}  // namespace
