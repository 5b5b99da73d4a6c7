/*
 * Checks how a player's save is brought into shape at start-up and how the game reads and writes
 * its records afterwards. The tests on disk follow a cycle: change the box in memory, save it,
 * reopen the store, run the start-up routine, then look at the result through a second store on
 * the same folder. The order matters, because a change made through retrieve() lives in memory
 * until something saves the box, and reopening drops what was not saved. The other tests use a box
 * or plain JSON of their own and drive the typed readers and writers directly, mostly with values
 * of the wrong type or out of range.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/Badges.h"
#include "config/DefaultSaveFile.h"
#include "config/SaveBox.h"
#include "config/SaveData.h"
#include "game/stats/GameStats.h"
#include "platform/BoxFiles.h"
#include "platform/KeyValueStore.h"
#include "support/TestRuntime.h"

namespace {

using nlohmann::json;

// A save box in its own folder, reopened from disk to see what was saved.
class SaveBoxTest : public ::testing::Test {
protected:
    ~SaveBoxTest() override { std::filesystem::remove_all(dir_); }

    // Looked up through the current store at each call. A reference taken from a record before
    // reopen() belongs to the old store and must not be used after it.
    platform::KeyValueBox& box() { return store_->box("data"); }
    // The new store is built from the folder before the old one goes, so it sees just what had
    // been saved by then. Tests call box().save() first to keep their edits.
    void reopen() { store_ = std::make_unique<platform::KeyValueStore>(dir_); }
    // Reads through a separate store, so changes still waiting in memory do not show. A key that
    // is not there comes back as null, which makes it look the same as a stored null.
    json saved(const std::string& key) {
        platform::KeyValueStore other(dir_);
        const auto record = other.box("data").retrieve(key);
        return record ? *record : json();
    }
    bool savedHas(const std::string& key) { return !saved(key).is_null(); }

    // Runs the start-up routine; returns its log lines.
    std::vector<std::string> update(bool isAndroid = false, bool resetSave = false) {
        std::vector<std::string> lines;
        // The log lines are collected instead of printed, so that a test can check both what was
        // repaired and that nothing else was reported.
        pb::updateSaveBox(box(), {.isAndroid = isAndroid,
                                  .resetSave = resetSave,
                                  .log = [&](const std::string& l) { lines.push_back(l); }});
        return lines;
    }

    // A box as an earlier release left it: every default, no badge markers.
    void writeEarlierRelease(bool withAndroidMarker) {
        // Starts from the full defaults and takes three badges out again. The marker newBadges411
        // is never written, so the next start has badges to add.
        for (auto& d : pb::defaultSaveFile()) box().store(d.key, d.value);
        (*box().retrieve("badges")).erase("foreveralone");
        (*box().retrieve("badges")).erase("challenge_silver");
        (*box().retrieve("badges")).erase("challenge_bronze");
        // With this marker an Android start leaves the save alone; without it the same start
        // resets the save. Its value is false in both the game and here: being present is what
        // counts.
        if (withAndroidMarker) box().store("saveFileResettedRelease400", false);
        ASSERT_TRUE(box().save());
        reopen();
    }

    // Must stay declared before the store, which is opened in this folder. Members are initialised
    // in the order of their declaration.
    std::filesystem::path dir_ = pbtest::makeTempDir("pb-save");
    std::unique_ptr<platform::KeyValueStore> store_ =
        std::make_unique<platform::KeyValueStore>(dir_);
};

TEST_F(SaveBoxTest, AFreshBoxGetsEveryDefaultAndTheMarkersOnce) {
    const auto lines = update(/*isAndroid=*/true);
    EXPECT_EQ(lines, (std::vector<std::string>{"[Save] Reset save (saveFileResettedRelease400)",
                                               "[Save] Add new badges (newBadges411)"}));
    for (const auto& d : pb::defaultSaveFile()) EXPECT_EQ(saved(d.key), d.value) << d.key;
    // A missing key would read as null, so comparing with false also proves that the marker was
    // written.
    EXPECT_EQ(saved("saveFileResettedRelease400"), false);
    EXPECT_EQ(saved("newBadges411"), false);

    const auto badges = saved("badges");
    EXPECT_EQ(badges.size(), 51u) << "equipped and the 50 badges";
    EXPECT_EQ(badges["challenge_bronze"],
              json({{"unlocked", false}, {"equipped", false}, {"new", false}}));
    // Progress exists just for the badges that count something: fox and week carry extra fields,
    // while nope has none.
    EXPECT_EQ(badges["fox"]["progress"], 0);
    EXPECT_EQ(badges["week"]["lastTime"], 0);
    EXPECT_FALSE(badges["nope"].contains("progress"));
    EXPECT_EQ(saved("highscores")["easy"]["perLevel"], json::array());
    EXPECT_EQ(saved("highscores")["easy"]["personalBest"], json::array());
    EXPECT_EQ(saved("highscores")["challenges"], json::object());

    // Reopening makes the second start read from disk, so it can be quiet only if the first one
    // saved its markers and defaults.
    reopen();
    EXPECT_TRUE(update(true).empty()) << "the second start finds nothing to do";
}

