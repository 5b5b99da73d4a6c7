// A challenge in the Game scene of the whole game, with a challenge kind of
// the test's own: the clock's penalties, the win through the banner and the
// result window back to the grid, the death through the game-over splash,
// and challenges that cannot start.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "config/Challenges.h"
#include "config/Debug.h"
#include "game/GameEvents.h"
#include "game/Player.h"
#include "game/levels/ChallengeKinds.h"
#include "game/levels/Level.h"
#include "game/modes/ChallengeMode.h"
#include "game/scorers/ChallengeScoreTable.h"
#include "hud/GameOverAnimation.h"
#include "hud/Hud.h"
#include "hud/StageClear.h"
#include "hud/UiEvents.h"
#include "scenes/Game.h"
#include "src/scenes/MenuRun.h"

namespace {

using nlohmann::json;
using pbtest::MenuRun;

// A challenge that runs until the test ends it, scoring what it is told.
class TestChallenge : public pb::Level {
public:
    // Sets the id and noTutorial before super runs the shared start-up. The player, record and
    // environment go through unchanged, so the class can stand in for whichever kind asks for it.
    static std::shared_ptr<pb::Level> create(const pb::ChallengeLevelOptions& o) {
        auto self = make<TestChallenge>();
        self->id = o.id;
        self->noTutorial = true;
        self->super(
            {.player = o.player, .definition = o.definition->record, .environment = o.environment});
        self->showTutorial(std::nullopt);
        return self;
    }
    // Sends the level's current time on each unpaused frame. Nothing here ends the level: the
    // tests do that with stopLevel or a PlayerDied event.
    void updateLevel(const pb::Frame& frame) override {
        if (!frame.paused) tessomar::ctx().bus.send(pb::SetTime{.time = time});
    }
};

// The fixture owns the challenge list and the kinds table and lends both to the mode by address.
// They are declared before run, and members are destroyed in reverse order, so the running game
// goes first and its pointers stay valid until then.
class ChallengeModeTest : public ::testing::Test {
protected:
    // The raccoon is a time challenge, so its medal limits fall towards gold: 60, 35, 30. The
    // rabbit_ninja sets score, and its limits rise instead: 10, 20, 30.
    ChallengeModeTest() {
        challenges.add({.id = "raccoon",
                        .type = pb::ChallengeType::Swarm,
                        .environment = "stageEarlyFall",
                        .medals = {.bronze = 60, .silver = 35, .gold = 30}});
        challenges.add({.id = "rabbit_ninja",
                        .type = pb::ChallengeType::RabbitNinja,
                        .environment = "stageEarlySpring",
                        .medals = {.bronze = 10, .silver = 20, .gold = 30},
                        .score = true});
        // A kind this test's table has no class for.
        challenges.add(
            {.id = "thunder", .type = pb::ChallengeType::Thunder, .environment = "stageEarlyFall"});
        // Both kinds build the same class. They differ in the count option, which decides whether
        // the HUD shows the animal count.
        kinds.add("swarm", &TestChallenge::create);
        kinds.add("rabbit_ninja", &TestChallenge::create, {.count = false});
    }

    // From the title to the Game scene hosting the test's challenges.
    bool open(const std::string& id) {
        // The title is reached once per test. A second open, as in the loop over challenges that
        // cannot start, goes on from whatever scene the run is in.
        if (!registered_ && !run.runTo(pb::SceneId::Title)) return false;
        registered_ = true;
        run.app().sceneSwitcher->registerScene<pb::GameOptions>([this](const pb::GameOptions& o) {
            return pb::Game::create(
                o, {{pb::GameModeId::Challenges, [this](const pb::GameOptions& g) {
                         return std::shared_ptr<pb::GameMode>(pb::ChallengeMode::create(
                             {.id = g.id, .challenges = &challenges, .kinds = &kinds}));
                     }}});
        });
        // This asks for the scene but runs no frames here. The caller has to follow with runTo,
        // and true does not mean that the Game scene came up.
        pb::SceneSwitcher::gotoScene(pb::GameOptions{.mode = pb::GameModeId::Challenges, .id = id});
        return true;
    }
    // The challenge's mode once the Game scene stands; nullptr when it never does.
    pb::ChallengeMode* start(const std::string& id) {
        // The cast also gives nullptr when the Game scene hosts some other mode, so one null check
        // in the test covers each way of failing.
        if (!open(id) || !run.runTo(pb::SceneId::Game)) return nullptr;
        auto* game = run.sceneAs<pb::Game>();
        return game ? dynamic_cast<pb::ChallengeMode*>(game->gameMode()) : nullptr;
    }

