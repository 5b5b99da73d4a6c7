/*
 * Loads the game's sound catalogue and holds it to what the game relies on: group sizes, chosen
 * settings, composed keys and differences between platforms. Tests get a catalogue from the
 * loader, which takes a file and a platform name, and then look sounds up by key. One test writes
 * broken files to a temporary folder and checks the loader's error text. The last test joins the
 * catalogue to the build's output, turning each key, suffix and extension into a file path and
 * decoding that file.
 */
#include "config/Sounds.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/DataFile.h"
#include "config/Paths.h"
#include "platform/Audio.h"
#include "platform/Console.h"
#include "support/Paths.h"
#include "support/TestRuntime.h"

namespace {

using tessomar::Range;
using tessomar::SoundCatalogue;
using ::testing::HasSubstr;

// The platform name is an input because some settings depend on it, so two catalogues read from
// the same file can disagree.
SoundCatalogue catalogueFor(const std::string& platformName) {
    return pb::loadSoundCatalogue(pb::runtimeDataDir() / "config" / "sounds.json", platformName);
}

// Looks only at the first variation. The result refers into c, so the catalogue has to outlive it;
// keep the catalogue in a variable when the reference is stored. An unknown key throws, which
// fails the test with the key's name instead of dereferencing a null pointer.
const tessomar::SoundSettings& settingsOf(const SoundCatalogue& c, const std::string& key) {
    const auto* d = c.find(key);
    if (!d) throw std::runtime_error("no sound " + key);
    return d->variations.front().settings;
}

TEST(SoundCatalogueData, HoldsEverySoundInItsGroup) {
    const auto c = catalogueFor("Android");
    EXPECT_EQ(c.sounds.size(), 149u);
    EXPECT_EQ(c.groups, (std::vector<std::string>{"game", "narrator"}));
    // std::count_if returns a signed count, so the group totals are compared with plain ints while
    // size() is compared with 149u. As 131 + 18 = 149, no sound is left outside the two groups.
    const auto inGroup = [&](const char* g) {
        return std::count_if(c.sounds.begin(), c.sounds.end(),
                             [&](const auto& d) { return d.groupId == g; });
    };
    EXPECT_EQ(inGroup("game"), 131);
    EXPECT_EQ(inGroup("narrator"), 18);
    EXPECT_FALSE(c.reserve);
    for (const auto& d : c.sounds)
        for (const auto& v : d.variations) {
            EXPECT_FALSE(v.settings.channel) << d.name;
            EXPECT_FALSE(v.settings.duration) << d.name;
            EXPECT_EQ(v.settings.extension, "mp3") << d.name;
            EXPECT_TRUE(v.settings.autoDestroy) << d.name;
        }

    // A Range is filled from one number or from a pair: button_tap has volume 0.4 beside pitch
    // {0.95, 1.1}.
    const struct {
        const char* key;
        Range volume;
        Range pitch;
        int loops;
    } rows[] = {
        {"button_tap", 0.4, {0.95, 1.1}, 0},   {"machine_roar", 0.1, 1, -1},
        {"machine_radio_clear", 1, 1, -1},     {"katana_miss", 1, {1, 1.15}, 0},
        {"frog_spawn", 0.6, {0.85, 1}, 0},     {"porcupine_death", 0.35, {0.9, 1.15}, 0},
        {"narrator_quit", 1, {0.95, 1.05}, 0}, {"quillori_games", 1, 1, 0},
    };
    for (const auto& r : rows) {
        const auto& s = settingsOf(c, r.key);
        EXPECT_EQ(s.volume, r.volume) << r.key;
        EXPECT_EQ(s.pitch, r.pitch) << r.key;
        EXPECT_EQ(s.loops, r.loops) << r.key;
    }
    EXPECT_EQ(settingsOf(c, "machine_valve").fadeOut, 0.1);
    EXPECT_TRUE(settingsOf(c, "jingle_victory").autoUnload);
    EXPECT_TRUE(c.find("dog_bark_2")->purgeable);

    // Suffixes are stored text, not computed from the index: the fourth entry here is "_04", while
    // machine_bidi starts at "_1". They go into file names as they stand.
    const auto& mistake = c.find("narrator_mistake")->variations;
    ASSERT_EQ(mistake.size(), 4u);
    EXPECT_EQ(mistake[3].suffix, "_04");
    EXPECT_EQ(c.find("narrator_tutorial")->variations.size(), 7u);
    EXPECT_EQ(c.find("machine_bidi")->variations[0].suffix, "_1");
}

// Keys the game puts together from a sound set, a line id, a medal or a style.
TEST(SoundCatalogueData, HoldsEveryKeyTheGameBuildsFromParts) {
    const auto c = catalogueFor("Android");
    std::vector<std::string> keys = {"fox_slice_death", "rabbit_push_death", "lcd_animal_spawn"};
    // The loop variable is a std::string so that + joins text; two C strings cannot be added.
    // Fourteen kinds give 28 keys.
    for (const std::string kind :
         {"fox", "wolf", "rabbit", "raccoon", "tortoise", "frog", "porcupine", "skunk", "bird",
          "bat", "wildboar", "armadillo", "snake", "bear"}) {
        keys.push_back(kind + "_spawn");
        keys.push_back(kind + "_death");
    }
    // Tortoise, frog, porcupine, bat and armadillo are absent from this list, so no _hit key is
    // demanded for them.
    for (const std::string kind :
         {"fox", "wolf", "rabbit", "raccoon", "skunk", "bird", "snake", "bear", "wildboar"})
        keys.push_back(kind + "_hit");
    for (const std::string kind : {"fox", "rabbit", "tortoise", "raccoon", "frog"})
        keys.push_back("lcd_" + kind + "_death");
    for (const std::string line :
         {"mistake", "tutorial", "pause", "quit", "continue", "game_over", "game_over_dovu",
          "game_over_zidid", "victory_easy", "victory_hard", "victory_nightmare", "arcade_easy",
          "arcade_hard", "arcade_nightmare", "speedrun", "challenge", "boss"})
        keys.push_back("narrator_" + line);
    for (const std::string medal : {"bronze", "silver", "gold"})
        keys.push_back("jingle_medal_" + medal);
    for (const std::string style : {"bad", "normal", "shiny"})
        keys.push_back("music_speedrun_" + style);
    for (const std::string n : {"1", "2", "3"}) keys.push_back("dog_bark_" + n);
    // EXPECT rather than ASSERT, so one run reports each missing key.
    for (const auto& key : keys) EXPECT_NE(c.find(key), nullptr) << key;
    EXPECT_EQ(c.find("narrator_mistake")->groupId, "narrator");
}

TEST(SoundCatalogueData, SomeSettingsDependOnThePlatform) {
    const auto ios = catalogueFor("iPhone OS");
    const auto android = catalogueFor("Android");
    for (const char* key :
         {"music_speedrun_bad", "music_speedrun_normal", "music_speedrun_shiny"}) {
        EXPECT_TRUE(settingsOf(ios, key).stream) << key;
        EXPECT_TRUE(settingsOf(android, key).stream) << key;
    }
    // These four tracks stream on Android but not on iPhone OS, unlike the speedrun tracks above,
    // which stream on both.
    for (const char* key : {"music_menu", "music_ambient", "music_arcade_boss", "music_credits"}) {
        EXPECT_FALSE(settingsOf(ios, key).stream) << key;
        EXPECT_TRUE(settingsOf(android, key).stream) << key;
    }
    EXPECT_FALSE(settingsOf(ios, "chainsaw_hit").fadeOut);
    EXPECT_EQ(settingsOf(android, "chainsaw_hit").fadeOut, 0.6);
    EXPECT_EQ(settingsOf(android, "chainsaw_hit").loops, -1);
}

TEST(SoundCatalogueData, ABadFileNamesItselfTheKeyAndWhatWasExpected) {
    const auto dir = pbtest::makeTempDir("pb-sounds");
    // Each text is the content of a file and each message a fragment of the expected error, in
    // most rows led by the dotted path to the offending value. 1e400 is beyond the range of a
    // double, which ends near 1.8e308, and 70000 brackets far exceed the limit of 64 levels.
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {R"({"game": {"pop": {"volume": {"default": "loud"}}}})",
         "game.pop.volume: expected a number"},
        {R"({"game": {"pop": )", "not valid JSON"},
        // Crafted: nesting, numbers and counts past what any sound needs.
        {R"({"game": {"pop": {"volume": )" + std::string(70000, '[') + std::string(70000, ']') +
             "}}}",
         "game.pop.volume: nested deeper than 64 levels"},
        {R"({"game": {"pop": {"fadeOut": 1e400}}})", "game.pop.fadeOut: the number 1e400"},
        {R"({"game": {"pop": {"channel": 1000000000}}})",
         "game.pop.channel: expected a whole number from 1 to 256, got 1000000000"},
        {R"({"game": {"pop": {"loops": 1e10}}})",
         "game.pop.loops: expected a whole number from -1 to 1000000"},
        {R"({"settings": {"reserve": 100000}})",
         "settings.reserve: expected a whole number from 0 to 256"},
        // The parts of a file name stay inside the sounds folder.
        {R"({"game": {"../../pop": {}}})", "game.../../pop: expected a sound key without '/'"},
        {R"({"game": {"pop": {"extension": "mp3/../../x"}}})",
         "game.pop.extension: expected a file extension without '/'"},
        {R"({"game": {"pop": {"variations": ["_1", "/../x"]}}})",
         "game.pop.variations[1]: expected a suffix without '/'"},
    };
    for (const auto& c : cases) {
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the loader opens it. Opening also truncates, so nothing of the previous
        // case remains.
        std::ofstream(dir / "sounds.json") << c.text;
        try {
            pb::loadSoundCatalogue(dir / "sounds.json", "Android");
            // Reached only when the loader accepted the broken file.
            ADD_FAILURE() << c.text;
        } catch (const std::runtime_error& e) {
            // Only std::runtime_error is caught, and the JSON library's own exceptions do not
            // derive from it, so a parse error has to arrive translated, with the file's path
            // added.
            EXPECT_THAT(e.what(), HasSubstr((dir / "sounds.json").string()));
            EXPECT_THAT(e.what(), HasSubstr(c.message));
        }
    }
    // A huge value of the wrong kind shows only its start.
    std::ofstream(dir / "sounds.json")
        << R"({"game": {"pop": {"volume": ")" << std::string(50 << 20, 'x') << R"("}}})";
    // The value is 50 << 20 = 52,428,800 characters long, yet the message, path included, has to
    // stay under 300.
    try {
        pb::loadSoundCatalogue(dir / "sounds.json", "Android");
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_THAT(e.what(), HasSubstr("game.pop.volume: expected a number or a pair"));
        EXPECT_LT(std::string(e.what()).size(), 300u);
    }
    EXPECT_THROW(pb::loadSoundCatalogue(dir / "missing.json", "Android"), std::runtime_error);
    std::filesystem::remove_all(dir);
}