TEST_F(SaveBoxTest, AnEarlierReleaseGainsOnlyWhatIsMissing) {
    writeEarlierRelease(true);
    box().store("volume", 0.2);
    (*box().retrieve("badges"))["fox"] = {
        {"unlocked", true}, {"equipped", true}, {"new", false}, {"progress", 5000}};
    (*box().retrieve("badges"))["equipped"] = {"fox"};
    box().store("savedGame", {{"level", 4}});
    // Leaves one default missing besides the badges. Writing it back is what makes the start-up
    // routine save; the next test shows the case with nothing but badges to add.
    box().erase("gameRated");
    ASSERT_TRUE(box().save());
    reopen();

    const auto lines = update(true);
    EXPECT_EQ(lines, (std::vector<std::string>{"[Save] Add new badges (newBadges411)"}));
    EXPECT_EQ(saved("volume"), 0.2);
    EXPECT_EQ(saved("badges")["fox"]["progress"], 5000);
    EXPECT_EQ(saved("badges")["equipped"], json({"fox"}));
    EXPECT_EQ(saved("badges")["foreveralone"]["unlocked"], false);
    EXPECT_EQ(saved("gameRated"), false) << "the missing default was written and saved";
    // The default of savedGame is null, so a restored default would have wiped out the run in
    // progress.
    EXPECT_EQ(saved("savedGame"), json({{"level", 4}}));
}

TEST_F(SaveBoxTest, OnlyTheNewBadgesMissingLeavesTheSaveToTheNextModule) {
    writeEarlierRelease(false);
    // Every default is present except the three badges, so the routine changes the record in
    // memory and does not save. The checks below read the same key both ways: through box() it is
    // there, through saved() it is not yet.
    EXPECT_EQ(update(/*isAndroid=*/false),
              (std::vector<std::string>{"[Save] Add new badges (newBadges411)"}));
    EXPECT_TRUE(box().retrieve("badges")->contains("challenge_silver"));
    EXPECT_EQ(*box().retrieve("newBadges411"), false);
    EXPECT_FALSE(savedHas("newBadges411")) << "start-up saved nothing";
    EXPECT_FALSE(saved("badges").contains("challenge_silver"));
    EXPECT_FALSE(savedHas("saveFileResettedRelease400")) << "no Android reset elsewhere";
}

TEST_F(SaveBoxTest, AndroidResetsAnOlderSaveOnceAndKeepsTheSavedRun) {
    writeEarlierRelease(false);
    // Stored fresh and then changed in place, so the record is complete and the speedrun of 200 is
    // the one value that differs from its default.
    box().store("highscores", pb::saveDefault("highscores"));
    (*box().retrieve("highscores"))["speedrun"] = 200;
    box().store("lang", "fr");
    box().store("savedGame", {{"level", 9}});
    ASSERT_TRUE(box().save());
    reopen();

    // The save has no reset marker, so this start puts the defaults back: the speedrun goes from
    // 200 to 0 and the language from "fr" to false. savedGame is left out of the reset.
    update(/*isAndroid=*/true);
    EXPECT_EQ(saved("highscores")["speedrun"], 0);
    EXPECT_EQ(saved("lang"), false);
    EXPECT_EQ(saved("savedGame"), json({{"level", 9}}));
    EXPECT_EQ(saved("saveFileResettedRelease400"), false);

    // A second round of the same change, now with the marker on disk. If the reset ran again, the
    // language would be back at false.
    box().store("lang", "fr");
    ASSERT_TRUE(box().save());
    reopen();
    update(true);
    EXPECT_EQ(saved("lang"), "fr") << "the reset runs once";
}

