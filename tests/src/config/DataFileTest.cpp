/*
 * Checks how the JSON tables are read and, above all, how they fail: a DataError must name the
 * file, the key path and what was expected, and stay short even for hostile sizes. Text goes
 * through parseTable or loadTable to JSON, and from there either through a whole-table loader or
 * through a Node, which pairs a value with its source and key for the typed read functions.
 * Failure cases therefore edit shipped tables or craft text, while the value tests read small JSON
 * pieces directly. The last tests cover the shared value types: per-difficulty values, ranges,
 * anchors, colours and density-scaled numbers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <utility>

#include "config/Badges.h"
#include "config/DataFile.h"
#include "config/Debug.h"
#include "config/Field.h"
#include "config/Game.h"
#include "config/Hud.h"
#include "support/TestRuntime.h"
#include "tessomar/internal/TessomarDisplayObject.h"

namespace {

using nlohmann::json;

// Reads the shipped file again on each call, so the caller owns a copy it may damage.
json shipped(const std::string& name) {
    return pb::loadTable(pb::runtimeDataDir() / "config" / name);
}

// Reads one table the way start-up does, from an edited copy.
using Loader = std::function<void(const json&, const std::string& file)>;
// The screen, version and session are fixed so that the outcome depends on the edited table alone.
// The loaded result is dropped, since these cases care just about the exception.
const Loader kGame = [](const json& j, const std::string& f) {
    pb::loadGame(j, f, {.cdpi = 96, .version = "test", .sessionId = 1});
};
// The empty braces give the default screen metrics, which is enough because the cases concern the
// table and not the layout.
const Loader kHud = [](const json& j, const std::string& f) { pb::loadHud(j, f, {}); };
const Loader kBadges = [](const json& j, const std::string& f) { pb::loadBadges(j, f); };
const Loader kDebug = [](const json& j, const std::string& f) { pb::loadDebug(j, f, false); };

// One fault in one table. The key must match the error's key exactly, while the expected text
// needs only to occur somewhere in the message.
struct BadTable {
    const char* table;
    Loader load;
    std::function<void(json&)> edit;
    std::string key;       // the key path the error must name
    std::string expected;  // and a piece of what it says was expected
};

TEST(DataFile, MalformedTablesNameTheFileTheKeyAndWhatWasExpected) {
    // Each edit makes a single change, so the error can be traced to one cause. The keys show the
    // path format: names are joined by dots and array places are written as [2], counted from 0.
    const BadTable cases[] = {
        {"game.json", kGame, [](json& j) { j["player"]["maxHealth"] = "ten"; }, "player.maxHealth",
         "expected a whole number, found the text \"ten\""},
        {"game.json", kGame, [](json& j) { j["player"]["maxHealth"] = 1e300; }, "player.maxHealth",
         "expected a whole number"},
        {"game.json", kGame, [](json& j) { j["scoring"].erase("comboTarget"); },
         "scoring.comboTarget", "missing"},
        {"game.json", kGame, [](json& j) { j.erase("bear"); }, "bear", "missing"},
        {"game.json", kGame, [](json& j) { j["gibs"]["rotationSpeed"] = {10}; },
         "gibs.rotationSpeed", "expected a number or a pair [low, high]"},
        {"game.json", kGame,
         [](json& j) {
             // The array has the right length but its second bound is a text, so checking the
             // length alone would let it through.
             j["gibs"]["rotationSpeed"] = {10, "40"};
         },
         "gibs.rotationSpeed", "expected a number or a pair [low, high]"},
        {"game.json", kGame,
         [](json& j) {
             // Three numbers are neither a single value nor a pair, and the error points at y
             // itself rather than at the record around it.
             j["porcupine"]["startingPosition"]["y"] = {1, 2, 3};
         },
         "porcupine.startingPosition.y", "a pair [low, high]"},
        {"game.json", kGame, [](json& j) { j["wolf"]["vulnerableDuration"]["medium"] = 3; },
         "wolf.vulnerableDuration.medium", "unknown difficulty key"},
        {"game.json", kGame, [](json& j) { j["machine"]["pump"]["count"]["expert"] = 9; },
         "machine.pump.count.expert", "unknown difficulty key"},
        {"game.json", kGame, [](json& j) { j["scoring"]["speedKillTime"]["challenge"] = 1; },
         "scoring.speedKillTime.challenge", "unknown difficulty key"},
        {"game.json", kGame, [](json& j) { j["medals"]["arcade"]["hard"]["gold"] = true; },
         "medals.arcade.hard.gold", "expected a number, found true"},
        {"game.json", kGame, [](json& j) { j["fox"]["anchor"] = "middle"; }, "fox.anchor",
         "an anchor name"},
        {"game.json", kGame, [](json& j) { j["fox"]["hitBox"]["wdth"] = 40; }, "fox.hitBox.wdth",
         "unknown key"},
        {"game.json", kGame,
         [](json& j) {
             // A braced list whose items are all pairs starting with a text becomes a JSON object,
             // which is why the message speaks of a record and not of a list.
             j["fox"]["hitBox"]["width"] = {{"cube", 3}};
         },
         "fox.hitBox.width", "expected a number, found a record"},
        {"game.json", kGame,
         [](json& j) {
             // A vector must have exactly two components; the third isn't quietly dropped.
             j["bird"]["screenLimits"]["min"] = {1, 2, 3};
         },
         "bird.screenLimits.min", "a vector [x, y]"},
        {"game.json", kGame, [](json& j) { j["machine"]["code"]["hitBox"]["positions"][2] = "x"; },
         "machine.code.hitBox.positions[2]", "a vector"},
        {"game.json", kGame, [](json& j) { j["machine"]["lever"]["hitBox"]["depth"] = 1; },
         "machine.lever.hitBox.depth", "unknown key"},
        {"game.json", kGame, [](json& j) { j["flowerAnimal"].erase("particleQuantity"); },
         "flowerAnimal.particleQuantity", "missing (expected a number)"},
        {"hud.json", kHud, [](json& j) { j["woodText"]["dark"]["fill"]["r"] = 300; },
         "woodText.dark.fill.r", "a component from 0 to 255"},
        {"hud.json", kHud, [](json& j) { j["woodText"]["red"]["border"].erase("g"); },
         "woodText.red.border.g", "missing"},
        {"hud.json", kHud, [](json& j) { j["mistake"]["rotation"] = "wide"; }, "mistake.rotation",
         "a number or a pair"},
        {"hud.json", kHud, [](json& j) { j.erase("fader"); }, "fader",
         "expected a record, found nothing"},
        {"hud.json", kHud, [](json& j) { j["vignette"]["blur"] = 1; }, "vignette.blur",
         "unknown key"},
        {"badges.json", kBadges, [](json& j) { j["badges"][2]["target"] = nullptr; },
         "badges[2].target", "expected a number, found null"},
        {"badges.json", kBadges, [](json& j) { std::swap(j["badges"][1], j["badges"][2]); },
         "badges[1].key", "expected the badge \"flower\", found the text \"fox\""},
        {"badges.json", kBadges, [](json& j) { j["badges"].erase(49); }, "badges[49]",
         "expected the badge \"credits\""},
        {"badges.json", kBadges, [](json& j) { j["badges"][2]["target"] = {5000}; },
         "badges[2].target", "expected a number"},
        {"debug.json", kDebug, [](json& j) { j["device"]["noLoading"] = "yes"; },
         "device.noLoading", "true or false"},
        {"debug.json", kDebug, [](json& j) { j["device"]["lagSkipFrames"] = 0; },
         "device.lagSkipFrames", "at least 1"},
        {"debug.json", kDebug, [](json& j) { j["device"]["forceLanguage"] = "../../etc"; },
         "device.forceLanguage", "a language"},
        {"debug.json", kDebug, [](json& j) { j["device"]["defaultDifficulty"] = "challenge"; },
         "device.defaultDifficulty", "easy, hard or nightmare"},
        {"debug.json", kDebug, [](json& j) { j["device"]["slowModeRatio"] = 0; },
         "device.slowModeRatio", "a number above 0, at most 1"},
        {"debug.json", kDebug, [](json& j) { j["simulator"]["slowModeRatio"] = -0.5; },
         "simulator.slowModeRatio", "a number above 0, at most 1"},
        {"debug.json", kDebug, [](json& j) { j["simulator"]["activatd"] = true; },
         "simulator.activatd", "unknown key"},
    };
    for (const auto& c : cases) {
        json table = shipped(c.table);
        c.edit(table);
        // This path exists nowhere on disk. Finding it in the error proves that the loader reports
        // the name it was given and not where the table came from.
        const std::string file = std::string("edited/") + c.table;
        try {
            c.load(table, file);
            ADD_FAILURE() << c.key << ": no error";
        } catch (const pb::DataError& e) {
            EXPECT_EQ(e.file(), file);
            EXPECT_EQ(e.key(), c.key) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
            // rfind with position 0 tests for a prefix, so the message has to open with the file
            // and then the key, before any explanation.
            EXPECT_EQ(std::string(e.what()).rfind(file + ": " + c.key + ": ", 0), 0u) << e.what();
        }
    }
}

// A record described by its fields, read by the generic reader.
struct Sample {
    // Required: its entry below uses the plain field(), so a record without it is refused.
    double speed = 0;
    // The initial value serves as the default, kept when the key is absent.
    int lives = 3;
    std::optional<std::string> label;
    // The list that readTable works from: each entry ties a JSON key to a member and says how to
    // check it. A key not listed here is reported as unknown, so a new member needs an entry
    // before a table may set it.
    static constexpr auto fields() {
        return std::tuple{pb::field("speed", &Sample::speed),
                          pb::optionalAtLeast("lives", &Sample::lives, 1),
                          pb::optionalField("label", &Sample::label)};
    }
};

TEST(DataFile, AFieldTableReadsItsRecordWithDefaultsAndChecks) {
    const pb::DataSource source{"sample.json"};
    // Captures the source by reference and returns the record by value, so the results stay valid
    // after the JSON argument is gone.
    const auto read = [&](const json& j) { return pb::readTable<Sample>(j, source); };
    const auto s = read({{"speed", 2.5}});
    EXPECT_EQ(s.speed, 2.5);
    EXPECT_EQ(s.lives, 3);
    EXPECT_FALSE(s.label);
    EXPECT_EQ(read({{"speed", 1}, {"lives", 5}, {"label", "x"}}).lives, 5);
    // Missing, out of range and unknown, one case each. The first uses json::object() because
    // empty braces would make a null value instead of an empty record.
    const std::pair<json, std::string> bad[] = {
        {json::object(), "sample.json: speed: missing (expected a number)"},
        {{{"speed", 1}, {"lives", 0}}, "sample.json: lives: expected a whole number of at least 1"},
        {{{"speed", 1}, {"colour", "red"}}, "sample.json: colour: unknown key"},
    };
    for (const auto& [j, message] : bad) {
        try {
            read(j);
            ADD_FAILURE() << message << ": no error";
        } catch (const pb::DataError& e) {
            // A prefix test: the message may go on, but its beginning is fixed word for word.
            EXPECT_EQ(std::string(e.what()).rfind(message, 0), 0u) << e.what();
        }
    }
}

TEST(DataFile, SyntaxErrorsAndMissingFilesNameTheFile) {
    try {
        pb::parseTable("{\n  \"a\": 1,\n  oops\n}", "broken.json");
        ADD_FAILURE() << "no error";
    } catch (const pb::DataError& e) {
        EXPECT_EQ(e.file(), "broken.json");
        EXPECT_NE(std::string(e.what()).find("line 3, column 3"), std::string::npos) << e.what();
    }
    // Comments are part of the format.
    EXPECT_EQ(pb::parseTable("// note\n{\"a\": /* one */ 1}", "ok.json")["a"], 1);

    // A directory of its own guarantees that absent.json really doesn't exist.
    const auto dir = pbtest::makeTempDir("pb-datafile");
    // The second path is the directory itself. On some platforms a stream can open a directory and
    // fail only on reading, yet the error has to be the same as for an absent file.
    for (const auto& path : {dir / "absent.json", dir}) {
        try {
            pb::loadTable(path);
            ADD_FAILURE() << path << ": no error";
        } catch (const pb::DataError& e) {
            EXPECT_EQ(e.file(), path.string());
            EXPECT_NE(std::string(e.what()).find("cannot open"), std::string::npos) << e.what();
        }
    }
    std::filesystem::remove_all(dir);
}