// The build generates a file for every key and variation; each one decodes.
TEST(SoundCatalogueData, EveryKeyAndVariationHasAGeneratedSound) {
    const auto folder =
        pbtest::buildDir() / pb::loadPaths(pb::runtimeDataDir() / "config" / "paths.json").sounds;
    std::ostringstream sink;
    // The declaration order matters: audio is given the console and the console the sink, and
    // locals are destroyed in reverse, so neither loses what it was given.
    platform::Console console(&sink);
    platform::Audio audio(console, {});
    int files = 0;
    // The loop keeps the temporary catalogue alive because sounds is a data member of it. Before
    // C++23, reading it through a function that returns a reference would not.
    for (const auto& d : catalogueFor("Android").sounds)
        for (const auto& v : d.variations) {
            // The fourth variation of narrator_mistake, for example, becomes
            // narrator_mistake_04.mp3.
            const auto path = folder / (d.name + v.suffix + "." + v.settings.extension);
            std::string error;
            const auto clip =
                v.settings.stream ? audio.loadStream(path, error) : audio.loadSound(path, error);
            // This has to be an ASSERT, since the clip is dereferenced next.
            ASSERT_TRUE(clip) << error;
            EXPECT_GT(platform::Audio::durationMs(*clip), 20) << path;
            // The speedrun cross-fades into the next look's track at the same place.
            if (d.name.rfind("music_speedrun_", 0) == 0) {
                EXPECT_NEAR(platform::Audio::durationMs(*clip), 57652, 0.05) << path;
            }
            ++files;
        }
    // 149 sounds yield 164 files, so 15 come from additional variations; narrator_mistake supplies
    // 3 of those and narrator_tutorial 6.
    EXPECT_EQ(files, 164);
}

}  // namespace