TEST_F(SaveBoxTest, ResetSaveRestoresEveryDefaultAtEveryStart) {
    update();
    for (int start = 0; start < 2; ++start) {
        // The default of dovu is true, so storing false at each round gives the start something to
        // undo. Two rounds show that this reset, unlike the one for Android, is not held back by a
        // marker.
        box().store("dovu", false);
        ASSERT_TRUE(box().save());
        reopen();
        update(false, /*resetSave=*/true);
        EXPECT_EQ(saved("dovu"), true) << "start " << start;
    }
}

TEST_F(SaveBoxTest, WrongShapesAreReplacedByTheirDefaultsWithALogLine) {
    // A first start fills in the defaults and the markers. Without it the later starts would also
    // log the new badges, and the count of one line per case would not hold.
    update();
    // An empty logged path stands for a value that fits: it must stay as it is and cause no line.
    struct Case {
        std::string key;
        json stored;
        std::string logged;  // the path the log line names
        std::function<void(const json&)> check;
    };
    // The shape covers more than the JSON type. A volume of 7 is a number but out of range, and
    // lang takes false or a text but not true. A stored null for highscores counts as wrong and is
    // logged, not quietly filled in. Records are repaired at the deepest part that is wrong, so
    // progress loses arcade and keeps its speedrun of 2.
    const Case cases[] = {
        {"badges", "lots", "badges",
         [](const json& v) { EXPECT_EQ(v, pb::saveDefault("badges")); }},
        {"volume", 7, "volume", [](const json& v) { EXPECT_EQ(v, 0.5); }},
        {"lang", true, "lang", [](const json& v) { EXPECT_EQ(v, false); }},
        {"lang", "de", "", [](const json& v) { EXPECT_EQ(v, "de"); }},
        {"gameNetwork",
         {{"firstLaunch", "no"}, {"accepted", true}},
         "gameNetwork.firstLaunch",
         [](const json& v) {
             EXPECT_EQ(v["firstLaunch"], true);
             EXPECT_EQ(v["accepted"], true) << "the part that fits stays";
         }},
        {"progress",
         {{"arcade", 3}, {"speedrun", 2}},
         "progress.arcade",
         [](const json& v) {
             EXPECT_EQ(v["arcade"]["hard"], 0);
             EXPECT_EQ(v["speedrun"], 2);
         }},
        {"highscores", nullptr, "highscores",
         [](const json& v) { EXPECT_EQ(v, pb::saveDefault("highscores")); }},
        {"dovu", json::array(), "dovu", [](const json& v) { EXPECT_EQ(v, true); }},
    };
    for (const auto& c : cases) {
        box().store(c.key, c.stored);
        ASSERT_TRUE(box().save());
        reopen();
        const auto lines = update();
        if (c.logged.empty()) {
            EXPECT_TRUE(lines.empty()) << c.key;
        } else {
            ASSERT_EQ(lines.size(), 1u) << c.key;
            // Searching backwards from position 0 can match only at the start, so this tests for a
            // prefix. The rest of the line depends on the value found.
            EXPECT_EQ(lines[0].rfind("[Save] " + c.logged + " has the wrong shape (expected ", 0),
                      0u)
                << lines[0];
            EXPECT_NE(lines[0].find("using its default"), std::string::npos) << lines[0];
        }
        c.check(saved(c.key));
    }
}

TEST_F(SaveBoxTest, OneBrokenBadgeLosesNoOtherProgress) {
    update();
    // Refers to the record inside the box, so the edits below need no store() call. It is done
    // with once reopen() replaces the store.
    auto& badges = *box().retrieve("badges");
    // A complete and valid record among the broken ones. Its progress of 500 shows that the repair
    // works badge by badge and does not fall back to the default of the whole record.
    badges["wolf"] = {{"unlocked", true}, {"equipped", false}, {"new", true}, {"progress", 500}};
    badges["fox"]["progress"] = "many";
    badges["bird"] = 3;
    badges.erase("bear");
    badges["fromALaterRelease"] = {{"unlocked", true}};
    ASSERT_TRUE(box().save());
    reopen();

    const auto lines = update();
    EXPECT_EQ(lines.size(), 3u);
    const auto now = saved("badges");
    EXPECT_EQ(now["wolf"]["progress"], 500);
    EXPECT_EQ(now["fox"]["progress"], 0);
    EXPECT_EQ(now["bird"], pb::defaultBadgeRecord("bird"));
    EXPECT_EQ(now["bear"], pb::defaultBadgeRecord("bear"));
    EXPECT_TRUE(now.contains("fromALaterRelease")) << "what the defaults don't know is kept";
}