TEST(DataFile, CraftedTablesAreOneShortErrorNamingTheKey) {
    // 70000 opening brackets and as many closing ones: valid JSON, but deep enough to threaten the
    // stack of a parser that recurses without a limit.
    const std::string deep = std::string(70000, '[') + std::string(70000, ']');
    struct Crafted {
        const char* what;
        std::string text;
        std::string key;
        std::string problem;  // the start of what the error says
    };
    // The positions can be worked out by hand. Bare brackets pass the limit of 64 at the 65th, in
    // column 65. Under the key, two braces are already open, so the 63rd bracket is one too many;
    // the brackets start in column 19, and 19 + 62 = 81. The number 1e400 starts in column 26 of
    // its single line.
    const Crafted cases[] = {
        {"deep nesting", deep, "", "nested deeper than 64 levels at line 1, column 65"},
        {"deep nesting under a key", "{\n  \"sounds\": {\"a\": " + deep + "}}", "sounds.a",
         "nested deeper than 64 levels at line 2, column 81"},
        {"a number past a double", "{\"player\": {\"maxHealth\": 1e400}}", "player.maxHealth",
         "the number 1e400 is out of range at line 1, column 26"},
        {"a long whole number past a double", "{\"list\": [1, " + std::string(400, '9') + "]}",
         "list[1]", "the number 9999999999999999999999999999999999999999... is out of range"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            pb::parseTable(c.text, "crafted.json");
            ADD_FAILURE() << "no error";
        } catch (const pb::DataError& e) {
            EXPECT_EQ(e.file(), "crafted.json");
            // Tested as a prefix, because in the nested case the reported key may go on below
            // sounds.a.
            EXPECT_EQ(e.key().rfind(c.key, 0), 0u) << e.key();
            // An empty text is a prefix of every key, so without this line the bare nesting case
            // would accept any key at all.
            EXPECT_EQ(e.key().empty(), c.key.empty()) << e.key();
            // With an empty key the message leaves out the key part and its colon, so the expected
            // start has to do the same.
            const std::string start = "crafted.json: " + (e.key().empty() ? "" : e.key() + ": ");
            EXPECT_EQ(std::string(e.what()).rfind(start + c.problem, 0), 0u) << e.what();
        }
    }
    // Brackets in comments and texts are not nesting.
    const std::string quiet = "// " + deep + "\n/* " + deep + " */ {\"a\": \"" + deep + "\"}";
    // The text must come back whole, all 140000 brackets of it, which also shows that the nesting
    // limit doesn't count or cut what is inside quotes.
    EXPECT_EQ(pb::parseTable(quiet, "quiet.json")["a"].get<std::string>().size(), deep.size());

    // A huge value of the wrong kind shows only its start.
    auto game = shipped("game.json");
    // About 52 million characters, then about 5 million numbers, both where a whole number
    // belongs. Copying either into the message in full would make an error of many megabytes.
    for (const json& huge :
         {json(std::string(50 << 20, 'x')), json(std::vector<int>(5 << 20, 1))}) {
        game["player"]["maxHealth"] = huge;
        try {
            kGame(game, "game.json");
            ADD_FAILURE() << "no error";
        } catch (const pb::DataError& e) {
            EXPECT_EQ(e.key(), "player.maxHealth");
            // The failure output is cut as well, so a broken limit doesn't flood the test log.
            EXPECT_LT(std::string(e.what()).size(), 200u) << std::string(e.what()).substr(0, 300);
        }
    }
}

