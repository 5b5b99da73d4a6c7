// The arcade result table: its rows counted up under the fixed step, the
// hearts, the differences with the best run, the touch that shows everything
// at once, OK and saving.
#include <memory>
#include <string>

#include "config/Debug.h"
#include "game/scorers/ArcadeScoreTable.h"
#include "game/scorers/ScoreValueRow.h"
#include "hud/SmallButton.h"
#include "hud/WoodText.h"
#include "menus/ConfirmWindow.h"
#include "menus/ModalWindow.h"
#include "platform/BoxFiles.h"
#include "platform/KeyValueStore.h"
#include "src/game/BetweenLevels.h"

namespace {

using pb::ArcadeScoreTable;
using Log = std::vector<std::string>;

using pbtest::isShown;
using pbtest::textOf;

// The base fixture supplies the running game and the logs of heals, saves and shown scenes. The
// table's own callbacks are logged apart, in events, so that their order can be checked.
class ArcadeScoreTableTest : public pbtest::BetweenLevels {
protected:
    // Level 4: 9 of 10 animals killed (a heart), 7 speed kills of 9 (a heart),
    // one game-over penalty and a 10 % badge bonus.
    ArcadeScoreTable::Options level4() {
        // The numbers fit together: 1800 for the kills and 1750 for the speed kills make 3550,
        // less 1000 is 2550, and 10 % of that is 255, giving 2805. The final score of 12805
        // therefore implies 10000 before this level. Against the best run the level is 305 ahead
        // and the total 195 behind.
        return {.levelId = 4,
                .canSave = true,
                .kills = 9,
                .animalCount = 10,
                .baseScore = 1800,
                .speedKills = 7,
                .time = 40,
                .penalties = 1,
                .penaltyValue = 1000,
                .badgeBonus = 10,
                .totalBonus = 255,
                .total = 2805,
                .finalScore = 12805,
                .bestLevelScore = 2500,
                .bestTotalScore = 13000};
    }
    // Builds the table and makes it the one that the frames drive. The two callbacks are
    // overwritten here, so setting them in a test's options has no effect.
    std::shared_ptr<ArcadeScoreTable> open(ArcadeScoreTable::Options options) {
        options.onHide = [this] { events.push_back("onHide"); };
        options.onWindowOut = [this] { events.push_back("onWindowOut"); };
        auto table = ArcadeScoreTable::create(options);
        // The lambda holds a shared pointer, so the table outlives the test's own handle. The
        // alive check stops the updates after destroy, and the next open replaces the lambda, so
        // one table is driven at a time.
        drive = [table](const pb::Frame& f) {
            if (table->alive()) table->enterFrame(f);
        };
        return table;
    }
    // Runs frames until the table's timeline, which starts once the panel
    // is in, has reached `t` seconds.
    void at(ArcadeScoreTable& table, double t) {
        // The timeline is null until the panel is in, so it is tested before its time is read. The
        // cap of 1200 frames keeps a timeline that never starts from hanging the test. A time
        // already passed runs no frames, so calls must go forward in time.
        for (int i = 0; i < 1200 && (!table.timeline() || table.timeline()->time() < t); ++i)
            rt.frames(1);
    }
    void tapPanel(ArcadeScoreTable& table) { tap(onScreen(*table.group) + tessomar::vec2(60, 95)); }