TEST_F(SaveBoxTest, EquippedBadgesAndScoreTablesAreChecked) {
    update();
    auto& badges = *box().retrieve("badges");
    // One entry too many, although each names a real badge. The list is emptied as a whole rather
    // than cut, and fox's own flag is cleared with it so the two stay in agreement.
    badges["equipped"] = {"fox", "bird", "wolf", "bat"};
    badges["fox"]["equipped"] = true;
    auto& highscores = *box().retrieve("highscores");
    // A braced list of pairs that each begin with a text becomes a JSON object, so this table is
    // keyed by level; the list of plain values on the next line becomes an array. The two forms
    // are repaired differently.
    highscores["hard"]["personalBest"] = {{"1", 12000}, {"2", "lots"}};
    highscores["easy"]["perLevel"] = {1000, nullptr, "x"};
    highscores["challenges"] = {{"mimic", 30}};
    ASSERT_TRUE(box().save());
    reopen();

    // One line each for the equipped list, for "lots" and for "x". The flag cleared along with the
    // list gets none of its own.
    EXPECT_EQ(update().size(), 3u);
    const auto b = saved("badges");
    EXPECT_EQ(b["equipped"], json::array()) << "four badges can't be equipped";
    EXPECT_EQ(b["fox"]["equipped"], false);
    const auto h = saved("highscores");
    // In an object the bad entry can simply be dropped, since the others keep their keys. In the
    // array below it turns into null instead, because the position is the level and removing an
    // entry would shift the later ones.
    EXPECT_EQ(h["hard"]["personalBest"], json({{"1", 12000}}));
    EXPECT_EQ(h["easy"]["perLevel"], json({1000, nullptr, nullptr}));
    EXPECT_EQ(h["challenges"], json({{"mimic", 30}}));
}

// The badge screen leaves an emptied slot as null: the badges of the other
// slots stay where they were.
TEST_F(SaveBoxTest, AnEmptyEquipSlotKeepsTheOthersEquipped) {
    update();
    auto& badges = *box().retrieve("badges");
    badges["equipped"] = {nullptr, "fox"};
    badges["fox"]["equipped"] = true;
    ASSERT_TRUE(box().save());
    reopen();

    // No line at all means that null is an accepted value for a slot. fox stays second in the list
    // and is not moved up.
    EXPECT_TRUE(update().empty());
    const auto b = saved("badges");
    EXPECT_EQ(b["equipped"], json({nullptr, "fox"}));
    EXPECT_EQ(b["fox"]["equipped"], true);
}

TEST_F(SaveBoxTest, AMillionWrongScoresAreRepairedInOneLineWithTheirCount) {
    update();
    auto& highscores = *box().retrieve("highscores");
    highscores["hard"]["personalBest"] = json::array();
    // Entry 0 then becomes a valid 700, which leaves 999999 wrong ones: the line names the first,
    // at index 1, and counts the other 999998.
    for (int i = 0; i < 1000000; ++i) highscores["hard"]["personalBest"].push_back("x");
    highscores["hard"]["personalBest"][0] = 700;
    // Run on the box in memory, with no save and reopen in between; the routine works on whatever
    // the box holds at that moment.
    const auto lines = update();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0],
              "[Save] highscores.hard.personalBest[1] has the wrong shape (expected a number, "
              "found the text \"x\"): dropped, with 999998 more wrong entries of "
              "highscores.hard.personalBest");
    EXPECT_EQ((*box().retrieve("highscores"))["hard"]["personalBest"][0], 700);
}