TEST(DataFile, PerDifficultyValuesResolveByTheRunsDifficulty) {
    const pb::DataSource source{"t.json"};
    // Starts from a fresh value on each call, so nothing from an earlier read can show through.
    // The unqualified read is found through the namespaces of its arguments.
    auto readValue = [&](const json& j) {
        pb::PerDifficulty<double> v;
        read(pb::Node(&j, source, "v"), v);
        return v;
    };
    // Zero for nightmare is a value like any other and must not be taken for a missing one.
    const auto keyed = readValue({{"easy", 1}, {"hard", 0.5}, {"nightmare", 0}});
    EXPECT_EQ(keyed[pb::Difficulty::Easy], 1);
    EXPECT_EQ(keyed[pb::Difficulty::Hard], 0.5);
    EXPECT_EQ(keyed[pb::Difficulty::Nightmare], 0);
    // Challenge has no entry here, and the two lookups report that differently: find gives null,
    // at throws.
    EXPECT_EQ(keyed.find(pb::Difficulty::Challenge), nullptr);
    EXPECT_THROW(keyed.at(pb::Difficulty::Challenge), std::out_of_range);

    // A plain number stands for every difficulty, so the three lookups below give the same 25000.
    const auto plain = readValue(25000);
    for (auto d : {pb::Difficulty::Easy, pb::Difficulty::Hard, pb::Difficulty::Nightmare})
        EXPECT_EQ(plain[d], 25000);

    // A record value keyed by difficulty, next to one given once for all.
    pb::PerDifficulty<pb::Vec2> offsets;
    // Needs a name because Node is given the address of the JSON value, which must still exist
    // when it is read.
    const json byDifficulty = {{"hard", {1, 2}}};
    read(pb::Node(&byDifficulty, source, "o"), offsets);
    EXPECT_EQ(offsets[pb::Difficulty::Hard], pb::Vec2(1, 2));
    EXPECT_EQ(offsets.find(pb::Difficulty::Easy), nullptr);
    const json once = {{"x", 3}, {"y", 4}};
    // Reads into the same variable again. Easy had no value a moment ago and now gets the shared
    // one, so the second read really replaces the first.
    read(pb::Node(&once, source, "o"), offsets);
    EXPECT_EQ(offsets[pb::Difficulty::Easy], pb::Vec2(3, 4));

    // As the shipped tables have them.
    pbtest::TestRuntime rt;
    const auto& game = rt.app().config.game;
    EXPECT_EQ(game.wolf.vulnerableDuration[pb::Difficulty::Hard], 1.4);
    EXPECT_EQ(game.animals.oneAnimalTimer[pb::Difficulty::Nightmare], 0);
    EXPECT_EQ(game.machine.pump.count[pb::Difficulty::Challenge], 6);
    EXPECT_EQ(game.machine.valve.turns.find(pb::Difficulty::Easy), nullptr)
        << "the machine is never played on easy";
    EXPECT_EQ(game.machine.code.shuffled[pb::Difficulty::Hard], false);
    // The limit is optional: a number where the table sets one, and no value where it doesn't, so
    // callers must not treat a missing limit as 0.
    EXPECT_EQ(game.animals.limit("raccoon", pb::Difficulty::Nightmare), 8);
    EXPECT_EQ(game.animals.limit("fox", pb::Difficulty::Easy), std::nullopt) << "unlimited";
}

