/*
 * Checks how equipped badges turn into the modifiers of a run. Tests build a save record in JSON,
 * hand it to BadgeModifiers directly or through the save store, and inspect the resulting
 * RunModifiers. Difficulty and a medal are further inputs: the first sets a default duration, the
 * second gates two transitions. The remaining tests cover which badges count and in what order,
 * records of the wrong shape, and merging a level's own table with that of the run.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/Badges.h"
#include "config/Sounds.h"
#include "game/BadgeModifiers.h"
#include "platform/KeyValueStore.h"
#include "support/TestRuntime.h"

namespace {

using pb::BadgeModifiers;
using pb::Difficulty;
using pb::RunModifiers;

// A "badges" save record as the badge screen keeps it: the list of equipped
// keys, and one record per badge. Badges unlocked but not equipped are there too.
nlohmann::json badgesRecord(const std::vector<std::string>& equipped) {
    // The order of the two loops matters: the first writes fox, rabbit, bird, wolf and no_miss as
    // not equipped, and the second overwrites those that are. Swapped, an equipped fox would end
    // up unequipped.
    nlohmann::json record = {{"equipped", equipped}};
    for (const char* key : {"fox", "rabbit", "bird", "wolf", "no_miss"})
        record[key] = {{"unlocked", true}, {"equipped", false}, {"new", false}};
    for (const auto& key : equipped)
        record[key] = {{"unlocked", true}, {"equipped", true}, {"new", false}};
    return record;
}

// The runtime member gives each test its own save store and captured log. The calls to
// BadgeModifiers do not mention it, yet fromSave reads what a test stored there and build writes
// its log lines there.
class Badges : public ::testing::Test {
protected:
    pbtest::TestRuntime rt;

    // The record is passed by pointer and lives only until this function returns, so the returned
    // modifiers have to stand on their own. Unless a test says otherwise, it runs on Hard without
    // a medal.
    RunModifiers build(const std::vector<std::string>& equipped, bool hasMedal = false,
                       Difficulty difficulty = Difficulty::Hard) {
        const auto record = badgesRecord(equipped);
        return BadgeModifiers::build(
            {.badges = &record, .difficulty = difficulty, .hasMedal = hasMedal});
    }
    // Gives -1 when either the kind or the field is absent. The values expected in these tests are
    // positive, so an absent field cannot pass for a real one.
    static double number(const RunModifiers& m, const std::string& kind, const std::string& field) {
        const auto* k = m.kind(kind);
        return k ? k->number(field, -1) : -1;
    }
    // An absent kind or field reads as false. A check for false therefore gains its meaning from
    // the defaults test, which shows hideOnCounter and canAppearProtected to be true when no badge
    // is equipped.
    static bool flag(const RunModifiers& m, const std::string& kind, const std::string& field) {
        const auto* k = m.kind(kind);
        return k && k->flag(field, false);
    }
};

// Fixes the baseline that the badge effects are measured against: multipliers start at 1, extras
// at 0, and the lists of sounds and sheets are empty.
TEST_F(Badges, WithNoBadgeEquippedEveryFieldKeepsItsDefault) {
    const auto m = build({});
    EXPECT_EQ(m.score.bonus, 0);
    EXPECT_EQ(m.flowerRatio, 1.0);
    EXPECT_FALSE(m.glitchActive());
    for (const char* kind :
         {"fox", "rabbit", "porcupine", "tortoise", "bird", "skunk", "raccoon", "wolf", "bat",
          "frog", "wildboar", "armadillo", "snake", "bear", "machine"}) {
        SCOPED_TRACE(kind);
        const auto* k = m.kind(kind);
        // Stops before the null pointer would be used; the trace names the kind that was absent.
        ASSERT_TRUE(k);
        EXPECT_EQ(k->hp, 1.0);
        EXPECT_EQ(k->speed, 1.0);
        EXPECT_FALSE(k->replaceBy);
    }
    EXPECT_EQ(m.kind("skunk")->fartPower, 1.0);
    EXPECT_FALSE(m.kind("bear")->ratio);  // bosses have no spawn weight to change
    EXPECT_TRUE(flag(m, "raccoon", "hideOnCounter"));
    EXPECT_TRUE(flag(m, "wolf", "canAppearProtected"));
    EXPECT_EQ(number(m, "porcupine", "hatProbability"), 1);
    EXPECT_EQ(number(m, "bear", "hitBoxSize"), 1);
    EXPECT_EQ(m.comboPenalty.missedGesture, 1);
    EXPECT_EQ(m.speedKills.time, 1);
    EXPECT_TRUE(m.heart.regen);
    EXPECT_FALSE(m.heart.extra);
    EXPECT_EQ(m.continues.extra, 0);
    EXPECT_FALSE(m.narrator.mute);
    EXPECT_TRUE(m.sounds.empty());
    EXPECT_TRUE(m.sheets.empty());
}

// No badge is equipped, so the value comes from the difficulty alone and shrinks as the game gets
// harder: 2, 1.4, then 1 second.
TEST_F(Badges, TheWolfStaysUnprotectedForItsDifficultysTime) {
    struct Case {
        Difficulty difficulty;
        double seconds;
    };
    for (const auto& c :
         {Case{Difficulty::Easy, 2}, Case{Difficulty::Hard, 1.4}, Case{Difficulty::Nightmare, 1}}) {
        SCOPED_TRACE(c.seconds);
        EXPECT_DOUBLE_EQ(number(build({}, false, c.difficulty), "wolf", "vulnerableDuration"),
                         c.seconds);
    }
}

// Each row pairs the equipped badges with a check of its own. No row has more than three, because
// a fourth would be dropped and its effect never seen. Expected values are written as products to
// show that effects on the same field multiply.
TEST_F(Badges, EachEquippedBadgeAppliesItsEffect) {
    struct Case {
        std::vector<std::string> equipped;
        std::function<void(const RunModifiers&)> check;
    };
    const Case cases[] = {
        {{"fox"}, [](const RunModifiers& m) { EXPECT_TRUE(flag(m, "fox", "autoHide")); }},
        {{"tortoise", "chainsaw"},
         [](const RunModifiers& m) { EXPECT_DOUBLE_EQ(*m.kind("tortoise")->hp, 2 * 0.6); }},
        {{"bird", "arcade_no_escape", "speedrun_speed"},
         [](const RunModifiers& m) {
             // 1.5 * 0.85 * 1.1 = 1.4025. The bear below gets only 0.85 * 1.1 = 0.935, which shows
             // that the 1.5 belongs to the bird and the other two factors reach further kinds.
             EXPECT_DOUBLE_EQ(*m.kind("bird")->speed, 1.5 * 0.85 * 1.1);
             EXPECT_DOUBLE_EQ(*m.kind("bird")->hp, 2);
             EXPECT_DOUBLE_EQ(*m.kind("bird")->ratio, 1.5);
             EXPECT_DOUBLE_EQ(*m.kind("bear")->speed, 0.85 * 1.1);
             EXPECT_EQ(*m.kind("machine")->speed, 1);  // the machine is no animal
         }},
        {{"no_miss", "no_mistake"},
         [](const RunModifiers& m) {
             // Penalties are separate fields: a missed gesture costs nothing here while the other
             // two are cut to a quarter, and no_escape in the next row clears animalHidden.
             EXPECT_EQ(m.comboPenalty.missedGesture, 0);
             EXPECT_DOUBLE_EQ(m.comboPenalty.animalHidden, 0.25);
             EXPECT_DOUBLE_EQ(m.comboPenalty.animalMistake, 0.25);
         }},
        {{"no_escape"}, [](const RunModifiers& m) { EXPECT_EQ(m.comboPenalty.animalHidden, 0); }},
        {{"bladewright"},
         [](const RunModifiers& m) {
             EXPECT_DOUBLE_EQ(*m.kind("rabbit")->hp, 0.5);
             EXPECT_DOUBLE_EQ(*m.kind("raccoon")->hp, 0.5);
         }},
        {{"speed_kills", "arcade_speed_kills"},
         [](const RunModifiers& m) { EXPECT_DOUBLE_EQ(m.speedKills.time, 0.8 * 1.25); }},
        {{"flower", "challenge_one"},
         [](const RunModifiers& m) { EXPECT_DOUBLE_EQ(*m.flowerRatio, 0.75 * 1.35); }},
        {{"new_challenger", "skunk", "wolf"},
         [](const RunModifiers& m) {
             // Down from the default of 1, so the effect is a halving.
             EXPECT_DOUBLE_EQ(number(m, "porcupine", "hatProbability"), 0.5);
             EXPECT_DOUBLE_EQ(*m.kind("skunk")->fartPower, 0.5);
             EXPECT_DOUBLE_EQ(number(m, "wolf", "protectionSpeed"), 0.6);
         }},
        {{"raccoon", "katanammer", "bear"},
         [](const RunModifiers& m) {
             // Both flags are true by default, so these badges switch something off instead of on.
             EXPECT_FALSE(flag(m, "raccoon", "hideOnCounter"));
             EXPECT_FALSE(flag(m, "wolf", "canAppearProtected"));
             EXPECT_DOUBLE_EQ(number(m, "bear", "hitBoxSize"), 1.5);
         }},
        {{"wildboar", "armadillo", "snake"},
         [](const RunModifiers& m) {
             // Three badges, each for its own kind, arrive at the same factor of 0.7.
             for (const char* kind : {"wildboar", "armadillo", "snake"})
                 EXPECT_DOUBLE_EQ(*m.kind(kind)->hp, 0.7);
         }},
        {{"bat", "frog", "rabbit"},
         [](const RunModifiers& m) {
             EXPECT_DOUBLE_EQ(*m.kind("bat")->speed, 0.5);
             EXPECT_DOUBLE_EQ(*m.kind("frog")->speed, 0.6);
             EXPECT_TRUE(flag(m, "rabbit", "decapitate"));
         }},
        {{"auto_hammer", "ravelgon", "arcade_porcupine"},
         [](const RunModifiers& m) {
             EXPECT_TRUE(flag(m, "fox", "autoKillOnHide"));
             EXPECT_TRUE(flag(m, "rabbit", "autoKillOnHide"));
             EXPECT_TRUE(flag(m, "porcupine", "canDie"));
         }},
        {{"arcade_hard_continue", "arcade_nightmare_continue", "arcade_hard"},
         [](const RunModifiers& m) {
             // replaceBy names the kind that takes the fox's place and replaceRatio holds the
             // share, here half. Both are checked because a name alone would not show how often it
             // applies.
             EXPECT_EQ(m.kind("fox")->replaceBy, "wolf");
             EXPECT_DOUBLE_EQ(m.kind("fox")->replaceRatio, 0.5);
             EXPECT_EQ(m.kind("rabbit")->replaceBy, "raccoon");
             EXPECT_TRUE(flag(m, "porcupine", "stuffedAnimal"));
             // An effect can need assets of its own: this set adds a sound to load, and credits
             // further down adds a sheet.
             EXPECT_EQ(m.sounds, std::vector<std::string>{"nope"});
         }},
        {{"arcade_easy_continue", "arcade_easy", "arcade_leech"},
         [](const RunModifiers& m) {
             EXPECT_EQ(m.hive.extra, 1);
             EXPECT_EQ(m.continues.extra, 4);
             EXPECT_DOUBLE_EQ(m.boss.animalRatio, 0.5);
         }},
        {{"arcade_hearts", "arcade_score", "arcade_perfect"},
         [](const RunModifiers& m) {
             EXPECT_TRUE(m.heart.extra);
             EXPECT_TRUE(m.continues.firstNoPenalty);
             // Regeneration is on by default, so this set gives an additional heart but takes
             // regeneration away.
             EXPECT_FALSE(m.heart.regen);
         }},
        {{"foreveralone", "speedrun_glitch", "week"},
         [](const RunModifiers& m) {
             EXPECT_TRUE(m.transitions.noAnimals);
             EXPECT_TRUE(m.glitchActive());
             EXPECT_TRUE(m.narrator.mute);
         }},
        {{"credits"},
         [](const RunModifiers& m) {
             EXPECT_DOUBLE_EQ(number(m, "fox", "teamMember"), 0.1);
             EXPECT_DOUBLE_EQ(number(m, "rabbit", "teamMember"), 0.1);
             EXPECT_EQ(m.sheets, std::vector<std::string>{"team"});
         }},
        {{"nope", "arcade_nightmare", "month"},
         [](const RunModifiers& m) {
             // These three badges leave the table of kinds as it was. Equal sizes together with a
             // match for each plain kind leave no room for an added one.
             const auto plain = BadgeModifiers::defaults(Difficulty::Hard);
             EXPECT_EQ(m.kinds.size(), plain.kinds.size());
             for (const auto& [kind, k] : plain.kinds) {
                 EXPECT_EQ(m.kind(kind)->defaults, k.defaults) << kind;
                 EXPECT_EQ(m.kind(kind)->speed, k.speed) << kind;
             }
         }},
    };
    for (const auto& c : cases) {
        // The joined keys become the trace, so a failure inside a shared check function still
        // names its row.
        std::string name;
        for (const auto& key : c.equipped) name += key + " ";
        SCOPED_TRACE(name);
        c.check(build(c.equipped));
    }
}

TEST_F(Badges, TheScoreBonusSumsTheEquippedBadges) {
    struct Case {
        std::vector<std::string> equipped;
        double bonus;
    };
    // fox alone is worth 10, as the merge test shows, so the other two badges in the first row add
    // 25. The third row shows that a badge may carry no bonus.
    const Case cases[] = {
        {{"arcade_hard_continue", "fox", "rabbit"}, 35},
        {{"speed_kills", "credits", "speedrun_glitch"}, 9},
        {{"speedrun_oob", "speedrun_warp"}, 0},
        {{"arcade_perfect"}, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bonus);
        EXPECT_DOUBLE_EQ(build(c.equipped).score.bonus, c.bonus);
    }
}

// Runs the same two badges with and without the medal, so the medal is the only thing that can
// change the outcome.
TEST_F(Badges, OutOfBoundsAndWarpNeedTheDifficultysMedal) {
    for (const bool medal : {false, true}) {
        SCOPED_TRACE(medal);
        const auto m = build({"speedrun_oob", "speedrun_warp"}, medal);
        EXPECT_EQ(m.transitions.oob, medal);
        EXPECT_EQ(m.transitions.warp, medal);
    }
}

TEST_F(Badges, TheRunReadsTheSavedBadgesAndTheDifficultysMedal) {
    auto& box = rt.app().data();
    box.store("badges", badgesRecord({"speedrun_warp", "fox"}));
    // The hard entry is above zero and counts as the medal, while the zero for easy does not. That
    // is why the same saved badges give the warp on Hard and not on Easy.
    box.store("progress", {{"arcade", {{"easy", 0}, {"hard", 2}, {"nightmare", 0}}}});
    const auto hard = BadgeModifiers::fromSave(Difficulty::Hard);
    EXPECT_TRUE(hard.transitions.warp);
    EXPECT_TRUE(hard.kind("fox")->flag("autoHide", false));
    EXPECT_FALSE(BadgeModifiers::fromSave(Difficulty::Easy).transitions.warp);
    // Each value breaks the record one level deeper: the whole record is text, then arcade is a
    // number, then the hard entry is text. In each case the result is no medal and no exception.
    for (const nlohmann::json& broken : {nlohmann::json("gold"), nlohmann::json({{"arcade", 3}}),
                                         nlohmann::json({{"arcade", {{"hard", "gold"}}}})}) {
        SCOPED_TRACE(broken.dump());
        box.store("progress", broken);
        EXPECT_FALSE(BadgeModifiers::fromSave(Difficulty::Hard).transitions.warp);
    }
    // With neither record saved, building still works and yields no bonus.
    box.erase("progress");
    box.erase("badges");
    EXPECT_EQ(BadgeModifiers::fromSave(Difficulty::Hard).score.bonus, 0);
}

TEST_F(Badges, OnlyTheFirstThreeInTheFixedBadgeOrderCount) {
    // Alphabetically the record would give arcade_perfect, bird, credits.
    const auto record = badgesRecord({"week", "credits", "bird", "arcade_perfect"});
    // The result follows neither the order given above nor the alphabet. credits is equipped but
    // ranks behind week, so the limit of three cuts it off.
    EXPECT_EQ(BadgeModifiers::equipped(record),
              (std::vector<std::string>{"bird", "arcade_perfect", "week"}));
    // Discards lines logged so far, so the comparison at the end sees only what build writes: one
    // line for each badge that counts, in the fixed order.
    rt.takeLines();
    const auto m = BadgeModifiers::build({.badges = &record, .difficulty = Difficulty::Hard});
    EXPECT_TRUE(m.narrator.mute);
    EXPECT_TRUE(m.sheets.empty());  // credits came fourth
    // bird gives 5 and arcade_perfect 10, while week adds nothing; credits, being cut off, has no
    // share in the sum.
    EXPECT_DOUBLE_EQ(m.score.bonus, 5 + 10);
    EXPECT_EQ(rt.takeLines(), (std::vector<std::string>{"[Badge] Badge bird is equipped",
                                                        "[Badge] Badge arcade_perfect is equipped",
                                                        "[Badge] Badge week is equipped"}));
}

TEST_F(Badges, ARecordOfTheWrongShapeEquipsNothing) {
    // The rows cover a wrong outer type, text "true" instead of a boolean, a badge that is not an
    // object, the equipped list without badge records, and an unknown key. To count, a known badge
    // needs its own record with equipped set to true.
    const nlohmann::json cases[] = {
        nlohmann::json::array({"fox"}),
        "fox",
        {{"fox", {{"equipped", "true"}}}},
        {{"fox", true}},
        {{"equipped", {"fox"}}},  // the list alone does not equip
        {{"not_a_badge", {{"equipped", true}}}},
    };
    for (const auto& record : cases) {
        SCOPED_TRACE(record.dump());
        EXPECT_TRUE(BadgeModifiers::equipped(record).empty());
        // Building from the same record must also work without throwing, not just the lookup of
        // equipped badges.
        const auto m = BadgeModifiers::build({.badges = &record, .difficulty = Difficulty::Hard});
        EXPECT_FALSE(flag(m, "fox", "autoHide"));
    }
}

TEST_F(Badges, ALevelsOwnTableIsMergedUnderTheGivenOneKindByKind) {
    // own stands for the level's table and given for the run's. Indexing kinds creates the entry,
    // so own holds only the two kinds named here.
    RunModifiers own;
    own.kinds["armadillo_heat"].hp = 0.5;  // a kind no run badge names is kept
    own.kinds["fox"].hp = 3;
    own.glitch = true;
    auto given = build({"fox"});
    // Leaves glitch unset in the given table, so the level's own true comes through the merge.
    given.glitch.reset();
    const auto merged = own.mergedWith(given);
    EXPECT_EQ(merged.kind("armadillo_heat")->hp, 0.5);
    // The given fox replaces the level's fox as a whole: its hp is the default 1.0, and still it
    // wins over 3.
    EXPECT_EQ(merged.kind("fox")->hp, 1.0);
    EXPECT_TRUE(merged.kind("fox")->flag("autoHide", false));
    EXPECT_TRUE(merged.glitchActive());
    EXPECT_DOUBLE_EQ(merged.score.bonus, 10);  // the run's rules
}

}  // namespace