TEST_F(SaveBoxTest, StartUpRepairsTheRunningGamesBox) {
    pbtest::TestRuntime rt;
    {
        // A store of its own plants the broken record in the app's data folder. The block ends it
        // before the routine runs on the app's box.
        platform::KeyValueStore store(rt.dataDir());
        store.box("data").store("badges", "broken");
        ASSERT_TRUE(store.box("data").save());
    }
    // Takes away the lines logged so far, so that the count below covers the start-up routine
    // alone.
    rt.takeLines();
    pb::updateSaveBox(rt.app().data(), rt.app().config);
    const auto lines = rt.takeLines();
    ASSERT_EQ(lines.size(), 2u);
    // The new badges are added first and the shapes checked after that, so adding them has to cope
    // with a record that is a text and not an object.
    EXPECT_EQ(lines[0], "[Save] Add new badges (newBadges411)");
    EXPECT_EQ(lines[1].rfind("[Save] badges has the wrong shape", 0), 0u) << lines[1];
    EXPECT_TRUE(rt.app().data().retrieve("badges")->is_object());
}

// One number no double can hold costs its own field: the readable hard score
// stays, the easy one is repaired to its default.
TEST_F(SaveBoxTest, ANumberTooLargeForANumberCostsOneFieldNotTheRecord) {
    update();
    // Writes the records out, so that the statement below finds a row for highscores to update.
    // Closing the store after it means the file is not changed behind an open box.
    ASSERT_TRUE(box().save());
    store_.reset();
    const auto file = dir_ / "data.sqlite";
    // Written with SQL because the box could not produce it: 1e400 and -1e999 lie beyond the
    // largest double, about 1.8e308, so no JSON value in the program can carry them.
    ASSERT_EQ(
        boxfiles::exec(
            file,
            R"(UPDATE kv SET value = '{"easy": {"score": 1e400, "perLevel": [], "personalBest": [5, -1e999]}, "hard": {"score": 1200, "perLevel": [1200], "personalBest": [1200]}, "nightmare": {"score": 0, "perLevel": [], "personalBest": []}, "speedrun": 0, "challenges": {}}' WHERE key = 'highscores';)"),
        "");
    reopen();
    // The two numbers are the easy score and the second personal best. Reading them as null keeps
    // the rest of the text usable.
    EXPECT_NE(box().openReport().find("2 numbers too large for a number read as null under key "
                                      "\"highscores\""),
              std::string::npos)
        << box().openReport();
    const auto lines = update();
    // Two nulls but one line: a score has to be a number and goes back to 0, while null in a list
    // of bests already means that the level has none.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("[Save] highscores.easy.score has the wrong shape", 0), 0u)
        << lines[0];
    const auto h = saved("highscores");
    EXPECT_EQ(h["hard"]["score"], 1200);
    EXPECT_EQ(h["easy"]["score"], 0);
    EXPECT_EQ(h["easy"]["personalBest"], json({5, nullptr}));
}

// Numbers at the edges of their types read as nothing where they are read.
TEST(SaveData, NumbersNoTypeOfTheGameHoldsReadAsNone) {
    platform::KeyValueBox box("", "data");
    // Fits a double but no integer type, so it survives in the box and has to be caught where it
    // is turned into a whole number.
    const double huge = 1e300;
    // The largest 64-bit integer is read as none too, so the readers' limit for scores and medals
    // lies below it.
    const auto int64Max = std::numeric_limits<std::int64_t>::max();
    box.store(
        "highscores",
        {{"easy", {{"score", huge}, {"perLevel", {int64Max, 100}}, {"personalBest", {-huge, 200}}}},
         {"speedrun", -huge}});
    box.store("progress", {{"arcade", {{"easy", huge}, {"hard", int64Max}}}, {"speedrun", -huge}});
    pb::SaveData save(box);
    const pb::SavedHighscores scores(save.highscores());
    EXPECT_EQ(scores.score("easy"), 0);
    EXPECT_EQ(scores.speedrun(), 0);
    const auto bests = scores.levelBests(pb::Difficulty::Easy);
    ASSERT_TRUE(bests);
    // An unreadable entry becomes an empty optional and keeps its place, so 100 is still the value
    // of the second level.
    EXPECT_EQ(bests->perLevel, (std::vector<std::optional<long>>{std::nullopt, 100}));
    EXPECT_EQ(bests->personalBest, (std::vector<std::optional<long>>{std::nullopt, 200}));
    const pb::SavedProgress progress(save.progress());
    EXPECT_EQ(progress.arcadeMedal("easy"), 0);
    EXPECT_EQ(progress.arcadeMedal("hard"), 0);
    EXPECT_EQ(progress.speedrunMedal(), 0);
    // The return value is the medal held before the call. The huge number reads as no medal, so 0
    // comes back.
    EXPECT_EQ(save.raiseArcadeMedal(pb::Difficulty::Easy, 2, {}), 0);
    // A best stored over a number out of range: the new one is written.
    EXPECT_TRUE(save.storeLevelBest(pb::Difficulty::Easy, 1, 50));
}

