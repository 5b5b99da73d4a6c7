/*
 * Checks, without starting the game, which levels an arcade run visits and which saved runs may be
 * resumed. The order tests pass plain numbers and switches to ArcadeLevelOrder and compare whole
 * level lists. The save tests build on goodRecord(), which fromJson accepts, and replace fields in
 * it, so that a refusal points at the replaced value.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "config/SavedNumber.h"
#include "game/modes/ArcadeLevelOrder.h"
#include "game/modes/SavedRun.h"

namespace {

using nlohmann::json;
using pb::ArcadeLevelOrder;
using pb::Difficulty;
using pb::SavedRun;

TEST(ArcadeLevelOrder, TheLevelSequenceOfEachRun) {
    struct Case {
        const char* what;
        int first, maxLevels;
        bool oob, warp;
        std::vector<int> levels;
    };
    const auto range = [](int a, int b) {
        std::vector<int> v;
        for (int i = a; i <= b; ++i) v.push_back(i);
        return v;
    };
    // The oob switch replaces the plain count by the chain 4, 8, 12, 15, 16, cut at maxLevels, and
    // begins it at 4 even when first is 9. The warp switch leaves just the last level and wins
    // when both are on. A first level past the end is pulled back, so 40 with 16 levels gives
    // {16}.
    const Case cases[] = {
        {"easy", 1, 15, false, false, range(1, 15)},
        {"hard", 1, 16, false, false, range(1, 16)},
        {"from a later level", 14, 16, false, false, {14, 15, 16}},
        {"oob", 1, 16, true, false, {4, 8, 12, 15, 16}},
        {"oob on easy", 1, 15, true, false, {4, 8, 12, 15}},
        {"warp", 1, 16, false, true, {16}},
        {"warp on easy", 1, 15, false, true, {15}},
        {"both", 1, 16, true, true, {16}},
        {"resumed at 9", 9, 16, false, false, range(9, 16)},
        {"resumed at 9 with oob", 9, 16, true, false, {4, 8, 12, 15, 16}},
        {"resumed at 9 with warp", 9, 16, false, true, {16}},
        {"resumed at 3 on easy with both", 3, 15, true, true, {15}},
        {"a first level beyond the list", 40, 16, false, false, {16}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ArcadeLevelOrder::levelSequence(c.first, c.maxLevels, c.oob, c.warp), c.levels)
            << c.what;
    // A developer's first level off the chain goes on to the chain's next level.
    EXPECT_EQ(ArcadeLevelOrder::nextLevel(5, 16, true), 8);
    EXPECT_EQ(ArcadeLevelOrder::nextLevel(16, 16, true), std::nullopt);
    // Easy drops the last level, 16 to 15, which is where the easy rows above get their maxLevels.
    EXPECT_EQ(ArcadeLevelOrder::maxLevelsOf(Difficulty::Easy, 16), 15);
    EXPECT_EQ(ArcadeLevelOrder::maxLevelsOf(Difficulty::Nightmare, 16), 16);
}

// Scores are keyed by the level number as text. The level is 5 while scores exist for 1 and 2
// alone, so a record need not hold a score for each earlier level.
json goodRecord() {
    return {{"difficulty", "hard"},
            {"level", 5},
            {"health", 7},
            {"continues", 1},
            {"scores", {{"1", 1000}, {"2", 2000}}},
            {"totalScore", 3000},
            {"badges", {"fox", "week"}}};
}

TEST(SavedRun, ARecordGoesAndComesBackWhole) {
    std::string why;
    const auto run = SavedRun::fromJson(goodRecord(), 16, why);
    ASSERT_TRUE(run) << why;
    EXPECT_EQ(run->difficulty, Difficulty::Hard);
    EXPECT_EQ(run->level, 5);
    EXPECT_EQ(run->health, 7);
    EXPECT_EQ(run->continues, 1);
    EXPECT_EQ(run->scores.at(2), 2000);
    EXPECT_FALSE(run->gameOver);
    EXPECT_EQ(run->badges, (std::vector<std::string>{"fox", "week"}));
    const auto again = SavedRun::fromJson(run->toJson(), 16, why);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->toJson(), run->toJson());
    // gameOver is written when true and left out when false, so a running save has no such key.
    auto over = *run;
    over.gameOver = true;
    EXPECT_EQ(over.toJson()["gameOver"], true);
    EXPECT_FALSE(run->toJson().contains("gameOver"));
}

// The largest totals a save may hold still add up without overflowing.
TEST(SavedRun, TheLargestSavedTotalsAddUpWithinTheirType) {
    auto record = goodRecord();
    record["totalScore"] = pb::kMaxSavedWhole;
    // Both signs of the limit are accepted. The scores sum to 0 while the total is at its maximum,
    // so the total is not checked against them.
    record["scores"] = {{"1", pb::kMaxSavedWhole}, {"2", -pb::kMaxSavedWhole}};
    std::string why;
    const auto run = SavedRun::fromJson(record, 16, why);
    ASSERT_TRUE(run) << why;
    EXPECT_EQ(run->totalScore, pb::kMaxSavedWhole);
    EXPECT_EQ(pb::saturatingAdd(std::numeric_limits<long long>::max(), 1),
              std::numeric_limits<long long>::max());
    EXPECT_EQ(pb::saturatingAdd(std::numeric_limits<long long>::min(), -1),
              std::numeric_limits<long long>::min());
    // The sum passes kMaxSavedWhole without being clamped, because saturation sets in at the
    // limits of long long.
    EXPECT_EQ(pb::saturatingAdd(run->totalScore, 500), pb::kMaxSavedWhole + 500);
}

TEST(SavedRun, ABadRecordIsRefusedWithItsReason) {
    struct Case {
        const char* field;
        json value;
    };
    // A value of the wrong type is refused, not converted: "4" does not pass as level 4, and 2.5
    // is not cut to 2.
    const Case cases[] = {
        {"difficulty", "impossible"},
        {"difficulty", "challenge"},
        {"difficulty", 3},
        {"level", 0},
        {"level", 17},
        {"level", "4"},
        {"level", 2.5},
        {"health", 0},
        {"health", 11},
        {"continues", -1},
        {"scores", json::array({1, 2})},
        {"scores", {{"x", 1}}},
        {"scores", {{"30", 1}}},
        {"scores", {{"3", "many"}}},
        {"totalScore", "lots"},
        {"badges", {"fox", "no_such_badge"}},
        {"badges", {"fox", "week", "bird", "bat"}},
        {"badges", "fox"},
        // Numbers at the edges of their types: none is converted, each is refused.
        {"level", 1e300},
        {"level", std::numeric_limits<std::int64_t>::max()},
        {"level", std::numeric_limits<std::uint64_t>::max()},
        {"health", -1e300},
        {"continues", std::numeric_limits<std::int64_t>::min()},
        {"scores", {{"1", 1e300}}},
        {"scores", {{"1", std::numeric_limits<std::int64_t>::max()}}},
        {"totalScore", 1e300},
        {"totalScore", -1e300},
        {"totalScore", std::numeric_limits<std::int64_t>::max()},
        {"totalScore", std::numeric_limits<std::uint64_t>::max()},
        // A huge text is named by a short prefix.
        {"difficulty", std::string(1 << 20, 'x')},
    };
    for (const auto& c : cases) {
        auto record = goodRecord();
        record[c.field] = c.value;
        std::string why;
        EXPECT_FALSE(SavedRun::fromJson(record, 16, why))
            << c.field << " " << c.value.dump().substr(0, 60);
        EXPECT_FALSE(why.empty()) << c.field;
        // The reason must stay short even for the difficulty of 1 << 20, or 1048576, characters.
        EXPECT_LT(why.size(), 120u) << c.field;
    }
    std::string why;
    EXPECT_FALSE(SavedRun::fromJson(json("text"), 16, why));
    // Level 16 is no level of an easy run.
    auto easy = goodRecord();
    easy["difficulty"] = "easy";
    easy["level"] = 16;
    EXPECT_FALSE(SavedRun::fromJson(easy, 16, why));
    // The same record passes at 15, so the refusal came from the level and not from easy itself.
    easy["level"] = 15;
    EXPECT_TRUE(SavedRun::fromJson(easy, 16, why));
}

}  // namespace
