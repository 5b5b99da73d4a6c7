/*
 * Checks that the loaders for asset paths, sprite sheets and game-service identifiers accept the
 * shipped tables and refuse altered ones with a message naming the offending entry. Malformed
 * tables are built as JSON text, put on disk through TempFile and handed to the real loader; the
 * catch block then compares the message, and ADD_FAILURE marks a table that was wrongly accepted.
 * The shipped tables are read from the source directory, so editing them can fail the exact values
 * expected here. The identifier tests share two text builders, so that a single entry differs from
 * a table known to load.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "config/BadgeKeys.h"
#include "config/Config.h"
#include "config/Paths.h"
#include "config/Url.h"
#include "support/Paths.h"
#include "support/TestRuntime.h"
#include "tessomar/Sprite.h"
#include "tessomar/internal/SpriteCatalogue.h"

namespace {

namespace fs = std::filesystem;

using pbtest::sourceDir;

// Holds JSON text on disk for as long as the object lives. The file name contains the object's own
// address, so two instances alive in one process get different files, and the destructor removes
// the file even when an assertion leaves the test early.
class TempFile {
public:
    explicit TempFile(const std::string& text)
        : path_(fs::temp_directory_path() /
                ("pb_url_" + std::to_string(reinterpret_cast<std::uintptr_t>(this)) + ".json")) {
        // The stream is a temporary that closes at the end of this statement, so the text is
        // completely written before a loader opens the path.
        std::ofstream(path_) << text;
    }
    ~TempFile() { fs::remove(path_); }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Wraps the given text in an otherwise complete table. The body is inserted as it stands, without
// the surrounding braces, so the caller must supply well-formed "key": "value" pairs separated by
// commas.
std::string urlWith(const std::string& achievementsBody) {
    return R"({"iosAppId": "123", "leaderboards": {"easy": "e", "hard": "h", "nightmare": "n",
               "speedrun": "s"}, "achievements": {)" +
           achievementsBody + "}}";
}

// Builds one pair per badge key, in badgeKeys() order, numbering the ids id_1, id_2 and so on. A
// skipped key uses up no number. The key given as duplicateOf gets id_1, which the first key
// already has, so exactly that pair of badges collides. The extra text goes last, after a comma.
std::string allAchievements(const std::string& extra = {}, const std::string& skip = {},
                            const std::string& duplicateOf = {}) {
    std::string body;
    int n = 0;
    for (const auto& key : pb::badgeKeys()) {
        if (key == skip) continue;
        if (!body.empty()) body += ", ";
        const std::string id = key == duplicateOf ? "id_1" : "id_" + std::to_string(++n);
        body += "\"" + key + "\": \"" + id + "\"";
    }
    if (!extra.empty()) body += ", " + extra;
    return body;
}

// A dot in a mask key steps into a nested object of the table, as in machineBlock.vertical, and
// the result is the masks folder joined to the file name. An unknown key throws instead of giving
// back an empty path.
TEST(AssetPaths, ShippedTableNamesTheFoldersAndEveryMask) {
    const auto paths = pb::loadPaths(sourceDir() / "runtimedata/config/paths.json");
    EXPECT_EQ(paths.spritesheet.texture, "runtimedata/graphics/sprites/");
    EXPECT_EQ(paths.spritesheet.data, "runtimedata.graphics.sprites.");
    EXPECT_EQ(paths.sounds, "runtimedata/audio/");
    EXPECT_EQ(paths.maskPath("cut"), "runtimedata/graphics/sfx/mask_cut.png");
    EXPECT_EQ(paths.maskPath("machineBlock.vertical"),
              "runtimedata/graphics/sfx/mask_machine_vertical_block.png");
    EXPECT_EQ(paths.maskPath("badgeForegroundTop"),
              "runtimedata/graphics/sfx/mask_badge_background_top.png");
    EXPECT_THROW(paths.maskPath("nope"), std::out_of_range);
}

// The folders in this table are acceptable, so the error can come only from the mask entry, and it
// must give the full dotted route to the nested key.
TEST(AssetPaths, ABadMaskEntryIsNamedByItsKey) {
    TempFile bad(R"({"spritesheet": {"texture": "a/", "data": "a."}, "sounds": "s/",
                    "masksFolder": "m/", "masks": {"machineBlock": {"main": "../secret.png"}}})");
    try {
        pb::loadPaths(bad.path());
        ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("masks.machineBlock.main"), std::string::npos)
            << e.what();
    }
}

// Masks are made at start-up: a named file that is not there stops it, by key and file.
TEST(AssetPaths, AMissingMaskFileStopsTheLoadNamingIt) {
    TempFile table(R"({"spritesheet": {"texture": "a/", "data": "a."}, "sounds": "s/",
                    "masksFolder": "runtimedata/graphics/sfx/",
                    "masks": {"cut": "mask_cut.png", "gone": "mask_gone.png"}})");
    // Loading succeeds although one file does not exist: loadPaths judges the form of the entries,
    // while checkMaskFiles looks for the files under the root it is given.
    const auto paths = pb::loadPaths(table.path());
    const auto root = pbtest::buildDir();
    try {
        pb::checkMaskFiles(paths, table.path(), root);
        ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(
            std::string(e.what()),
            table.path().string() +
                ": masks.gone: the mask file runtimedata/graphics/sfx/mask_gone.png is missing");
    }
    // The shipped table's masks are all drawn.
    const auto shipped = sourceDir() / "runtimedata/config/paths.json";
    EXPECT_NO_THROW(pb::checkMaskFiles(pb::loadPaths(shipped), shipped, root));
}

TEST(AssetPaths, APathThatWouldLeaveTheAssetFolderIsRefusedByItsKey) {
    // Puts three values into an otherwise valid table, so each case below varies one of them and
    // keeps the others harmless.
    const auto table = [](const std::string& texture, const std::string& data,
                          const std::string& sounds) {
        return R"({"spritesheet": {"texture": ")" + texture + R"(", "data": ")" + data +
               R"("}, "sounds": ")" + sounds + R"(", "masksFolder": "m/", "masks": {}})";
    };
    struct Case {
        std::string text;
        std::string key;
        std::string problem;
    };
    // The data value is a dotted name, so its segments lie between dots: "a..b." has an empty one
    // in the middle and ".a." one at the start. The case "runtimedata/../../home/" begins with a
    // real folder and climbs out later, which a check of the first segment alone would let
    // through.
    const Case cases[] = {
        {table("../../etc/", "a.", "s/"), "spritesheet.texture", "a \"..\" or \".\" segment"},
        {table("/etc/", "a.", "s/"), "spritesheet.texture", "an absolute path"},
        {table("a//b/", "a.", "s/"), "spritesheet.texture", "an empty segment"},
        {table("a/", "a..b.", "s/"), "spritesheet.data", "an empty segment"},
        {table("a/", ".a.", "s/"), "spritesheet.data", "an empty segment"},
        {table("a/", "a/../b.", "s/"), "spritesheet.data", "with no '/'"},
        {table("a/", "a.", "runtimedata/../../home/"), "sounds", "a \"..\" or \".\" segment"},
        {table("a/", "a.", "/tmp/"), "sounds", "an absolute path"},
        {table("a/", "a.", "./s/"), "sounds", "a \"..\" or \".\" segment"},
    };
    for (const auto& c : cases) {
        TempFile bad(c.text);
        try {
            pb::loadPaths(bad.path());
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const std::runtime_error& e) {
            const std::string start = bad.path().string() + ": " + c.key +
                                      ": expected a path inside the asset folder, found ";
            // Searching backwards from position 0 can match only at the very start, so this
            // asserts a prefix; the wording of the particular problem may follow anywhere after
            // it.
            EXPECT_EQ(std::string(e.what()).rfind(start, 0), 0u) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.problem), std::string::npos) << e.what();
        }
    }
    // A folder may end in its separator, and plain names are fine.
    TempFile good(table("runtimedata/graphics", "sprites.", "audio/"));
    EXPECT_EQ(pb::loadPaths(good.path()).spritesheet.texture, "runtimedata/graphics");
}

// A sheet's name becomes its image and descriptor paths, whichever table names
// it: every one stays inside the asset folder, and an unknown one stops start-up.
TEST(AssetPaths, ASheetNameFromAnyTableStaysInsideTheAssetFolder) {
    // The explicit length of 3 keeps the embedded null character; built from the literal alone,
    // the string would stop at "a" and be an ordinary name.
    const std::vector<std::string> names = {"../../etc", "a/b",  "..",
                                            ".hidden",   "a..b", std::string("a\0b", 3)};
    for (const auto& name : names) {
        // Dumping the name through the JSON library escapes it, so the catalogue stays well-formed
        // and the refusal concerns the name and not the syntax.
        const auto catalogue = "{\"sheets\": {" + nlohmann::json(name).dump() + ": {}}}";
        try {
            tessomar::SpriteCatalogue::parse(catalogue, "sprites.json");
            ADD_FAILURE() << "accepted the sheet " << name;
        } catch (const tessomar::CatalogueError& e) {
            EXPECT_NE(std::string(e.what()).find("expected a sheet name"), std::string::npos)
                << e.what();
        }
    }

    pbtest::TestRuntime rt({.withConfig = false});
    const auto data = rt.dataDir() / "tables";
    fs::create_directories(data / "config");
    // The tables are copied so that modes.json can be rewritten without touching the source tree.
    for (const auto& entry : fs::directory_iterator(sourceDir() / "runtimedata" / "config"))
        fs::copy_file(entry.path(), data / "config" / entry.path().filename());
    // The first name is malformed, while the second is well-formed but absent from the catalogue;
    // both must stop the load. The second pass reads the file the first one wrote, which is
    // harmless because the same list is replaced whole.
    for (const std::string sheet : {"../../../outside", "noSuchSheet"}) {
        auto modes = pb::loadTable(data / "config" / "modes.json");
        // "boss" comes first and must be accepted, so the expected error key ends in
        // spritesheets[1], the position of the bad name counted from zero.
        modes["arcade"]["levels"][2]["unload"]["spritesheets"] = {"boss", sheet};
        std::ofstream(data / "config" / "modes.json", std::ios::trunc) << modes.dump();
        try {
            pb::loadConfig({.dataDir = data});
            ADD_FAILURE() << "started with the sheet " << sheet;
        } catch (const pb::DataError& e) {
            EXPECT_EQ(e.key(), "arcade.levels[2].unload.spritesheets[1]") << e.what();
            EXPECT_NE(std::string(e.what()).find(sheet), std::string::npos) << e.what();
        }
    }

    // Any other caller of the sprite module is held to the same rule.
    try {
        tessomar::Sprite::loadSheet("../../../outside");
        ADD_FAILURE() << "loaded a sheet from outside";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()).rfind("bad spriteSheet name \"../../../outside\"", 0), 0u)
            << e.what();
    }
}

TEST(GameServiceIds, EveryBadgeHasOneAchievementAndItMapsBack) {
    const auto url = pb::loadUrl(sourceDir() / "runtimedata/config/url.json");
    // These are fatal assertions because the loop indexes by position. Equal sizes of the list and
    // the reverse map also show that no two badges share an id.
    ASSERT_EQ(url.achievements.size(), 50u);
    ASSERT_EQ(url.achievementsById.size(), 50u);
    for (std::size_t i = 0; i < url.achievements.size(); ++i) {
        const auto& [key, id] = url.achievements[i];
        EXPECT_EQ(key, pb::badgeKeys()[i]);
        EXPECT_EQ(url.achievementsById.at(id), key);
        EXPECT_EQ(url.badgeKeyFromSync(id, true), key);
        EXPECT_EQ(url.achievementToReport(key, true), id);
        EXPECT_EQ(url.achievementToReport(key, false), key);
    }
    // A set drops repeats, so a size of 50 proves the keys themselves are distinct.
    EXPECT_EQ(std::set<std::string>(pb::badgeKeys().begin(), pb::badgeKeys().end()).size(), 50u);
}

TEST(GameServiceIds, LeaderboardsByPlatform) {
    const auto url = pb::loadUrl(sourceDir() / "runtimedata/config/url.json");
    // With the flag false the name is built from the difficulty, so "hard" gives "arcade_hard";
    // with it true the identifier comes from the table.
    EXPECT_EQ(url.arcadeLeaderboard("hard", false), "arcade_hard");
    EXPECT_EQ(url.arcadeLeaderboard("nightmare", true), url.leaderboards.nightmare);
    EXPECT_EQ(url.speedrunLeaderboard(false), "speedrun");
    EXPECT_EQ(url.speedrunLeaderboard(true), url.leaderboards.speedrun);
    EXPECT_THROW(url.arcadeLeaderboard("challenge", true), std::invalid_argument);
}

TEST(GameServiceIds, SyncedIdentifiersBecomeOnlyKnownBadgeKeys) {
    const auto url = pb::loadUrl(sourceDir() / "runtimedata/config/url.json");
    struct Case {
        std::string identifier;
        bool android;
        std::optional<std::string> badge;
    };
    // The flag decides which vocabulary is understood: badge keys when false, table ids when true.
    // Each kind is refused under the other flag, and matching is exact, so "week " with a trailing
    // space names nothing.
    const std::vector<Case> cases = {
        {"week", false, "week"},
        {"credits", false, "credits"},
        // Anything else the services hand back names no save record.
        {"gameNetwork", false, std::nullopt},
        {"badges", false, std::nullopt},
        {"", false, std::nullopt},
        {"week ", false, std::nullopt},
        {"../week", false, std::nullopt},
        {url.achievements.front().second, false, std::nullopt},
        {"week", true, std::nullopt},
        {"unknown_id", true, std::nullopt},
        {url.achievements.back().second, true, "credits"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(url.badgeKeyFromSync(c.identifier, c.android), c.badge)
            << "'" << c.identifier << "' android " << c.android;
    }
}

TEST(GameServiceIds, TheTableMustCoverExactlyTheFiftyKeysWithDistinctIds) {
    struct Case {
        std::string what;
        std::string achievements;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"a key missing", allAchievements({}, "month"),
         "achievements.month: expected an identifier"},
        {"an unknown key", allAchievements(R"("extra_badge": "x")"),
         "achievements.extra_badge: expected one of the 50 badge keys"},
        {"two badges sharing an id", allAchievements({}, {}, "credits"),
         "achievements.credits: expected an identifier of its own"},
    };
    for (const auto& c : cases) {
        TempFile file(urlWith(c.achievements));
        try {
            pb::loadUrl(file.path());
            ADD_FAILURE() << c.what;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << c.what << ": " << e.what();
        }
    }
    // The same builders without any alteration must load, which shows that the failures above come
    // from the changed entry and not from the surrounding text.
    TempFile good(urlWith(allAchievements()));
    EXPECT_NO_THROW(pb::loadUrl(good.path()));
}

}  // namespace