TEST(SavedGameStats, ACountNoCounterHoldsStartsAtZeroAndTheRestStays) {
    // Two counts out of range, one good count and one text field. The bad counts cost just
    // themselves: both start at 0 and each gets a line, while hidden and badge1 come back
    // unchanged.
    const json stored = {{"kills", std::numeric_limits<std::int64_t>::max()},
                         {"missedtap", 1e300},
                         {"hidden", 3},
                         {"badge1", "fox"}};
    std::vector<std::string> lines;
    std::string fault;
    const auto taken =
        pb::GameStats::takeBack(stored, fault, [&](const std::string& l) { lines.push_back(l); });
    // The result is dereferenced below, so the test has to stop here if the stats were refused;
    // the fault then names the key.
    ASSERT_TRUE(taken) << fault;
    EXPECT_EQ((*taken)["kills"], 0);
    EXPECT_EQ((*taken)["missedtap"], 0);
    EXPECT_EQ((*taken)["hidden"], 3);
    EXPECT_EQ((*taken)["badge1"], "fox");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0],
              "[Stats] Saved count \"kills\" is 9223372036854775807, out of range: it starts at 0");
    // A text where a count belongs is treated more strictly than a number out of range: nothing is
    // taken back, and the fault holds the key. The empty log shows that a caller need not pass
    // one.
    EXPECT_FALSE(pb::GameStats::takeBack({{"kills", "many"}}, fault, {}));
    EXPECT_EQ(fault, "kills");
}

TEST(DefaultSaveFile, EachCallGivesFreshCopies) {
    // The change goes into the last entry, which is badges. Had the calls shared their data,
    // saveDefault() would now report fox as unlocked.
    auto first = pb::defaultSaveFile();
    first.back().value["fox"]["unlocked"] = true;
    EXPECT_EQ(pb::saveDefault("badges")["fox"]["unlocked"], false);
    // The order of the list is fixed by these two checks; the change made above through back()
    // relies on badges being last.
    EXPECT_EQ(first.front().key, "lang");
    EXPECT_EQ(first.back().key, "badges");
    EXPECT_EQ(pb::saveDefault("savedGame"), nullptr);
}

}  // namespace