TEST(DataFile, RangesDrawInsideTheirBounds) {
    pbtest::TestRuntime rt;
    const auto& utils = rt.fw().utils;
    const pb::DataSource source{"t.json"};
    auto readRange = [&](const json& j) {
        tessomar::Range r;
        read(pb::Node(&j, source, "r"), r);
        return r;
    };
    // A single number is read as a range too, and drawing from it gives that number back.
    EXPECT_EQ(utils.extractValue(readRange(3)), 3);
    const auto rotation = rt.app().config.hud.mistake.rotation;
    ASSERT_TRUE(rotation.isPair);
    EXPECT_EQ(rotation, tessomar::Range(-20, 15));
    // Besides the shipped rotation, the list has a range without width, where each draw must be
    // exactly 2, a very narrow one around zero, and one that lies wholly above zero.
    const tessomar::Range cases[] = {rotation, readRange({2, 2}), readRange({-1e-3, 1e-3}),
                                     readRange({10, 40})};
    for (const auto& range : cases) {
        // Both start at the opposite end, so the first draw already moves them and neither can
        // pass the spread check by its starting value.
        double lowest = range.high, highest = range.low;
        for (int i = 0; i < 2000; ++i) {
            const double v = utils.extractValue(range);
            // An ASSERT, so a bad range stops at its first stray value instead of reporting up to
            // 2000 of them.
            ASSERT_GE(v, range.low);
            ASSERT_LE(v, range.high);
            lowest = std::min(lowest, v);
            highest = std::max(highest, v);
        }
        // The draws spread over the range, not just one end of it.
        EXPECT_LE(lowest, range.low + (range.high - range.low) * 0.05);
        // With a range of -20 to 15 the margin is 1.75, so the draws must reach -18.25 or lower
        // and 13.25 or higher. For evenly spread draws, the chance that all 2000 miss one of these
        // ends is 0.95 to the power of 2000, which is practically nil.
        EXPECT_GE(highest, range.high - (range.high - range.low) * 0.05);
    }
}

