/*
 * Plays an arcade level's events against an ArcadeScorer and checks what it counts, sends back and
 * puts in its score table. The fixture builds a headless runtime and listens on its bus; helpers
 * send kills and hurts there, so the scorer is mostly driven as in a game, while the score table
 * test writes its counters directly. The tests read scorer fields and recorded events straight
 * after sending, without running a frame. Table-driven tests make a new scorer for each row and
 * destroy it at the row's end, because a living one would go on hearing the next row's events on
 * the shared bus.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/Particles.h"
#include "game/GameEvents.h"
#include "game/animals/AnimalEvents.h"
#include "game/scorers/ArcadeScorer.h"
#include "hud/UiEvents.h"
#include "platform/KeyValueStore.h"
#include "src/game/animals/TestAnimals.h"
#include "support/GeneratedSheets.h"
#include "support/TestRuntime.h"
#include "tessomar/ParticleEmitter.h"

namespace {

using pb::ArcadeScorer;
using MT = pb::MistakeType;

class Scorer : public ::testing::Test {
protected:
    // Declared first so that it is destroyed last: the subscriptions and the vectors their
    // handlers write to go before the runtime that owns the bus.
    pbtest::TestRuntime rt;
    // The recorders collect everything sent since the fixture was built, including what a scorer
    // sends while it is created. A test that wants the events of one step clears them just before
    // it.
    std::vector<pb::LevelScore> scores;
    std::vector<pb::SetCombo> combos;
    int speedKillEvents = 0;
    std::vector<tessomar::Subscription> subs;

    // The test framework builds a new fixture for each test, so recorders and counters start
    // empty. The bus handlers are registered here, before a test can create a scorer, which is why
    // the SetCombo sent at creation is caught.
    Scorer() {
        rt.app().groups.create(rt.platform().stage());
        pbtest::loadGeneratedSheet("misc");
        tessomar::ParticleEmitter::setup({.particles = rt.app().config.particles});
        auto& bus = rt.fw().bus;
        subs.push_back(
            bus.on<pb::LevelScore>([this](const pb::LevelScore& e) { scores.push_back(e); }));
        subs.push_back(
            bus.on<pb::SetCombo>([this](const pb::SetCombo& e) { combos.push_back(e); }));
        subs.push_back(bus.on<pb::SpeedKill>([this](const pb::SpeedKill&) { ++speedKillEvents; }));
    }

    // Takes the options by value and fills in difficulty and level only where the caller left them
    // empty, so a test names just the options it is about. The highscore test relies on the Hard
    // default when it stores its data under "hard".
    std::shared_ptr<ArcadeScorer> make(ArcadeScorer::Options o = {}) {
        if (!o.difficulty) o.difficulty = pb::Difficulty::Hard;
        if (!o.levelId) o.levelId = 1;
        return ArcadeScorer::create(o);
    }
    // One kill of an animal worth `points` that was on screen for `time` seconds.
    void kill(double points = 100, double time = 5, bool boss = false) {
        // The default 5 seconds on screen is far above the speed kill limits used here, so a plain
        // kill() never adds a speed kill. The animal is destroyed after the send, since the
        // handlers read its points, time and boss flag during it.
        auto animal = pbtest::TestGroundAnimal::create({});
        animal->points = points;
        animal->time = time;
        animal->boss = boss;
        rt.fw().bus.send(pb::AnimalDead{animal});
        animal->destroy();
    }
    void kills(int n) {
        for (int i = 0; i < n; ++i) kill();
    }
    // PlayerHurt is what costs combo. The perfect flag and the count of escapes follow the
    // separate Mistake event, so a test of those must send that one instead.
    void hurt(MT type) { rt.fw().bus.send(pb::PlayerHurt{type}); }
};

// Each block of eight kills is paid at the multiplier reached before it: 9 kills give 8 * 100 + 1
// * 200 = 1000, and 40 give 800 + 1600 + 2400 + 3200 + 4000 = 12000. Combo and target run on
// across the steps and do not restart at 0.
TEST_F(Scorer, EveryEighthKillRaisesTheMultiplierUpToFive) {
    struct Case {
        int kills;
        int multiplicator;
        double combo;
        double comboTarget;
        long score;  // 100 points a kill, times the multiplier at the kill
    };
    const Case cases[] =
        {
            {0, 1, 0, 8, 0},        {7, 1, 7, 8, 700},
            {8, 2, 8, 16, 800},  // the 8th kill is still worth x1
            {9, 2, 9, 16, 1000},    {16, 3, 16, 24, 2400},
            {24, 4, 24, 32, 4800},  {32, 5, 32, 40, 8000},
            {40, 5, 32, 40, 12000},  // the combo stands still at the top
        };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kills);
        auto scorer = make();
        kills(c.kills);
        EXPECT_EQ(scorer->multiplicator, c.multiplicator);
        EXPECT_DOUBLE_EQ(scorer->combo, c.combo);
        EXPECT_DOUBLE_EQ(scorer->comboTarget, c.comboTarget);
        EXPECT_EQ(scorer->score, c.score);
        EXPECT_EQ(scorer->kills, c.kills);
        // The fill is measured against the 32 kills that lead to x5, not against comboTarget,
        // which reads 40 at the top. So 8 kills fill a quarter and the bar is full from the 32nd
        // kill on.
        EXPECT_DOUBLE_EQ(scorer->comboFill(), c.combo / 32);
        scorer->destroy();
    }
}

// The count is 1 event at creation plus 32 for the kills that move the combo; kills 33 and 34 send
// nothing. The event carries the filled share from 0 to 1, not the number of kills, so 32 kills
// read as 1.0.
TEST_F(Scorer, TheTubeHearsTheComboAtCreationAndAtEachChangeUntilItIsFull) {
    auto scorer = make();
    ASSERT_EQ(combos.size(), 1u);
    EXPECT_EQ(combos[0].combo, 0.0);
    EXPECT_EQ(combos[0].multiplicator, 1);
    kills(34);
    ASSERT_EQ(combos.size(), 33u);  // none once the multiplier is 5
    EXPECT_EQ(combos.back().combo, 1.0);
    EXPECT_EQ(combos.back().multiplicator, 5);
}

// A hurt at full weight costs 6 combo: 17 becomes 11, and multiplier and target are worked out
// again from the new value, here from x3 back to x2. The result stops at 0, as 3 - 6 shows. From
// the top the loss starts at 32, not at the 40 kills made.
TEST_F(Scorer, AHurtTakesTheComboBackByTheBadgeWeightedPenalty) {
    pb::RunModifiers quarter;
    // Each weight scales the loss of 6 for one group of mistakes: a missed swipe costs 0.25 * 6 =
    // 1.5, an escape nothing, a wolf 0.5 * 6 = 3. That last loss takes 10 to 7, below the step at
    // 8, so x2 is lost as well.
    quarter.comboPenalty = {.missedGesture = 0.25, .animalHidden = 0, .animalMistake = 0.5};
    struct Case {
        const char* name;
        std::optional<pb::RunModifiers> modifiers;
        int killsBefore;
        MT type;
        double combo;
        int multiplicator;
        double comboTarget;
    };
    const Case cases[] = {
        {"17 kills, a miss", std::nullopt, 17, MT::MissedTap, 11, 2, 16},
        {"an escape costs as much", std::nullopt, 17, MT::Hidden, 11, 2, 16},
        {"a machine mistake", std::nullopt, 17, MT::Machine, 11, 2, 16},
        {"down to nothing", std::nullopt, 3, MT::Wolf, 0, 1, 8},
        {"from the top", std::nullopt, 40, MT::Porcupine, 26, 4, 32},
        {"quarter penalty on a miss", quarter, 10, MT::MissedSwipe, 8.5, 2, 16},
        {"no penalty for an escape", quarter, 10, MT::Hidden, 10, 2, 16},
        {"half penalty for a wolf", quarter, 10, MT::Wolf, 7, 1, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto scorer = make({.modifiers = c.modifiers});
        kills(c.killsBefore);
        // Drops the events of creation and of the kills, leaving the one the hurt must send.
        combos.clear();
        hurt(c.type);
        EXPECT_DOUBLE_EQ(scorer->combo, c.combo);
        EXPECT_EQ(scorer->multiplicator, c.multiplicator);
        EXPECT_DOUBLE_EQ(scorer->comboTarget, c.comboTarget);
        // One event is expected even for the escape with weight 0, where the combo stays at 10: a
        // hurt reports the combo whether or not it changed.
        ASSERT_EQ(combos.size(), 1u);
        EXPECT_EQ(combos[0].multiplicator, c.multiplicator);
        scorer->destroy();
    }
}

// With fractions the combo can jump over a step without ever being equal to it, here from 15.5 to
// 16.5 across 16. The multiplier therefore has to rise on reaching or passing the target, and the
// extra half is kept.
TEST_F(Scorer, AfterAQuarterPenaltyTheMultiplierRisesAtTheKillThatPassesTheStep) {
    pb::RunModifiers m;
    m.comboPenalty.missedGesture = 0.25;
    auto scorer = make({.modifiers = m});
    kills(10);
    hurt(MT::MissedTap);  // 10 - 1.5 = 8.5, still x2
    kills(7);             // 15.5
    EXPECT_EQ(scorer->multiplicator, 2);
    kill();  // 16.5
    EXPECT_EQ(scorer->multiplicator, 3);
    EXPECT_DOUBLE_EQ(scorer->combo, 16.5);
}

// A normal kill gains points * animalsMultiplicator * multiplier, rounded: 5 * 0.5 = 2.5 becomes
// 3, and 1 * 0.3 becomes 0. A boss skips both factors, so 2500 stays 2500 at x2 and 0.5.
TEST_F(Scorer, KillPointsFollowTheMultiplicatorsButABossIsWorthItsOwn) {
    struct Case {
        const char* name;
        double points;
        bool boss;
        double animalsMultiplicator;
        int killsBefore;
        long gained;
    };
    const Case cases[] = {
        {"a fox", 100, false, 1, 0, 100},
        {"a fox at x2", 100, false, 1, 8, 200},
        {"minions of a boss level", 150, false, 0.5, 0, 75},
        {"halves round up", 5, false, 0.5, 0, 3},
        {"a boss at x2", 2500, true, 0.5, 8, 2500},
        {"a porcupine's single point", 1, false, 0.3, 0, 0},
        {"nothing for no points", 0, false, 1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto scorer = make({.animalsMultiplicator = c.animalsMultiplicator});
        // The warm-up kills raise the multiplier and are worth 1 point each before it. They need
        // points above 0, since a kill without points is not counted; what they add to the score
        // drops out in the difference below.
        for (int i = 0; i < c.killsBefore; ++i) kill(1 / c.animalsMultiplicator);
        const long before = scorer->score;
        const int killsBefore = scorer->kills;
        kill(c.points, 5, c.boss);
        EXPECT_EQ(scorer->score - before, c.gained);
        // Whether a kill counts depends on the animal's own points, not on what was gained: the
        // porcupine's single point rounds to a score of 0 but is still a kill.
        EXPECT_EQ(scorer->kills - killsBefore, c.points > 0 ? 1 : 0);
        scorer->destroy();
    }
}

TEST_F(Scorer, ASpeedKillIsAKillWithinTheBadgeScaledSpeedKillTime) {
    pb::RunModifiers m;
    m.speedKills.time = 0.8;
    struct Case {
        std::optional<double> speedKillTime;
        std::optional<pb::RunModifiers> modifiers;
        double onScreen;
        bool speedKill;
    };
    const Case cases[] = {
        {1.5, std::nullopt, 1.49, true},
        {1.5, std::nullopt, 1.5, false},
        {1.5, m, 1.19, true},
        {1.5, m, 1.21, false},
        {std::nullopt, std::nullopt, 0.99, true},  // boss levels pass none: 1 s
        {std::nullopt, std::nullopt, 1.0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.onScreen);
        // The counter belongs to the fixture, not to the scorer, so it would carry over from row
        // to row.
        speedKillEvents = 0;
        auto scorer = make({.modifiers = c.modifiers, .speedKillTime = c.speedKillTime});
        kill(100, c.onScreen);
        EXPECT_EQ(scorer->speedKills, c.speedKill ? 1 : 0);
        EXPECT_EQ(speedKillEvents, c.speedKill ? 1 : 0);
        scorer->destroy();
    }
}

// A mistake without damage still ends a perfect level. The missed tap leaves animalHiddenCount at
// 0, because that count is later added to the kills to get the number of animals.
TEST_F(Scorer, AnyMistakeSpoilsPerfectAndOnlyEscapesCountAsAnimals) {
    auto scorer = make();
    rt.fw().bus.send(pb::Mistake{.type = MT::MissedTap, .noDamage = true});  // easy: no damage
    EXPECT_FALSE(scorer->perfect);
    EXPECT_EQ(scorer->animalHiddenCount, 0);
    rt.fw().bus.send(pb::Mistake{.type = MT::Hidden});
    EXPECT_EQ(scorer->animalHiddenCount, 1);
}

// A new scorer runs without being started. Of the three updates only the first adds its 0.5 s: the
// second is paused and the third comes after stop().
TEST_F(Scorer, TheClockRunsOnlyWhileRunningAndNotPaused) {
    auto scorer = make();
    scorer->updateLevel({.dt = 0.5});
    scorer->updateLevel({.dt = 0.5, .paused = true});
    EXPECT_DOUBLE_EQ(scorer->time, 0.5);
    scorer->stop();
    scorer->updateLevel({.dt = 0.5});
    EXPECT_DOUBLE_EQ(scorer->time, 0.5);
}

TEST_F(Scorer, TheScoreTableAddsBonusesTakesPenaltiesAndCountsHearts) {
    // Every field but the name has a default, so a row lists just what differs. Designated
    // initializers must follow the order of declaration, so a new field needs its place both here
    // and in the rows.
    struct Case {
        const char* name;
        bool boss = false;
        long score = 0;
        int kills = 0;
        int hidden = 0;
        int speedKills = 0;
        int penalties = 0;
        double bonus = 0;
        double maxTime = 0, time = 0;
        std::optional<double> targets;
        bool regen = true, extra = false;
        // expected
        long total = 0;
        long penaltyValue = 0;
        long totalBonus = 0;
        int hearts = 0;
        double shownTime = 0;
    };
    // A level earns 1 heart, one more for the share of animals killed and one more for the share
    // of speed kills. 9 of 10 is enough for the kills but 8 of 9 is not; 7 of 10 is enough for
    // speed but 5 of 9 is not. On boss levels the target time takes the place of speed. A penalty
    // takes 25000 but no more than is there, and the percentage bonus is worked out on what
    // remains: (30000 - 25000) * 0.35 = 1750.
    const Case cases[] = {
        {.name = "nothing killed, nothing escaped", .total = 0, .hearts = 1},
        {.name = "9 of 10 killed, 7 of 10 fast",
         .score = 1000,
         .kills = 9,
         .hidden = 1,
         .speedKills = 7,
         .total = 1000 + 7 * 250,
         .hearts = 3},
        {.name = "just below both shares",
         .score = 1000,
         .kills = 8,
         .hidden = 1,
         .speedKills = 5,
         .total = 1000 + 5 * 250,
         .hearts = 1},
        {.name = "three penalties never go below 0",
         .score = 60000,
         .kills = 10,
         .penalties = 3,
         .total = 0,
         .penaltyValue = 60000,
         .hearts = 2},
        {.name = "one penalty",
         .score = 60000,
         .kills = 10,
         .penalties = 1,
         .total = 35000,
         .penaltyValue = 25000,
         .hearts = 2},
        {.name = "10 % badge bonus rounds up",
         .score = 12345,
         .kills = 1,
         .bonus = 10,
         .total = 13580,
         .totalBonus = 1235,
         .hearts = 2},
        {.name = "bonus after the penalty",
         .score = 30000,
         .kills = 1,
         .penalties = 1,
         .bonus = 35,
         .total = 6750,
         .penaltyValue = 25000,
         .totalBonus = 1750,
         .hearts = 2},
        {.name = "boss: seconds left round up, target met",
         .boss = true,
         .score = 5000,
         .kills = 1,
         .maxTime = 60,
         .time = 29.5,
         .targets = 31,
         .total = 5000 + 31 * 1000,
         .hearts = 3,
         .shownTime = 31},
        {.name = "boss: one second short of the target",
         .boss = true,
         .score = 5000,
         .kills = 1,
         .maxTime = 60,
         .time = 30,
         .targets = 31,
         .total = 5000 + 30 * 1000,
         .hearts = 2,
         .shownTime = 30},
        {.name = "boss: over time gives no negative bonus",
         .boss = true,
         .score = 5000,
         .kills = 1,
         .maxTime = 60,
         .time = 75,
         .targets = 0,
         .total = 5000,
         .hearts = 3,
         .shownTime = 0},
        {.name = "boss levels ignore speed kills",
         .boss = true,
         .score = 100,
         .kills = 1,
         .speedKills = 1,
         .maxTime = 10,
         .time = 10,
         .targets = 5,
         .total = 100,
         .hearts = 2,
         .shownTime = 0},
        {.name = "no regeneration: the level still earned its hearts",
         .score = 1000,
         .kills = 10,
         .speedKills = 10,
         .regen = false,
         .total = 3500,
         .hearts = 3},
        {.name = "a second top heart is the table's, not the level's",
         .score = 1000,
         .kills = 10,
         .speedKills = 10,
         .extra = true,
         .total = 3500,
         .hearts = 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pb::RunModifiers m;
        m.score.bonus = c.bonus;
        m.heart.regen = c.regen;
        m.heart.extra = c.extra;
        auto scorer = make({.boss = c.boss,
                            .modifiers = m,
                            .penalties = c.penalties,
                            .targetsTime = c.targets,
                            .time = c.maxTime});
        scorer->score = c.score;
        scorer->kills = c.kills;
        scorer->animalHiddenCount = c.hidden;
        scorer->speedKills = c.speedKills;
        scorer->time = c.boss ? c.time : 12.5;
        // Building the options also sends LevelScore, so the recorder is emptied first and must
        // hold exactly one event afterwards.
        scores.clear();
        const auto table = scorer->scoreTableOptions({.canSave = true, .totalScore = 100000});
        EXPECT_EQ(table.total, c.total);
        EXPECT_EQ(table.penaltyValue, c.penaltyValue);
        EXPECT_EQ(table.totalBonus, c.totalBonus);
        // The level's total is added to the score brought in. Since it cannot go below 0,
        // penalties never eat into earlier levels: with three of them the final score stays
        // 100000.
        EXPECT_EQ(table.finalScore, 100000 + c.total);
        EXPECT_EQ(table.animalCount, c.kills + c.hidden);
        // A boss level shows the seconds left, rounded up: 60 - 29.5 = 30.5 gives 31, which also
        // meets the target of 31. Past the limit it shows 0. Other levels show the clock as it is.
        EXPECT_DOUBLE_EQ(table.time, c.boss ? c.shownTime : 12.5);
        EXPECT_EQ(table.regen, c.regen);
        EXPECT_EQ(table.extraHeart, c.extra);
        EXPECT_TRUE(table.canSave);
        ASSERT_EQ(scores.size(), 1u);
        EXPECT_EQ(scores[0].total, c.total);
        EXPECT_EQ(scores[0].base, c.score);
        EXPECT_EQ(scores[0].hearts, c.hearts);
        EXPECT_EQ(scores[0].difficulty, pb::Difficulty::Hard);
        EXPECT_DOUBLE_EQ(scores[0].time, c.boss ? c.time : 12.5);  // the clock, not the time left
        scorer->destroy();
    }
}

// The total to beat is the sum of the first levelId entries: level 2 of {1000, 2000, 3000}
// compares with 3000. A shorter list is summed as far as it goes and has no level best. A null
// entry makes the whole sum 0, though the best of level 3 itself is still found, and a value that
// is no list counts as no record.
TEST_F(Scorer, TheBestRunSumsItsLevelTotalsUpToThisLevel) {
    struct Case {
        const char* name;
        nlohmann::json perLevel;
        int levelId;
        std::optional<long> bestLevel;
        long bestTotal;
    };
    const Case cases[] = {
        {"first play", nlohmann::json::array(), 2, std::nullopt, 0},
        {"up to this level", {1000, 2000, 3000}, 2, 2000, 3000},
        {"beyond the best run", {1000, 2000}, 4, std::nullopt, 3000},
        {"a missing level total", {1000, nullptr, 3000}, 3, 3000, 0},
        {"not a list", "broken", 1, std::nullopt, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rt.app().data().store("highscores", {{"hard", {{"score", 0}, {"perLevel", c.perLevel}}}});
        auto scorer = make({.levelId = c.levelId});
        const auto table = scorer->scoreTableOptions({});
        EXPECT_EQ(table.bestLevelScore, c.bestLevel);
        EXPECT_EQ(table.bestTotalScore, c.bestTotal);
        scorer->destroy();
    }
}

TEST_F(Scorer, ADestroyedScorerHearsNothing) {
    auto scorer = make();
    // The shared pointer keeps the object readable after destroy(), so the test can see that its
    // fields still hold their starting values.
    scorer->destroy();
    kill();
    hurt(MT::MissedTap);
    rt.fw().bus.send(pb::Mistake{.type = MT::Hidden});
    EXPECT_EQ(scorer->kills, 0);
    EXPECT_TRUE(scorer->perfect);
}

}  // namespace
