/*
 * Checks the sprite catalogue from two sides. Small JSON texts go through parse() to pin down
 * defaults, order and the error for a bad entry; then the catalogue shipped with the game is
 * loaded once and searched for the names, timings and poses that the game relies on. Lookups go
 * from sheet to set to animation, and sequenceFrameNames turns an animation's rule into its list
 * of frames. The tests on shipped data can therefore fail after a change to the data file alone,
 * with no change to the code.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/Paths.h"
#include "tessomar/internal/SpriteCatalogue.h"

namespace {

using tessomar::CatalogueError;
using tessomar::SpriteCatalogue;

using pbtest::sourceDir;

// Loaded at first use and kept for the whole run, so the references that animation() hands out
// stay valid. A load error surfaces in the test that asks for the catalogue.
const SpriteCatalogue& shipped() {
    static const SpriteCatalogue catalogue =
        SpriteCatalogue::load(sourceDir() / "runtimedata/config/sprites.json");
    return catalogue;
}

// Returns a reference, so a missing name cannot be answered with null; the exception says which
// level was not found and fails the calling test.
const tessomar::AnimationDef& animation(const std::string& sheet, const std::string& set,
                                        const std::string& anim) {
    const auto* s = shipped().findSheet(sheet);
    if (!s) throw std::runtime_error("no sheet " + sheet);
    const auto* st = s->findSet(set);
    if (!st) throw std::runtime_error("no set " + set);
    const auto* a = st->findAnimation(anim);
    if (!a) throw std::runtime_error("no animation " + anim);
    return *a;
}

TEST(SpriteCatalogue, BadEntriesAreNamedByFileAndKey) {
    struct Case {
        std::string text;
        std::string message;
    };
    // Each message starts with the file and, once the JSON is readable, the path of keys down to
    // the fault. List entries count from 0, so frames[1] is the second frame, here a string
    // instead of a number.
    const std::vector<Case> cases = {
        {"{", "cat.json: not valid JSON"},
        {R"({"attachments": {}})", "cat.json: sheets: expected an object of sheets"},
        {R"({"sheets": {"misc": {"fox": {"idle": {"frameCount": 0}}}}})",
         "cat.json: sheets.misc.fox.idle.frameCount: expected a whole number from 1 to 1000"},
        {R"({"sheets": {"misc": {"fox": {"idle": {"frames": [1, "2"]}}}}})",
         "cat.json: sheets.misc.fox.idle.frames[1]: expected a whole number from 1 to 1000"},
        {R"({"sheets": {"misc": {"fox": {"idle": {"period": 0}}}}})",
         "cat.json: sheets.misc.fox.idle.period: expected a number of seconds above 0"},
        {R"({"sheets": {"misc": {"fart": {"cloud": {"variations": ["_01"]}}}}})",
         "cat.json: sheets.misc.fart.cloud.variations[0]: expected an object"},
        {R"({"sheets": {"misc": {"fox": {"idle": {"attachments": {"flower": {"positions": []}}}}}}})",
         "cat.json: sheets.misc.fox.idle.attachments.flower.positions: expected a list of points"},
        {R"({"sheets": {}, "attachments": {"flower": {"toBack": true}}})",
         "cat.json: attachments.flower.spriteSet: expected a sprite set name"},
    };
    for (const auto& c : cases) {
        try {
            SpriteCatalogue::parse(c.text, "cat.json");
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const CatalogueError& e) {
            // rfind from position 0 matches only at the start, so more text may follow the
            // expected message but none may come before it.
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
    }
    EXPECT_THROW(SpriteCatalogue::load("/nonexistent/sprites.json"), CatalogueError);
}

TEST(SpriteCatalogue, CraftedEntriesAreOneErrorNotAStackOverflowOrAHugeAllocation) {
    const auto idle = [](const std::string& animation) {
        return R"({"sheets": {"misc": {"fox": {"idle": )" + animation + "}}}}";
    };
    std::string manyFrames = "[1";
    // One entry and then 5000 more make 5001, above the limit of 1000.
    for (int i = 0; i < 5000; ++i) manyFrames += ", 1";
    manyFrames += "]";
    // Brackets nested 70000 deep could exhaust the stack of a parser that recurses without a
    // limit.
    const std::string deep = std::string(70000, '[') + std::string(70000, ']');
    struct Case {
        std::string text;
        std::string message;
    };
    // The numbers lie past the limits of common types: 4000000000 does not fit a signed 32-bit
    // int, 18446744073709551615 is the largest unsigned 64-bit value and would turn into -1 as a
    // signed one, and 1e400 is beyond a double. The range has to be checked before any narrowing,
    // or a wrapped value could pass. In the last case the 65th bracket is the first beyond 64
    // levels, hence column 65.
    const std::vector<Case> cases = {
        {idle(R"({"frameCount": 1000000000})"),
         "cat.json: sheets.misc.fox.idle.frameCount: expected a whole number from 1 to 1000"},
        {idle(R"({"frameCount": 18446744073709551615})"),
         "cat.json: sheets.misc.fox.idle.frameCount: expected a whole number from 1 to 1000"},
        {idle(R"({"frames": [1, 4000000000]})"),
         "cat.json: sheets.misc.fox.idle.frames[1]: expected a whole number from 1 to 1000"},
        {idle(R"({"frames": )" + manyFrames + "}"),
         "cat.json: sheets.misc.fox.idle.frames: expected at most 1000 entries, found 5001"},
        {idle(R"({"period": 1e400})"),
         "cat.json: sheets.misc.fox.idle.period: the number 1e400 is out of range at line 1"},
        {idle(R"({"attachments": {"hat": )" + deep + "}}"),
         "cat.json: sheets.misc.fox.idle.attachments.hat: nested deeper than 64 levels"},
        {deep, "cat.json: (top level): nested deeper than 64 levels at line 1, column 65"},
    };
    for (const auto& c : cases) {
        try {
            SpriteCatalogue::parse(c.text, "cat.json");
            // Prints the message and not the text, which can be 140000 characters long.
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const CatalogueError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
            // The error must stay short and not quote a huge input back.
            EXPECT_LT(std::string(e.what()).size(), 300u);
        }
    }
}

TEST(SpriteCatalogue, KeepsCatalogueOrderDefaultsAndPoses) {
    const auto cat = SpriteCatalogue::parse(R"({
        // comments are allowed
        "sheets": {"b": {"zeta": {"idle": {}, "alpha": {"frames": [2, 1], "frameCount": 0, "period": 0.5,
            "loopCount": 1, "randomStartFrame": true, "variations": [{"suffix": "_01"}],
            "attachments": {"flower": {"animation": "idle", "positions": [[1, 2], {"x": 3, "y": 4}],
                                       "rotations": [5]}}}}},
                   "a": {"stage": {"background": {}}}},
        "attachments": {"flower": {"spriteSet": "flower", "anchor": "tl"},
                        "shell": {"spriteSet": "costume", "toBack": true, "anchor": [0.5, 1]}}})",
                                            "t.json");
    ASSERT_EQ(cat.sheets.size(), 2u);
    // b comes before a, and idle before alpha, as written: the order of the text is kept, not
    // sorted.
    EXPECT_EQ(cat.sheets[0].name, "b");
    EXPECT_EQ(cat.sheets[0].sets[0].animations[0].name, "idle");
    const auto& idle = cat.sheets[0].sets[0].animations[0];
    // idle is an empty object, so these are the defaults: one frame, no period, a loop count of 0
    // and a single suffix entry.
    EXPECT_EQ(idle.frameCount, 1);
    EXPECT_FALSE(idle.period);
    EXPECT_EQ(idle.loopCount, 0);
    EXPECT_EQ(idle.suffixes(), std::vector<std::string>{""});
    // Its frameCount of 0 is refused when it stands alone, as in the bad entries above, but passes
    // here beside a frames list.
    const auto& alpha = cat.sheets[0].sets[0].animations[1];
    EXPECT_EQ(alpha.frames, (std::vector<int>{2, 1}));  // whatever frameCount says
    EXPECT_EQ(alpha.loopCount, 1);
    EXPECT_TRUE(alpha.randomStartFrame);
    EXPECT_EQ(alpha.suffixes(), std::vector<std::string>{"_01"});
    ASSERT_EQ(alpha.attachments.size(), 1u);
    // Points may be written as [1, 2] or as an object with x and y; both end up as the same type.
    EXPECT_EQ(alpha.attachments[0].second.positions[1], (tessomar::CataloguePoint{3, 4}));
    EXPECT_EQ(alpha.attachments[0].second.rotations, std::vector<double>{5});
    // An anchor is either a name, kept as text, or a pair of fractions, kept apart in
    // anchorFractions.
    EXPECT_EQ(cat.findAttachment("flower")->anchorName, "tl");
    EXPECT_TRUE(cat.findAttachment("shell")->toBack);
    EXPECT_EQ(cat.findAttachment("shell")->anchorFractions, (tessomar::CataloguePoint{0.5, 1}));
}

TEST(SpriteCatalogue, ShippedCatalogueHoldsTheTimingsTheGameCountsOn) {
    const auto& hit = animation("animals", "porcupine", "hit");
    EXPECT_EQ(tessomar::sequenceFrameNames("porcupine_hit", hit.rule()).size(), 9u);
    EXPECT_EQ(hit.period, 1.5);
    EXPECT_EQ(hit.loopCount, 1);
    const auto& snakeDead = animation("boss2", "snake", "dead");
    // Here the list itself is counted, so these entries must spell out their frames instead of
    // giving a frameCount.
    EXPECT_EQ(snakeDead.frames.size(), 23u);
    EXPECT_EQ(snakeDead.period, 3);
    EXPECT_EQ(snakeDead.loopCount, 1);
    EXPECT_EQ(animation("boss2", "snake", "bounce").frames.size(), 21u);
    const auto& beat = animation("misc", "heart", "beat");
    EXPECT_EQ(beat.frames.size(), 14u);
    EXPECT_EQ(beat.period, 1.75);
    EXPECT_EQ(beat.loopCount, 0);
    // The period must also reach the rule, not just the definition.
    EXPECT_EQ(animation("animals", "wolf", "hit").rule().hasPeriod, true);
    EXPECT_EQ(animation("misc", "fart", "cloud").suffixes(),
              (std::vector<std::string>{"_01", "_02", "_03"}));
    // Particle images carry no period: particle types use only their frame lists.
    for (const auto& a : shipped().findSheet("misc")->findSet("particle")->animations) {
        EXPECT_FALSE(a.period) << a.name;
    }
}

TEST(SpriteCatalogue, BearHelmetsArePosedOnlyWhereTheyShow) {
    for (const std::string anim : {"idle", "hit", "laugh", "hide", "stomp", "dead"}) {
        const auto& a = animation("boss2", "bear", anim);
        std::set<std::string> posed;
        for (const auto& [name, pose] : a.attachments) posed.insert(name);
        // The helmet has to be posed in these three animations and absent from the other three, so
        // a forgotten pose fails as well as a surplus one.
        const bool shows = anim == "idle" || anim == "hit" || anim == "laugh";
        EXPECT_EQ(posed.count("helmet_war") == 1, shows) << anim;
    }
}

// Sets and animations that scenes, lessons, items and animals ask for by name
// beyond the animal and menu tables; a missing one stops the game or raises.
TEST(SpriteCatalogue, HoldsEveryImageTheGameAsksForByName) {
    struct Wanted {
        std::string sheet;
        std::string set;
        std::vector<std::string> animations;
    };
    std::vector<Wanted> wanted = {
        {"stageTitle", "stage", {"logo", "placeholder_max", "placeholder_slimmy"}},
        {"stageTitle", "line", {"background"}},
        {"badges",
         "badge",
         {"slot", "slot_selected", "background_top", "background_bottom", "wave", "chest_badges",
          "locked"}},
        {"animals", "bat", {"idle", "hit", "dead"}},
        {"team", "dog", {"idle", "walk", "jump"}},
        {"team", "slug", {"idle", "walk", "jump"}},
        {"team", "cage", {"foreground", "gate"}},
        {"team", "moon", {"sleep"}},
        {"misc", "counter", {"background", "arrow"}},
        {"misc", "star", {"yellow", "pink", "speed"}},
        {"options", "flag", {"en", "fr", "de", "pt", "es", "jp", "leet"}},
        {"options", "character", {"dovu", "zidid"}},
        {"options", "slider", {"bar", "button"}},
        {"quillori", "quillori", {"text", "roll_big", "roll_medium", "roll_small"}},
        {"stageEarlySpring", "nest", {"idle", "shake"}},
        {"stageSunnySummer", "lily", {"pads"}},
        {"stageSpeedrunBad",
         "stage_bad",
         {"lightning_left", "lightning_center", "lightning_right"}},
        {"stageSpeedrunShiny", "stage_shiny", {"rainbow"}},
        {"stageGloomyGrotto", "machine_shadow", {"black"}},
        {"stageGloomyGrotto", "machine_effect", {"explode"}},
        {"stageGloomyGrotto", "machine_big_button", {"off", "on"}},
    };
    for (const std::string colour : {"blue", "turquoise", "orange", "velvet"})
        wanted.push_back({"misc", "flower_" + colour, {"idle", "hit"}});
    // 3 looks x 3 colours = 9 sets, with names such as mushroom_bad_red.
    for (const std::string look : {"normal", "bad", "shiny"})
        for (const std::string colour : {"blue", "green", "red"})
            wanted.push_back({"misc", "mushroom_" + look + "_" + colour, {"idle", "hit"}});
    for (const std::string symbol : {"circle", "diamond", "star", "triangle"})
        wanted.push_back({"stageGloomyGrotto", "machine_code_" + symbol, {"off", "on"}});

    for (const auto& w : wanted) {
        const auto* sheet = shipped().findSheet(w.sheet);
        // ASSERT, because the next lines use the pointer. The animations are checked with EXPECT,
        // so one run lists all that a set lacks.
        ASSERT_NE(sheet, nullptr) << w.sheet;
        const auto* set = sheet->findSet(w.set);
        ASSERT_NE(set, nullptr) << w.sheet << " " << w.set;
        for (const auto& a : w.animations)
            EXPECT_NE(set->findAnimation(a), nullptr) << w.set << " " << a;
    }
    // A struck bat that survives goes back to flying on its hit's end.
    EXPECT_EQ(animation("animals", "bat", "hit").loopCount, 1);
}

TEST(SpriteCatalogue, SetsAreUniqueExceptTheStageAndTransitionFamilies) {
    std::map<std::string, std::string> owner;
    for (const auto& sheet : shipped().sheets) {
        for (const auto& set : sheet.sets) {
            // Several sheets define these two, so they cannot have a single owner.
            if (set.name == "stage" || set.name == "transition") continue;
            // emplace leaves an existing entry alone: at a second sheet fresh is false, and the
            // entry still names the first owner for the message.
            const auto [it, fresh] = owner.emplace(set.name, sheet.name);
            EXPECT_TRUE(fresh) << set.name << " in " << sheet.name << " and " << it->second;
        }
    }
    EXPECT_EQ(shipped().sheetsDefining("stage").size(), 10u);  // nine seasons and the title
    EXPECT_EQ(shipped().sheetsDefining("transition").size(), 10u);
}

TEST(SpriteCatalogue, EveryPoseFitsItsAnimationAndNamesAChildThatExists) {
    const auto& cat = shipped();
    // An attachment refers to its sprite set by name only, so at least one sheet has to define it.
    for (const auto& def : cat.attachments) {
        EXPECT_FALSE(cat.sheetsDefining(def.spriteSet).empty()) << def.name;
    }
    for (const auto& sheet : cat.sheets) {
        for (const auto& set : sheet.sets) {
            for (const auto& anim : set.animations) {
                const auto frames =
                    tessomar::sequenceFrameNames(set.name + "_" + anim.name, anim.rule()).size();
                for (const auto& [name, pose] : anim.attachments) {
                    const std::string where = set.name + "/" + anim.name + "/" + name;
                    const auto* def = cat.findAttachment(name);
                    ASSERT_NE(def, nullptr) << where;
                    // Fewer poses than frames pass; only a surplus fails.
                    EXPECT_LE(pose.positions.size(), frames) << where;
                    EXPECT_LE(pose.rotations.size(), frames) << where;
                    // A pose may leave its animation out, and then there is no name to check.
                    if (pose.animation) {
                        const auto owners = cat.sheetsDefining(def->spriteSet);
                        ASSERT_FALSE(owners.empty()) << where;
                        // Looks only in the first sheet that defines the set, which is enough as
                        // long as an attachment's set is not one of the names that several sheets
                        // share.
                        EXPECT_NE(
                            owners[0]->findSet(def->spriteSet)->findAnimation(*pose.animation),
                            nullptr)
                            << where << " plays " << *pose.animation;
                    }
                }
            }
        }
    }
}

}  // namespace