TEST(DataFile, SharedShapes) {
    const pb::DataSource source{"t.json"};
    // The Node points at the JSON passed in. With a temporary argument it is valid just to the end
    // of the full expression, so it has to be used inside the read call and not stored.
    auto node = [&](const json& j) { return pb::Node(&j, source, "k"); };

    pb::Anchor anchor;
    // A name gives both parts: the fraction it stands for, here (1, 1), and the name itself.
    read(node("br"), anchor);
    EXPECT_EQ(anchor.fraction, pb::Vec2(1, 1));
    EXPECT_EQ(anchor.name, "br");
    EXPECT_EQ(anchor.display().fractions(), pb::Vec2(1, 1));
    // The same anchor is read again from plain numbers. Its name must become empty, or it would
    // still say "br" beside a fraction that no longer matches.
    read(node({0.648, 0.8}), anchor);
    EXPECT_EQ(anchor.fraction, pb::Vec2(0.648, 0.8));
    EXPECT_EQ(anchor.name, "");
    EXPECT_EQ(anchor.display().fractions(), pb::Vec2(0.648, 0.8));

    tessomar::Colour colour;
    read(node({{"r", 1}, {"g", 2}, {"b", 3}}), colour);
    EXPECT_EQ(colour.alpha(), 255) << "an absent alpha is opaque";
    // A colour may also be a list, and its fourth number is then the alpha.
    read(node({1, 2, 3, 4}), colour);
    EXPECT_EQ(colour, (tessomar::Colour{1, 2, 3, 4}));

    // Density-scaled numbers only where the table has a screen density.
    const pb::DensityFactors density = pb::DensityFactors::fromCdpi(168);
    // The source carries the address of the factors, so they have to outlive each read that uses
    // it.
    const pb::DataSource scaled{"game.json", &density};
    const json width = {{"sqrt", 40}};
    double v = 0;
    // 168 / 42 gives a density of 4, whose square root is 2, so the 40 is read as 80.
    read(pb::Node(&width, scaled, "w"), v);
    EXPECT_DOUBLE_EQ(v, 80);
    // The same record through a source without a density is an error, not a silent 40.
    EXPECT_THROW(read(node(width), v), pb::DataError);
}

}  // namespace