namespace {

TEST(SaveData, TheKeysReadTypedAndWrongShapesReadAsTheirDefaults) {
    platform::KeyValueBox box("", "data");
    pb::SaveData save(box);
    EXPECT_FALSE(save.language());
    // Without a stored value this reads as false, although the default save file holds true. The
    // two differ until the start-up routine has written its defaults.
    EXPECT_FALSE(save.dovu());
    EXPECT_FALSE(save.gameRated());
    EXPECT_TRUE(save.gameNetwork().firstLaunch);
    // A null pointer stands for no usable level totals, both when the record is missing and,
    // further down, when perLevel is not a list.
    EXPECT_EQ(save.bestRunLevels(pb::Difficulty::Hard), nullptr);

    box.store("lang", 3);
    box.store("dovu", "yes");
    // One field is wrong, one fits and one is unknown to the reader. accepted falls back to false
    // while firstLaunch keeps its stored false, whose default would be true, so the fields are
    // judged one by one.
    box.store("gameNetwork", {{"accepted", "sure"}, {"firstLaunch", false}, {"kept", 1}});
    box.store("highscores", {{"hard", {{"perLevel", {10, 20}}}}, {"easy", {{"perLevel", 5}}}});
    EXPECT_FALSE(save.language());
    EXPECT_FALSE(save.dovu());
    EXPECT_FALSE(save.gameNetwork().accepted);
    EXPECT_FALSE(save.gameNetwork().firstLaunch);
    ASSERT_NE(save.bestRunLevels(pb::Difficulty::Hard), nullptr);
    EXPECT_EQ(*save.bestRunLevels(pb::Difficulty::Hard), nlohmann::json({10, 20}));
    EXPECT_EQ(save.bestRunLevels(pb::Difficulty::Easy), nullptr);

    save.storeLanguage("fr");
    save.storeDovu(true);
    save.storeGameRated();
    // Both known fields are written, but into the existing record and not over it, which is why
    // "kept" is still there at the end.
    save.storeGameNetwork({.firstLaunch = false, .accepted = true});
    EXPECT_EQ(save.language(), "fr");
    EXPECT_TRUE(save.dovu());
    EXPECT_TRUE(save.gameRated());
    EXPECT_TRUE(save.gameNetwork().accepted);
    EXPECT_EQ(box.retrieve("gameNetwork")->value("kept", 0), 1);  // the rest stays
}

// A finished run and a level's best write into their own part of the
// record only: the other difficulties, the speedrun and the personal bests stay.
TEST(SaveData, ARunsBestsWriteTheirPartAndKeepEverySibling) {
    platform::KeyValueBox box("", "data");
    pb::SaveData save(box);
    std::vector<std::string> lines;
    const pb::SaveLog log = [&](const std::string& l) { lines.push_back(l); };
    box.store("highscores", pb::saveDefault("highscores"));
    (*box.retrieve("highscores"))["hard"]["personalBest"] = {100, 200};
    (*box.retrieve("highscores"))["speedrun"] = 95.5;

    // A run's score and its level totals are stored together. The second call, with 4000 against
    // 5000, must change neither, so {"1": 9} may not replace the totals of the better run.
    EXPECT_TRUE(save.storeBestRun(pb::Difficulty::Hard, 5000, {{"1", 300}}, log));
    EXPECT_FALSE(save.storeBestRun(pb::Difficulty::Hard, 4000, {{"1", 9}}, log));  // lower
    // Levels count from 1, so level 4 goes to index 3. The list held two bests, so index 2 is
    // filled with null and the result is [100, 200, null, 50].
    EXPECT_TRUE(save.storeLevelBest(pb::Difficulty::Hard, 4, 50));
    EXPECT_FALSE(save.storeLevelBest(pb::Difficulty::Hard, 1, 100));  // not above
    // A reference into the box, taken once and read again after the synced score below. That works
    // because the writers change the record in place.
    const auto& hs = *box.retrieve("highscores");
    EXPECT_EQ(hs["hard"]["score"], 5000);
    EXPECT_EQ(hs["hard"]["perLevel"], json({{"1", 300}}));
    EXPECT_EQ(hs["hard"]["personalBest"], json({100, 200, nullptr, 50}));
    EXPECT_EQ(hs["easy"], pb::saveDefault("highscores")["easy"]);
    EXPECT_EQ(hs["speedrun"], 95.5);
    EXPECT_TRUE(lines.empty());

    // A synced score drops the level totals of another run, not the personal bests.
    save.storeSyncedScore("hard", 9000);
    // The totals belonged to the run that scored 5000 and would not add up to 9000, so they are
    // emptied.
    EXPECT_EQ(hs["hard"]["perLevel"], json::array());
    EXPECT_EQ(hs["hard"]["personalBest"], json({100, 200, nullptr, 50}));

    // A level best goes only into a difficulty that has a record.
    EXPECT_FALSE(save.storeLevelBest(pb::Difficulty::Nightmare, 0, 10));
    box.store("highscores", {{"hard", "broken"}});
    EXPECT_FALSE(save.storeLevelBest(pb::Difficulty::Hard, 1, 10));
    // Retrieved anew, because the record was replaced by the store() call above. The broken part
    // is neither repaired nor overwritten when a level best is refused.
    EXPECT_EQ(*box.retrieve("highscores"), json({{"hard", "broken"}}));
}

// A part of the wrong shape on the way to a write starts anew and says so,
// naming the key; a medal never goes down.
TEST(SaveData, ACorruptPartOnTheWayToAWriteStartsAnewAndIsNamed) {
    platform::KeyValueBox box("", "data");
    pb::SaveData save(box);
    std::vector<std::string> lines;
    const pb::SaveLog log = [&](const std::string& l) { lines.push_back(l); };

    box.store("highscores", 12);
    box.store("progress", {{"arcade", "gold"}, {"speedrun", 2}});
    // The whole record is a number, so there is no earlier score to beat and the run counts as the
    // best.
    EXPECT_TRUE(save.storeBestRun(pb::Difficulty::Easy, 10, json::object(), log));
    // Returns the medal held before, 0, and stores 1. Just the arcade part starts anew; the
    // speedrun medal next to it stays at 2.
    EXPECT_EQ(save.raiseArcadeMedal(pb::Difficulty::Easy, 1, log), 0);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "[Score] The saved \"highscores\" is no record: it starts anew",
                         "[Score] The saved \"progress.arcade\" is no record: it starts anew"}));
    EXPECT_EQ((*box.retrieve("progress"))["speedrun"], 2);
    EXPECT_EQ(pb::SavedProgress(save.progress()).arcadeMedal("easy"), 1);

    // Asking for 0 while 1 is held returns the 1 and writes nothing lower.
    EXPECT_EQ(save.raiseArcadeMedal(pb::Difficulty::Easy, 0, log), 1);  // stays
    EXPECT_EQ(pb::SavedProgress(save.progress()).arcadeMedal("easy"), 1);
    (*box.retrieve("progress"))["arcade"]["hard"] = "x";  // repaired to what it reads as
    // The text reads as no medal and 0 is no gain, yet the field is still written, so the wrong
    // value does not stay in the record.
    EXPECT_EQ(save.raiseArcadeMedal(pb::Difficulty::Hard, 0, log), 0);
    EXPECT_EQ((*box.retrieve("progress"))["arcade"]["hard"], 0);
    // The value 7 is stored as given and is limited when read: the next call reports 3 as the
    // medal held, and 2 does not replace it.
    EXPECT_EQ(save.raiseArcadeMedal(pb::Difficulty::Hard, 7, log), 0);
    EXPECT_EQ(save.raiseArcadeMedal(pb::Difficulty::Hard, 2, log), 3);  // read back clamped
}