    Log events;
};

TEST_F(ArcadeScoreTableTest, CountsTheRowsUpOneAfterAnotherWithTheirHearts) {
    // The developer mode would take the save button away, and this test looks for it at the end.
    rt.app().config.debug.activated = false;
    auto table = open(level4());
    // The row totals are logged before a single frame has run: they are worked out when the table
    // is created, and the timeline merely reveals them.
    EXPECT_TRUE(logged("[Score] baseScore (9): 1800 <3"));
    EXPECT_TRUE(logged("[Score] speedKills (7): 1750 <3"));
    EXPECT_TRUE(logged("[Score] penalties: -1000"));
    EXPECT_TRUE(logged("[Score] badgeBonus (+10%): 255"));
    ASSERT_EQ(table->rows().size(), 4u);
    EXPECT_FALSE(isShown(&table->title()));

    seconds(0.5);
    EXPECT_FALSE(table->timeline()) << "the timeline starts once the panel is in";
    at(*table, 0.2);
    EXPECT_FALSE(isShown(&table->title()));
    EXPECT_TRUE(heals.empty());
    at(*table, 0.3);
    EXPECT_TRUE(isShown(&table->title()));
    EXPECT_EQ(textOf(&table->title()), "Stage 4 cleared!");
    EXPECT_EQ(heals, (Log{"sound"})) << "the top heart";
    // The options do not hold this number; it is the final score less the level's total, 12805 -
    // 2805.
    EXPECT_EQ(textOf(&table->totalScoreValue()), "10 000") << "the run total before this level";

    // Row k: its label at 1.0 + 0.75 k, its value a quarter second later.
    struct Step {
        // Each step lies shortly after a change. The labels come at 1.0, 1.75, 2.5 and 3.25 and
        // the values at 1.25, 2.0, 2.75 and 3.5. So at 1.8 the second label is there without its
        // value, and at 2.05 both are.
        double at;
        std::size_t labels, values;
        std::string levelScore, total;
        std::size_t heals;
    };
    // Walk the steps in order on one clock.
    for (const auto& s :
         {Step{1.1, 1, 0, "0", "10 000", 1}, Step{1.3, 1, 1, "1 800", "11 800", 2},
          Step{1.8, 2, 1, "1 800", "11 800", 2}, Step{2.05, 2, 2, "3 550", "13 550", 3},
          Step{2.8, 3, 3, "2 550", "12 550", 3}, Step{3.55, 4, 4, "2 805", "12 805", 3}}) {
        SCOPED_TRACE(s.at);
        at(*table, s.at);
        std::size_t labels = 0, values = 0;
        for (const auto& row : table->rows()) {
            // The bools add as 0 or 1, so these sums count the labels and values on show.
            labels += isShown(row->label());
            values += row->valueShown();
        }
        EXPECT_EQ(labels, s.labels);
        EXPECT_EQ(values, s.values);
        EXPECT_EQ(textOf(&table->levelScoreValue()), s.levelScore);
        EXPECT_EQ(textOf(&table->totalScoreValue()), s.total);
        EXPECT_EQ(heals.size(), s.heals);
    }
    // One heal is the top heart, the other two belong to the kills and speed kills rows. The
    // penalties and the badge bonus add no heal.
    EXPECT_EQ(heals, (Log{"sound", "sound", "sound"})) << "no row heart is silent while counting";
    EXPECT_TRUE(logged("[Total baseScore] +1800 = 1800"));
    // The plus sign is a fixed part of the line and the amount brings its own sign, hence the
    // "+-".
    EXPECT_TRUE(logged("[Total penalties] +-1000 = 2550"));
    EXPECT_TRUE(logged("[Total badgeBonus] +255 = 2805"));

    // The rows' own parts: the value against the animals, the ratios.
    auto* base = table->row("baseScore");
    EXPECT_EQ(textOf(base->ratioText()), "90%");
    // The speed kills are measured against the 9 kills, not the 10 animals. 7 of 9 is 77.7 %, cut
    // down to 77 and not rounded up.
    EXPECT_EQ(textOf(table->row("speedKills")->ratioText()), "77%");
    EXPECT_EQ(textOf(table->row("penalties")->value()), "<none>");
    EXPECT_EQ(textOf(table->row("badgeBonus")->value()), "+10%");

    // The differences fade in with the buttons at T = 1.0 + 0.75 x 4 = 4 s.
    EXPECT_FALSE(table->okButton().visible());
    // Both texts exist from the start and are merely transparent, so a null check alone would not
    // show whether the player can see them yet.
    ASSERT_TRUE(table->levelDifference() && table->totalDifference());
    EXPECT_EQ(table->levelDifference()->getDisplayGroup().alpha, 0);
    at(*table, 4.1);
    EXPECT_TRUE(table->okButton().visible());
    ASSERT_TRUE(table->saveButton());
    EXPECT_TRUE(table->saveButton()->visible());
    // At 4.1 the fade is still under way, so a lower bound is checked here. The exact value of 1
    // follows after another 0.3 seconds.
    EXPECT_GT(table->levelDifference()->getDisplayGroup().alpha, 0.2);
    seconds(0.3);
    EXPECT_EQ(table->levelDifference()->getDisplayGroup().alpha, 1);
    EXPECT_EQ(textOf(table->levelDifference()), "(+305)");
    EXPECT_EQ(textOf(table->totalDifference()), "(-195)");
    EXPECT_TRUE(table->finished());
    table->destroy();
}

TEST_F(ArcadeScoreTableTest, HeartsFollowTheirTargetsAndTheRegenModifier) {
    struct Case {
        const char* name;
        ArcadeScoreTable::Options options;
        std::string firstRatio;
        bool firstHeart;
        bool secondHeart;
        Log heals;
    };
    // With no animals the ratio has to be 0 % without a division by zero. The kills heart is
    // missed at 89 % and earned at 90 %. For speed kills, 70 of 89 is 78 % and earns the heart,
    // while 6 of 9 is 66 % and does not.
    const std::vector<Case> cases = {
        {"nothing came: 0 %, no heart",
         {.kills = 0, .animalCount = 0, .total = 0},
         "0%",
         false,
         false,
         {"sound"}},
        {"89 % of the animals is no heart",
         {.kills = 89, .animalCount = 100, .speedKills = 70, .total = 1},
         "89%",
         false,
         true,
         {"sound", "sound"}},
        {"a second top heart heals silently",
         {.kills = 9, .animalCount = 10, .speedKills = 6, .total = 1, .extraHeart = true},
         "90%",
         true,
         false,
         {"sound", "silent", "sound"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The log belongs to the fixture and not to the table, so the heals of the previous case
        // would be counted again.
        heals.clear();
        auto table = open(c.options);
        // Five seconds is past the end of even a four-row table, whose buttons come at 4.
        at(*table, 5);
        EXPECT_EQ(textOf(table->row("baseScore")->ratioText()), c.firstRatio);
        EXPECT_EQ(table->row("baseScore")->earnsHeart(), c.firstHeart);
        EXPECT_EQ(table->row("speedKills")->earnsHeart(), c.secondHeart);
        EXPECT_EQ(heals, c.heals);
        EXPECT_FALSE(table->levelDifference()) << "no best run yet";
        EXPECT_FALSE(table->totalDifference());
        table->destroy();
    }

    // The "arcade_perfect" badge: no containers, ratios or targets, nothing heals.
    heals.clear();
    // Both ratios are 100 %, which would earn both hearts, so the empty heal log comes from regen
    // being off and not from a missed target.
    auto perfect =
        open({.kills = 10, .animalCount = 10, .speedKills = 10, .total = 1, .regen = false});
    at(*perfect, 5);
    for (const auto& row : perfect->rows()) {
        EXPECT_FALSE(row->heartContainer());
        EXPECT_FALSE(row->ratioText());
        EXPECT_FALSE(row->targetText());
    }
    EXPECT_TRUE(heals.empty());
    perfect->destroy();
}

TEST_F(ArcadeScoreTableTest, ABossLevelsTimeHeartNeedsItsTargetOfSecondsLeft) {
    // Exactly the target of 30 still earns the heart; one second less loses it.
    for (const double left : {30.0, 29.0}) {
        SCOPED_TRACE(left);
        heals.clear();
        auto table = open({.levelId = 6,
                           .boss = true,
                           .kills = 1,
                           .animalCount = 1,
                           .baseScore = 2500,
                           .time = left,
                           .targetsTime = 30,
                           .total = static_cast<long>(2500 + left * 1000),
                           .finalScore = 40000});
        at(*table, 5);
        auto* time = table->row("time");
        ASSERT_TRUE(time);
        // Each second left is worth 1000 points, so 30 seconds give 30000 and, with the base score
        // of 2500, a level total of 32500.
        EXPECT_EQ(time->total(), left * 1000);
        EXPECT_EQ(time->earnsHeart(), left >= 30);
        EXPECT_EQ(textOf(time->targetText()), "30");
        EXPECT_EQ(textOf(time->targetValue()), left >= 30 ? "30" : "29");
        // The top heart and the kills heart, 1 of 1, come in both runs. The time heart makes the
        // third.
        EXPECT_EQ(heals.size(), left >= 30 ? 3u : 2u);
        // The time row takes the place of the speed kills on a boss level.
        EXPECT_FALSE(table->row("speedKills"));
        table->destroy();
    }
}

TEST_F(ArcadeScoreTableTest, ATieReadsADashAndALossIsRed) {
    struct Case {
        double d;
        std::string text, style;
    };
    for (const auto& c :
         {Case{1200, "(+1200)", "green"}, Case{-300, "(-300)", "red"}, Case{0, "-", "light"}}) {
        // The helper can be called without a table. It returns the text with its sign and brackets
        // and the style to draw it in; zero gets neither sign nor brackets.
        const auto d = ArcadeScoreTable::difference(c.d);
        EXPECT_EQ(d.text, c.text);
        EXPECT_EQ(d.style, c.style);
    }
    // Only the best level score is given, so the level difference exists and reads as a tie, while
    // the total has nothing to be compared with.
    auto tie = open({.total = 100, .finalScore = 100, .bestLevelScore = 100});
    at(*tie, 5);
    ASSERT_TRUE(tie->levelDifference());
    EXPECT_EQ(textOf(tie->levelDifference()), "-");
    EXPECT_FALSE(tie->totalDifference()) << "the best run lacks a level total";
    tie->destroy();
}

// A death on a level that had scored nothing yet takes nothing off: the
// penalties row reads "0", never "-0".
TEST_F(ArcadeScoreTableTest, APenaltyOfNothingReadsZero) {
    auto table = open({.levelId = 2, .penalties = 1, .penaltyValue = 0});
    at(*table, 5);
    auto* penalties = table->row("penalties");
    ASSERT_NE(penalties, nullptr);
    EXPECT_EQ(textOf(penalties->totalText()), "0");
    table->destroy();
}

TEST_F(ArcadeScoreTableTest, ATouchOnThePanelShowsEverythingAtOnceAndHealsSilently) {
    rt.app().config.debug.activated = false;
    auto table = open(level4());
    // No frame has run yet, so the panel is not in and this touch must not skip the count that
    // follows.
    tapPanel(*table);
    EXPECT_FALSE(table->timeline()) << "a touch during the slide-in finds nothing to finish";
    // At 0.5 the top heart has healed, but the first row's label does not come until 1.0.
    // Everything about the rows after the next touch is therefore the touch's doing.
    at(*table, 0.5);
    EXPECT_EQ(heals, (Log{"sound"}));
    tapPanel(*table);
    EXPECT_TRUE(table->finished());
    for (const auto& row : table->rows()) EXPECT_TRUE(row->valueShown());
    EXPECT_EQ(textOf(&table->levelScoreValue()), "2 805");
    EXPECT_EQ(textOf(&table->totalScoreValue()), "12 805");
    // The two row hearts still heal when the count is skipped, but without their sounds, which
    // would otherwise fall on the same moment.
    EXPECT_EQ(heals, (Log{"sound", "silent", "silent"}));
    EXPECT_TRUE(table->okButton().visible());
    EXPECT_EQ(table->levelDifference()->getDisplayGroup().alpha, 1);
    // Had the timeline gone on from 0.5, it would now be past 1.25, and the first row would have
    // counted and healed a second time.
    seconds(1);
    EXPECT_EQ(heals.size(), 3u) << "nothing runs twice";
    table->destroy();
}

TEST_F(ArcadeScoreTableTest, OkLetsTheWindowLeaveAndSavingAsksFirst) {
    rt.app().config.debug.activated = false;
    auto table = open(level4());
    // Past the 4 seconds at which the buttons appear, with time for their fade.
    at(*table, 4.5);
    ASSERT_TRUE(table->saveButton());
    tap(onScreen(table->saveButton()->displayGroup()));
    seconds(0.3);
    EXPECT_TRUE(logged("[Arcade] Save?"));
    ASSERT_TRUE(rt.app().groups[pb::Layer::Windows].numChildren() > 2)
        << "the confirmation is open";
    backKey();  // "no": the table stays as it was
    seconds(0.5);
    EXPECT_TRUE(saves.empty());
    EXPECT_TRUE(table->alive());

    tap(onScreen(table->okButton().displayGroup()));
    seconds(0.3);
    // onHide comes as soon as the window starts to leave. onWindowOut follows once it is gone, so
    // it must not be in the log yet.
    EXPECT_EQ(events, (Log{"onHide"}));
    tap(onScreen(table->saveButton()->displayGroup()));  // sliding out: the OK switched it off
    seconds(0.5);
    EXPECT_EQ(events, (Log{"onHide", "onWindowOut"}));
    // The one entry is from the first tap, so the tap during the slide-out asked nothing.
    EXPECT_EQ(loggedCount("[Arcade] Save?"), 1);
    table->destroy();

    auto again = open(level4());
    at(*again, 4.5);
    tap(onScreen(again->saveButton()->displayGroup()));
    seconds(0.5);
    ASSERT_TRUE(again->confirmation());
    // The first button of the confirmation is yes.
    const auto yes = again->confirmation()->modal().buttons().at(0);
    tap(onScreen(yes->displayGroup()));
    seconds(0.5);
    EXPECT_TRUE(logged("[Arcade] Save: <Yes>"));
    EXPECT_EQ(saves, (Log{"next"})) << "resumed at the next level";
    seconds(0.5);
    EXPECT_EQ(shown, (Log{"Title second buttons"}));
    again->destroy();
}

// The disk refuses the saved run: the player is told before the title comes,
// never sent there as if it were saved.
TEST_F(ArcadeScoreTableTest, ASaveTheDiskRefusesIsToldBeforeTheTitle) {
    rt.app().config.debug.activated = false;
    auto& box = rt.app().data();
    // Saved once while writes still work, so the box starts from a good state and the failure
    // below comes from the refusal alone.
    ASSERT_TRUE(box.save());
    ASSERT_EQ(boxfiles::refuseWrites(box.path()), "");
    // What the arcade mode does with the event.
    auto saving = rt.fw().bus.on<pb::SaveGame>([&box](const pb::SaveGame&) {
        // The store call changes the box in memory and the save after it fails. The run therefore
        // stays in the box, which lets the later save write it.
        box.store("savedGame", {{"level", 5}});
        box.save();
    });
    auto table = open(level4());
    at(*table, 4.5);
    tap(onScreen(table->saveButton()->displayGroup()));
    seconds(0.5);
    ASSERT_TRUE(table->confirmation());
    tap(onScreen(table->confirmation()->modal().buttons().at(0)->displayGroup()));
    seconds(1);
    // The event is sent whether or not the disk takes the run, so saves alone cannot tell success
    // from failure; failing does.
    EXPECT_EQ(saves, (Log{"next"}));
    EXPECT_TRUE(box.failing());
    EXPECT_TRUE(shown.empty()) << "the message first";
    tap({4, 4});  // the dimmed screen around the message
    seconds(1);
    EXPECT_EQ(shown, (Log{"Title second buttons"}));
    // Writes have to be allowed again before the retry. That save stores nothing new, so the level
    // 5 read back from the file is what the box had kept.
    ASSERT_EQ(boxfiles::allowWrites(box.path()), "");
    EXPECT_TRUE(box.save()) << "the saved run is kept for the next save";
    EXPECT_EQ(boxfiles::valueOf(box.path(), "savedGame"), R"({"level":5})");
    table->destroy();
}

TEST_F(ArcadeScoreTableTest, NoSaveButtonOnTheLastLevelNorInTheDeveloperMode) {
    struct Case {
        bool canSave, activated, testUnlock, button;
    };
    // The order is canSave, activated, testUnlock and the expected button. Without canSave there
    // is no button, the developer mode removes it even when saving is possible, and testUnlock
    // brings it back.
    for (const auto& c : {Case{false, false, false, false}, Case{true, true, false, false},
                          Case{true, true, true, true}, Case{true, false, false, true}}) {
        rt.app().config.debug.activated = c.activated;
        rt.app().config.debug.testUnlock = c.testUnlock;
        auto table = open({.canSave = c.canSave, .total = 1});
        // No frames are needed: whether the button exists is settled on creation, and the timeline
        // affects just its visibility.
        EXPECT_EQ(table->saveButton() != nullptr, c.button);
        table->destroy();
    }
}

TEST_F(ArcadeScoreTableTest, AutoPlayPressesOkItself) {
    rt.app().config.debug.autoPlay = true;
    auto table = open({.total = 1});
    // For a table of two rows the buttons come at 1.0 + 0.75 x 2 = 2.5, so 2.6 is just after. No
    // tap is sent, so the onHide below can only come from the table itself.
    at(*table, 2.6);
    seconds(0.3);
    EXPECT_EQ(events, (Log{"onHide"}));
    table->destroy();
}

}  // namespace