    pb::ChallengesConfig challenges;
    pb::ChallengeKinds kinds;
    bool registered_ = false;
    // The first medal's badge is had already: no badge window waits at the end.
    MenuRun run{{.records = {{"badges", pbtest::badgesWith({"challenge_one"})}},
                 .debug = [](pb::DebugConfig& d) { d.activated = false; }}};
};

TEST_F(ChallengeModeTest, EveryHurtAddsTwoSecondsToTheClockOfATimeChallenge) {
    auto* mode = start("raccoon");
    ASSERT_NE(mode, nullptr);
    run.seconds(0.5);
    ASSERT_NE(mode->level(), nullptr);
    ASSERT_TRUE(mode->level()->levelStarted);
    EXPECT_TRUE(mode->hud()->timeText);
    EXPECT_TRUE(mode->hud()->countText);
    std::vector<double> clock;
    // Subscribed before the first hurt. No frame runs between this line and the checks, so
    // updateLevel adds nothing to the list and its front is what the hurt itself caused to be
    // sent.
    auto times =
        run.app().fw.bus.on<pb::SetTime>([&](const pb::SetTime& e) { clock.push_back(e.time); });
    const double before = mode->level()->time;
    run.app().fw.bus.send(pb::PlayerHurt{pb::MistakeType::MissedTap});
    EXPECT_DOUBLE_EQ(mode->level()->time, before + 2);
    ASSERT_FALSE(clock.empty());
    EXPECT_DOUBLE_EQ(clock.front(), before + 2) << "the HUD hears the raised clock at once";
    run.app().fw.bus.send(pb::PlayerHurt{pb::MistakeType::Hidden});
    // The second hurt has another mistake type and still adds two seconds: the penalty does not
    // depend on the kind of mistake, and it adds up.
    EXPECT_DOUBLE_EQ(mode->level()->time, before + 4);
    EXPECT_EQ(mode->player()->health, mode->player()->maxHealth())
        << "the events alone cost nothing";
}

TEST_F(ChallengeModeTest, AScoreChallengeShowsTheScoreAndTakesNoPenalty) {
    auto* mode = start("rabbit_ninja");
    ASSERT_NE(mode, nullptr);
    run.seconds(0.5);
    ASSERT_NE(mode->level(), nullptr);
    EXPECT_TRUE(mode->isScoreChallenge);
    EXPECT_FALSE(mode->hud()->timeText);
    EXPECT_TRUE(mode->hud()->scoreText);
    EXPECT_FALSE(mode->hud()->countText) << "its kind shows no animal count";
    const double before = mode->level()->time;
    run.app().fw.bus.send(pb::PlayerHurt{pb::MistakeType::MissedSwipe});
    // No frame has run since before was read, so the equality is exact: a penalty would show as a
    // difference of 2.
    EXPECT_DOUBLE_EQ(mode->level()->time, before);
}

TEST_F(ChallengeModeTest, AWonChallengeShowsTheBannerAndTheResultThenGoesBackToTheGrid) {
    auto* mode = start("raccoon");
    ASSERT_NE(mode, nullptr);
    run.seconds(0.5);
    ASSERT_NE(mode->level(), nullptr);
    // 31 plus the 2 second penalty is 33, which misses gold at 30 and makes silver at 35. That is
    // the medal reported as 2 below, and the logged 33 proves that the penalty is part of the
    // result.
    mode->level()->time = 31;
    run.app().fw.bus.send(pb::PlayerHurt{pb::MistakeType::MissedTap});  // 33 s
    mode->level()->stopLevel(pb::LevelStatus::Finish);
    run.frames(1);
    ASSERT_NE(mode->stageClear(), nullptr);
    EXPECT_EQ(mode->scoreTable(), nullptr);
    // The wait is 3.75 seconds for the banner and its celebration, plus 0.2 to spare.
    run.seconds(1.5 + 2.25 + 0.2);
    ASSERT_NE(mode->scoreTable(), nullptr) << "after the banner's celebration";
    EXPECT_EQ(mode->scoreTable()->newMedal, 2);
    EXPECT_TRUE(run.logged("[Score] New Personal Best time for challenge raccoon: 33"));
    EXPECT_EQ((*run.app().data().retrieve("highscores"))["challenges"]["raccoon"], 33);
    ASSERT_NE(run.logEvent("timeChallengeClear"), nullptr);
    run.seconds(4);
    run.press(mode->scoreTable()->okButton());
    EXPECT_TRUE(run.runTo(pb::SceneId::Challenges));
    EXPECT_EQ(run.logEvent("challengeFailed"), nullptr);
}

TEST_F(ChallengeModeTest, DyingInAChallengeGoesBackToTheGridWithoutAResult) {
    auto* mode = start("raccoon");
    ASSERT_NE(mode, nullptr);
    run.seconds(0.5);
    ASSERT_NE(mode->level(), nullptr);
    int gameOvers = 0, badgeSaves = 0;
    auto& bus = run.app().fw.bus;
    auto a = bus.on<pb::GameOver>([&](const pb::GameOver&) { ++gameOvers; });
    auto b = bus.on<pb::SaveBadges>([&](const pb::SaveBadges&) { ++badgeSaves; });
    // The event is sent by hand, so the health is set to zero first to match it. The checks up to
    // levelStarted run without a frame between, so the whole reaction has to happen inside send.
    mode->player()->health = 0;
    bus.send(pb::PlayerDied{});
    EXPECT_EQ(gameOvers, 1);
    const auto* failed = run.logEvent("challengeFailed");
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->parameters, (json{{"id", "raccoon"}}));
    EXPECT_NE(mode->gameOverAnimation(), nullptr);
    EXPECT_FALSE(mode->level()->levelStarted) << "stopped with the game over";
    // Long enough to catch a false win, since the won challenge has its banner one frame after the
    // level stops.
    run.seconds(1);
    EXPECT_EQ(mode->stageClear(), nullptr) << "its levelStopped is not a win";
    EXPECT_TRUE(run.runTo(pb::SceneId::Challenges, 300));
    EXPECT_EQ(badgeSaves, 0);
    EXPECT_EQ(run.logEvent("timeChallengeClear"), nullptr);
}

TEST_F(ChallengeModeTest, AChallengeThatCannotStartLeadsBackToTheGrid) {
    // The two ids fail at different stages: the first is not in the challenge list, the second is
    // listed but its kind has no entry in the kinds table.
    const std::pair<const char*, const char*> cases[] = {
        {"unknown", "[Challenge] No challenge unknown: back to the challenges"},
        {"thunder",
         "[Challenge] thunder: the challenge kind thunder has no class yet: back to the "
         "challenges"},
    };
    for (const auto& [id, line] : cases) {
        SCOPED_TRACE(id);
        // Uses open instead of start because no mode is expected to stand. The run should end up
        // in the Challenges scene, with the reason in the log.
        ASSERT_TRUE(open(id));
        EXPECT_TRUE(run.runTo(pb::SceneId::Challenges));
        EXPECT_TRUE(run.logged(line));
    }
}

}  // namespace