// Badge records of the wrong shape read as locked and unequipped; equipping
// touches only the badges that have a record and keeps their other fields.
TEST(SaveData, BadgesReadWrongShapesAsNothingAndEquipKeepsTheRest) {
    json badges = pb::saveDefault("badges");
    // Replaces the whole record, so fox has no equipped or new field either. The readers have to
    // manage with the fields missing as well as with wrong ones.
    badges["fox"] = {{"unlocked", "yes"}, {"progress", "many"}};
    badges["wolf"]["unlocked"] = true;
    badges["wolf"]["progress"] = 12;
    badges.erase("bear");
    badges["equipped"] = {"wolf", 3, "week"};
    const pb::SavedBadges read(badges);
    EXPECT_FALSE(read.unlocked("fox"));
    EXPECT_EQ(read.progress("fox"), 0);
    EXPECT_TRUE(read.unlocked("wolf"));
    // The number in the middle becomes an empty text instead of being left out, so week stays in
    // the third slot.
    EXPECT_EQ(read.equippedSlots(), (std::vector<std::string>{"wolf", "", "week"}));
    EXPECT_FALSE(read.anyNew());
    // A record that is no object at all, and below it one that was never stored, answer as if no
    // badge were unlocked or equipped.
    EXPECT_FALSE(pb::SavedBadges(json("junk")).unlocked("wolf"));
    EXPECT_FALSE(pb::SavedBadges(platform::KeyValueBox::Record()).inEquippedList(""));

    // The list takes the names as given, bear included, while the flags are set on existing
    // records alone. wolf keeps its progress of 12, and week, no longer in the list, ends up
    // unequipped.
    pb::BadgesEdit(badges).equip({"wolf", "bear"});
    EXPECT_EQ(badges["equipped"], json({"wolf", "bear"}));
    EXPECT_TRUE(badges["wolf"]["equipped"]);
    EXPECT_EQ(badges["wolf"]["progress"], 12);
    EXPECT_FALSE(badges["week"]["equipped"]);
    EXPECT_FALSE(badges.contains("bear"));  // no record is made up for it
    // Overwrites the text "yes" with a real true. The second argument marks the badge as new,
    // which is what turns anyNew() from false to true.
    pb::BadgesEdit(badges).unlock("fox", true);
    EXPECT_TRUE(pb::SavedBadges(badges).unlocked("fox"));
    EXPECT_TRUE(pb::SavedBadges(badges).anyNew());
}

}  // namespace
