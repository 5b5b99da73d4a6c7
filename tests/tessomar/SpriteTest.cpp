// Sprite sheets and sprites: loading and unloading with their log lines, lazy
// set lookup, the errors, pass counting with its phase notices under a manual
// clock, pause, attachments posed per frame and masks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/Backend.h"
#include "platform/Renderer.h"
#include "support/SpriteNotice.h"
#include "support/TestRuntime.h"
#include "tessomar/Context.h"
#include "tessomar/Rectangle.h"
#include "tessomar/Sprite.h"
#include "tessomar/SpriteFixture.h"
#include "tessomar/Text.h"

namespace {

namespace fs = std::filesystem;
using pbtest::FixtureFrame;
using tessomar::Sprite;

// Each odd entry serves a test: `ghost` asks for two frames where the sheet has one, `stage` is
// defined by two sheets, `nowhere` is written without its image, and the `broken` attachment names
// a set that no sheet has. The `rabbit` gives `flower` one position per frame but a single
// rotation, and its `hit` poses no attachment at all.
constexpr const char* kCatalogue = R"({
  "sheets": {
    "critters": {
      "fox": {
        "idle": {"frameCount": 4, "period": 1},
        "hit": {"frameCount": 2, "period": 0.5, "loopCount": 1},
        "dead": {"frameCount": 2, "period": 0.5, "loopCount": 2}
      },
      "rabbit": {
        "idle": {"frameCount": 4, "period": 1,
                 "attachments": {"flower": {"animation": "wilted",
                                            "positions": [[2, 3], [4, 5], [6, 7], [8, 9]],
                                            "rotations": [45]},
                                 "shadow": {"positions": [[10, 30]]}}},
        "hit": {"period": 0.25, "loopCount": 1}
      },
      "porcupine": {"hit": {"frames": [1, 1, 1, 1, 1, 1, 2, 3, 4], "period": 1.5, "loopCount": 1}},
      "wolf": {"hit": {"period": 0.25, "loopCount": 1}},
      "raccoon": {"dead": {}},
      "fart": {"cloud": {"variations": [{"suffix": "_01"}, {"suffix": "_02"}, {"suffix": "_03"}]}},
      "flower": {"idle": {}, "wilted": {}}
    },
    "haunted": {"ghost": {"idle": {"frameCount": 2, "period": 0.5}}},
    "stageSpring": {"stage": {"tree": {}}},
    "stageWinter": {"stage": {"tree": {}}},
    "nowhere": {"lost": {"idle": {}}},
    "walls": {"block": {"idle": {}}}
  },
  "attachments": {
    "flower": {"spriteSet": "flower"},
    "shadow": {"spriteSet": "flower", "toBack": true},
    "broken": {"spriteSet": "unicorn"}
  }
})";

using Notice = pbtest::SpriteNotice;

// Runs every test against freshly written sheets and a clock that moves only when a test steps it.
// The sheets and the catalogue sit behind static functions of Sprite, so SetUp installs them and
// TearDown has to clear them again.
struct SpriteTest : ::testing::Test {
    SpriteTest(platform::RunMode mode = platform::RunMode::Simulator)
        : rt({.withApp = false, .mode = mode}) {}

    // Declared before `dir`, whose initialiser asks it for the data folder; members are
    // initialised in declaration order.
    pbtest::TestRuntime rt;
    fs::path dir = rt.dataDir() / "sprites";
    std::vector<Notice> notices;
    double base = 0;  // notices are timed from here

    void SetUp() override {
        fs::create_directories(dir);
        std::vector<FixtureFrame> critters;
        const auto add = [&](std::vector<FixtureFrame> frames) {
            critters.insert(critters.end(), frames.begin(), frames.end());
        };
        // The order here decides the frame numbers: the placeholder is 1, so fox_idle takes 2 to 5
        // and fox_hit 6 and 7. Tests look numbers up through frameOf, so frames can be added
        // without recounting.
        add(pbtest::numberedFrames("fox_idle", 4, 20, 20, {255, 128, 0, 255}));
        add(pbtest::numberedFrames("fox_hit", 2, 20, 20, {255, 0, 0, 255}));
        add(pbtest::numberedFrames("fox_dead", 2, 20, 20, {128, 0, 0, 255}));
        add(pbtest::numberedFrames("rabbit_idle", 4, 20, 30, {160, 160, 160, 255}));
        add({{"rabbit_hit", 20, 30, {200, 200, 200, 255}}});
        add(pbtest::numberedFrames("porcupine_hit", 4, 16, 16, {90, 60, 30, 255}));
        add({{"wolf_hit", 24, 24, {80, 80, 90, 255}}, {"raccoon_dead", 20, 14, {60, 60, 60, 255}}});
        add(pbtest::numberedFrames("fart_cloud", 3, 12, 12, {120, 200, 60, 255}));
        add({{"flower_idle", 6, 6, {255, 255, 0, 255}},
             {"flower_wilted", 6, 6, {200, 200, 0, 255}}});
        pbtest::writeFixtureSheet(dir, "critters", critters);
        // The catalogue asks for two ghost frames, and leaving out ghost_idle_02 is what the
        // missing-frame test depends on.
        pbtest::writeFixtureSheet(dir, "haunted", {{"ghost_idle_01", 10, 10}});
        pbtest::writeFixtureSheet(dir, "stageSpring", {{"stage_tree", 30, 40, {0, 160, 0, 255}}});
        pbtest::writeFixtureSheet(dir, "stageWinter",
                                  {{"stage_tree", 30, 40, {240, 240, 255, 255}}});
        pbtest::writeFixtureSheet(dir, "nowhere", {{"lost_idle", 8, 8}}, /*withImage=*/false);
        pbtest::writeFixtureSheet(dir, "walls", {{"block_idle", 40, 40, {255, 0, 0, 255}}});
        Sprite::setup({.imagePath = dir.string() + "/",
                       .datapath = dir.string() + "/",
                       .animationData = pbtest::fixtureCatalogue(kCatalogue)});
        // Puts the clock at 0, the default `base`, so that a sprite created first thing in a test
        // has its frame times counted from there.
        rt.platform().step(0);
        // Drops whatever was printed so far, so that lines() starts empty in each test.
        rt.takeLines();
    }

    void TearDown() override {
        Sprite::tearDown();
        // Replaces the paths and catalogue of this test, which would otherwise outlive its folder.
        Sprite::setup({});
    }

    // Appends every phase notice of `s` to `notices`, timed from `base`. The listener keeps
    // references to both the sprite and the fixture, so each must outlive the events.
    void listen(Sprite& s) {
        s.addEventListener("tessomarSprite", [this, &s](tessomar::DisplayEvent& e) {
            EXPECT_EQ(e.target, &s);
            notices.push_back({rt.platform().millis() - base,
                               std::string(platform::nameOf(e.spritePhase)), e.frame});
            return false;
        });
    }

    // Steps the clock once per time given, each counted from `base` and not from the step before.
    // A notice carries the time of the step that raised it, so the chosen times show up in the
    // expected lists.
    void stepTo(std::initializer_list<double> times) {
        for (double t : times) rt.platform().step(base + t);
    }

    // The console so far, without the frame-rate warnings that big clock jumps print.
    std::vector<std::string> lines() {
        // Taking the lines also empties the console, so each call returns only what was printed
        // since the last one.
        auto all = rt.takeLines();
        // With a start position of 0, rfind matches at the beginning of the line or not at all,
        // which makes it a prefix test.
        std::erase_if(all, [](const std::string& l) { return l.rfind("*** FPS", 0) == 0; });
        return all;
    }

    // Reads the number back from the descriptor on disk, the same file the loader uses. A name
    // that is not there throws, because the null it yields cannot be read as an int.
    int frameOf(const std::string& sheet, const std::string& name) {
        std::ifstream in(dir / (sheet + ".json"));
        return nlohmann::json::parse(in)["frameIndex"][name].get<int>();
    }
};

// Same sheets in device mode, where a soft error is printed and the call carries on, while the
// simulator mode of the base fixture throws it.
struct SpriteOnDevice : SpriteTest {
    SpriteOnDevice() : SpriteTest(platform::RunMode::Device) {}
};

// What a wrapper shows is read through its fields and changed through its setters
// only: a write to a field would move nothing on the screen, so it does not compile.
template <class W, class V>
concept WritablePosition = requires(W& w, V v) {
    w.position = v;
};
template <class W>
concept WritableAnimation = requires(W& w) {
    w.animation = std::string("idle");
};
template <class W>
concept WritableRotation = requires(W& w) {
    w.rotation = 1.0;
};
// These are checked when the file compiles, not when the tests run. A concept is also unsatisfied
// if the type has no such field, so a field renamed in the class has to be renamed in its concept
// too.
static_assert(!WritablePosition<tessomar::Sprite, tessomar::vec2>);
static_assert(!WritablePosition<tessomar::Text, tessomar::vec2>);
static_assert(!WritableRotation<tessomar::Rectangle>);
static_assert(!WritableAnimation<tessomar::Sprite>);
template <class W>
concept WritableWidth = requires(W& w) {
    w.width = 1.0;
};
template <class W>
concept WritableAttachmentsCount = requires(W& w) {
    w.attachmentsCount = 1;
};
static_assert(!WritableWidth<tessomar::Rectangle>);
static_assert(!WritableWidth<tessomar::Text>);
static_assert(!WritableAttachmentsCount<tessomar::Sprite>);

TEST_F(SpriteTest, SheetLoadsAndUnloadsOnceWithItsLogLines) {
    Sprite::loadSheet("critters");
    Sprite::loadSheet("critters");
    // Naming no sheets is accepted and loads nothing, as the expected lines below show.
    Sprite::loadSheets(std::nullopt);
    EXPECT_TRUE(Sprite::isLoaded("critters"));
    EXPECT_EQ(Sprite::getSets().count("fox"), 1u);
    Sprite::unloadSheet("critters");
    Sprite::unloadSheet("critters");
    Sprite::unloadSheets(std::nullopt);
    // Unloading a sheet that was never loaded is silent, just like unloading one twice.
    Sprite::unloadSheet("neverLoaded");
    EXPECT_FALSE(Sprite::isLoaded("critters"));
    EXPECT_TRUE(Sprite::getSets().empty());
    Sprite::loadSheets({"critters", "walls"});
    // Tearing down unloads the sheets that are still loaded, each with its log line; the last two
    // expected lines come from here.
    Sprite::tearDown();
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "[Sprite] Load spriteSheet   critters",
                           "[Sprite] Unload spriteSheet critters",
                           "[Sprite] Load spriteSheet   critters",
                           "[Sprite] Load spriteSheet   walls",
                           "[Sprite] Unload spriteSheet critters",
                           "[Sprite] Unload spriteSheet walls",
                       }));
    EXPECT_TRUE(Sprite::getSets().empty());
}

TEST_F(SpriteTest, SequencesFollowTheNamingRuleAndSharedOptions) {
    Sprite::loadSheet("critters");
    const auto& sets = Sprite::getSets();
    // Finds a sequence by name and returns a copy. If there is none it records a failure and hands
    // back an empty sequence, so the remaining checks still run.
    const auto seq = [&](const std::string& set, const std::string& name) {
        for (const auto& s : *sets.at(set)->animations)
            if (s.name == name) return s;
        ADD_FAILURE() << set << " has no sequence " << name;
        return platform::SpriteSequence{};
    };
    // The numbers in the catalogue's `frames` list are numbers of the animation's own images, not
    // of the sheet: 1 stands for porcupine_hit_01, which the sheet has at another index.
    const int p1 = frameOf("critters", "porcupine_hit_01");
    const auto porcupine = seq("porcupine", "hit");
    EXPECT_EQ(porcupine.frames,
              (std::vector<int>{p1, p1, p1, p1, p1, p1, frameOf("critters", "porcupine_hit_02"),
                                frameOf("critters", "porcupine_hit_03"),
                                frameOf("critters", "porcupine_hit_04")}));
    // The period covers the whole pass of nine entries, so each is shown for about 167 ms and the
    // repeated first image holds for 1000 ms.
    EXPECT_DOUBLE_EQ(porcupine.timeMs, 1500);
    const int w = frameOf("critters", "wolf_hit");
    EXPECT_EQ(seq("wolf", "hit").frames, (std::vector<int>{w, w}));  // one image with a period
    EXPECT_DOUBLE_EQ(seq("wolf", "hit").timeMs, 250);
    EXPECT_EQ(seq("raccoon", "dead").frames,
              (std::vector<int>{frameOf("critters", "raccoon_dead")}));
    // With neither a period nor a frame count the sequence is a single frame, and its time is 1 ms
    // rather than zero.
    EXPECT_DOUBLE_EQ(seq("raccoon", "dead").timeMs, 1);
    for (const char* v : {"_01", "_02", "_03"})
        EXPECT_EQ(seq("fart", std::string("cloud") + v).frames,
                  (std::vector<int>{frameOf("critters", std::string("fart_cloud") + v)}));
    const auto& cloud = sets.at("fart")->animationOptions.at("cloud");
    EXPECT_EQ(cloud.variations, (std::vector<std::string>{"_01", "_02", "_03"}));
    // Each variation is a sequence of its own, but the options are kept once under the plain name;
    // their frames are those of the last variation, _03.
    EXPECT_EQ(cloud.frames, (std::vector<int>{frameOf("critters", "fart_cloud_03")}));
    EXPECT_EQ(sets.at("porcupine")->animationOptions.at("hit").loopCount, 1);
    // Every set of a sheet shares its one image sheet.
    EXPECT_EQ(sets.at("fox")->imageSheet, sets.at("wolf")->imageSheet);

    // Each sprite of a set draws a variation; over many draws all three appear.
    std::set<std::string> drawn;
    // If the three variations are equally likely, the chance that 40 draws miss one is about 3 in
    // 10 million, so this does not fail by luck in practice.
    for (int i = 0; i < 40; ++i) {
        auto s = Sprite::create({.spriteSet = "fart", .animation = "cloud"});
        drawn.insert(s->image().sequence().name);
        s->destroy();
    }
    EXPECT_EQ(drawn, (std::set<std::string>{"cloud_01", "cloud_02", "cloud_03"}));
}

TEST_F(SpriteTest, CreatingASpriteLoadsItsSheetWhichStaysAndOldSpritesKeepAnimating) {
    auto fox = Sprite::create({.spriteSet = "fox", .animation = "idle"});
    auto wolf = Sprite::create({.spriteSet = "wolf"});
    EXPECT_TRUE(Sprite::isLoaded("critters"));
    // Two sprites of two sets, but one line: both sets come from the same sheet, and the second
    // creation finds it loaded.
    EXPECT_EQ(lines(), (std::vector<std::string>{"[Sprite] Load spriteSheet   critters"}));
    listen(*fox);
    // Unloads the sheet under a living sprite. The notices that follow show that the fox still
    // animates, and its width that it still knows its frame.
    Sprite::unloadSheet("critters");
    stepTo({16, 250, 500});
    // Four frames share the one-second period, 250 ms each. "began" comes with the first step
    // after creation, but the frames are timed from the creation at 0, so the second is due at 250
    // and not at 266.
    EXPECT_EQ(notices, (std::vector<Notice>{{16, "began", 1}, {250, "next", 2}, {500, "next", 3}}));
    EXPECT_DOUBLE_EQ(fox->width, 20);
    // The sheet is gone from the loaded ones, so creating another fox loads it a second time.
    auto again = Sprite::create({.spriteSet = "fox"});
    EXPECT_EQ(lines(), (std::vector<std::string>{"[Sprite] Unload spriteSheet critters",
                                                 "[Sprite] Load spriteSheet   critters"}));
}

TEST_F(SpriteOnDevice, UnknownSetStopsCreationEvenOnADevice) {
    try {
        Sprite::create({.spriteSet = "unicorn"});
        FAIL() << "created a sprite of an unknown set";
    } catch (const tessomar::SoftError&) {
        // This handler has to stay ahead of the one for std::runtime_error, which would otherwise
        // also take a soft error derived from it and hide the difference being tested.
        FAIL() << "a soft error, which a device would only print";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Undefined spriteSet: unicorn");
    }
}

TEST_F(SpriteTest, MissingImageStopsWithItsPathAndLeavesTheSheetUnloaded) {
    const std::string path = dir.string() + "/nowhere.png";
    try {
        Sprite::create({.spriteSet = "lost"});
        FAIL() << "no image, yet a sprite";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(e.what(), "imageSheet not found (" + path + ")");
    }
    EXPECT_FALSE(Sprite::isLoaded("nowhere"));
    // The load line is printed before the image is looked for, so it appears for a failed load
    // too, with no unload line to match it.
    EXPECT_EQ(lines(), (std::vector<std::string>{"[Sprite] Load spriteSheet   nowhere"}));
    // The opposite case: the image of `walls` is there, and the descriptor is what is missing.
    fs::remove(dir / "walls.json");
    EXPECT_THROW(Sprite::loadSheet("walls"), std::runtime_error);
}

TEST_F(SpriteTest, AnImageThatIsThereButNoImageSaysItCannotBeDecoded) {
    const std::string path = dir.string() + "/nowhere.png";
    // Garbage, then a PNG header claiming a million pixels a side.
    const std::string claimsHuge = std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16) +
                                   std::string("\x00\x0f\x42\x40\x00\x0f\x42\x40", 8) +
                                   std::string(64, '\0');
    // Valid as far as the header goes, and a gigabyte once decoded.
    const std::string pngAtTheSideLimit = std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16) +
                                          std::string("\x00\x00\x40\x00\x00\x00\x40\x00", 8) +
                                          std::string("\x08\x06\0\0\0", 5) + std::string(64, '\0');
    // Other formats' headers claiming tens of thousands of pixels a side: the
    // decoder is picked by the name's promise, never by the content.
    const std::string bmp = std::string("BM\x46\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0", 18) +
                            std::string("\x60\xea\0\0\x60\xea\0\0\x01\0\x18\0", 12) +
                            std::string(40, '\0');
    const std::string gif =
        std::string("GIF89a\xff\xff\xff\xff\xf7\0\0", 13) + std::string(64, '\0');
    const std::string tga =
        std::string("\0\0\x02\0\0\0\0\0\0\0\0\0\xff\xff\xff\xff\x20\0", 18) + std::string(64, '\0');
    // The wrong formats and the plain text must all end in this one message, since the file is
    // refused for not being a PNG before its claimed size matters.
    const std::string notPng = "imageSheet cannot be decoded (" + path + "): not a PNG image";
    // The two size limits are separate. A side of exactly 16384 passes the first, which refuses
    // only more than that, so the second has to catch it: 16384 x 16384 pixels of 4 bytes are 1024
    // MB, four times the 256 MB allowed.
    const std::pair<std::string, std::string> cases[] = {
        {"this is not a picture", notPng},
        {claimsHuge, "imageSheet cannot be decoded (" + path +
                         "): 1000000 x 1000000 pixels, more than 16384 a side"},
        {pngAtTheSideLimit, "imageSheet cannot be decoded (" + path +
                                "): 16384 x 16384 pixels, more than 256 MB decoded"},
        {bmp, notPng},
        {gif, notPng},
        {tga, notPng},
    };
    for (const auto& [bytes, error] : cases) {
        // The stream is a temporary, closed at the end of this statement, so the bytes are on disk
        // before the sprite is created. Binary mode keeps line-end bytes as they are.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        try {
            Sprite::create({.spriteSet = "lost"});
            FAIL() << "garbage, yet a sprite";
        } catch (const std::runtime_error& e) {
            // Compares only the start of the message, which may go on with details after the part
            // given in the case.
            EXPECT_EQ(std::string(e.what()).rfind(error, 0), 0u) << e.what();
        }
        // A refused image must leave the sheet unloaded; otherwise the next case would find it
        // loaded and never read its own file.
        EXPECT_FALSE(Sprite::isLoaded("nowhere"));
    }
    fs::remove(path);
}

TEST_F(SpriteTest, SetOfSeveralSheetsIsOnlyAnsweredByTheOneLoaded) {
    // Two checks in one: the inner handler compares the text and throws again, because
    // EXPECT_THROW needs the exception to leave the block.
    EXPECT_THROW(
        {
            try {
                Sprite::create({.spriteSet = "stage"});
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "Undefined spriteSet: stage");
                throw;
            }
        },
        std::runtime_error);
    // The lookup must not pick one of the two candidates by itself, so neither sheet may have been
    // loaded along the way.
    EXPECT_FALSE(Sprite::isLoaded("stageSpring"));
    EXPECT_FALSE(Sprite::isLoaded("stageWinter"));
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "[Sprite] SpriteSet stage is in several sheets (stageSpring, "
                           "stageWinter): load the one meant first"}));

    // With one of the two sheets loaded by name, the same set name has a single answer and
    // creation works.
    Sprite::loadSheet("stageWinter");
    auto tree = Sprite::create({.spriteSet = "stage", .animation = "tree"});
    EXPECT_EQ(tree->spriteSetRecord().sheet, "stageWinter");
    // Loading a second sheet of the set while the first is loaded is the soft
    // error, raised only once the sheet is all in.
    try {
        Sprite::loadSheet("stageSpring");
        FAIL() << "no soft error for a set defined twice";
    } catch (const tessomar::SoftError& e) {
        EXPECT_STREQ(e.what(),
                     "[Warning] Error while loading spritesheet stageSpring: SpriteSet stage "
                     "already defined.");
    }
    // The sheet counts as loaded although loadSheet threw, so a caller that catches the soft error
    // can go on using it.
    EXPECT_TRUE(Sprite::isLoaded("stageSpring"));
    // Unloading the first sheet leaves the set the second one defined.
    Sprite::unloadSheet("stageWinter");
    ASSERT_EQ(Sprite::getSets().count("stage"), 1u);
    EXPECT_EQ(Sprite::getSets().at("stage")->sheet, "stageSpring");
}

TEST_F(SpriteTest, FrameMissingFromTheDescriptorShowsTheMissingImageWithASoftError) {
    try {
        // In simulator mode the soft error is thrown, but only after the sheet is in, which is why
        // the test can go on to create a ghost.
        Sprite::loadSheet("haunted");
        FAIL() << "no soft error for a missing frame";
    } catch (const tessomar::SoftError& e) {
        EXPECT_STREQ(e.what(),
                     "[Warning] Frames missing from spritesheet haunted, shown as "
                     "_sprite_missing: ghost_idle_02");
    }
    ASSERT_TRUE(Sprite::isLoaded("haunted"));
    auto ghost = Sprite::create({.spriteSet = "ghost", .animation = "idle"});
    // The absent second frame is replaced by sheet frame 1, the placeholder, so the sequence keeps
    // its length of two and its timing.
    EXPECT_EQ(ghost->image().sequence().frames,
              (std::vector<int>{frameOf("haunted", "ghost_idle_01"), 1}));
    // Two frames in half a second are 250 ms each: frame 2 at 250, frame 1 again at 500, frame 2
    // at 750. The last step therefore leaves the placeholder showing.
    stepTo({16, 250, 500, 750});
    EXPECT_EQ(ghost->image().sheetFrame(), 1);
    EXPECT_DOUBLE_EQ(ghost->width, 4);  // the placeholder's size
}

// --- playing ---------------------------------------------------------------------

struct PlayCase {
    // One way of playing a fox and what must come of it. `expected` holds the notices in order,
    // timed from the start of the case, and `visibleAfter` is read only if the sprite is still
    // alive.
    const char* name;
    const char* animation;
    bool autoDestroy;   // creation option
    bool autoHideOnce;  // play option
    std::vector<Notice> expected;
    bool aliveAfter;
    bool visibleAfter;
};

TEST_F(SpriteTest, PassesEndLoopDestroyOrHideWithTheirNoticesAtTheRightFrames) {
    // Two frames of 250 ms (hit: one pass, dead: two); idle: four of 250 ms, forever.
    const std::vector<PlayCase> cases{
        {"one pass",
         "hit",
         false,
         false,
         {{16, "began", 1}, {250, "next", 2}, {500, "ended", 2}},
         true,
         true},
        {"two passes",
         "dead",
         false,
         false,
         {{16, "began", 1},
          {250, "next", 2},
          {500, "loop", 1},
          {750, "next", 2},
          {1000, "ended", 2}},
         true,
         true},
        {"forever",
         "idle",
         false,
         false,
         {{16, "began", 1},
          {250, "next", 2},
          {500, "next", 3},
          {750, "next", 4},
          {1000, "loop", 1},
          {1250, "next", 2}},
         true,
         true},
        {"auto destroy", "hit", true, false, {{16, "began", 1}, {250, "next", 2}}, false, true},
        // Hidden after its pass, it plays on unseen; the next end is an ordinary one.
        {"auto hide once",
         "hit",
         false,
         true,
         {{16, "began", 1}, {250, "next", 2}, {750, "next", 2}, {1000, "ended", 2}},
         true,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives each case its own zero well past the last one, which ended at 1250, so the shared
        // clock only ever moves forward.
        base += 10000;
        // Brings the clock to the new zero before the sprite exists, so that its first frame ends
        // at 250 of this case.
        stepTo({0});
        notices.clear();
        auto fox = Sprite::create({.spriteSet = "fox", .autoDestroy = c.autoDestroy});
        fox->play(c.animation, {.autoHide = c.autoHideOnce});
        // Listening after play loses nothing, because "began" is raised by the next step and not
        // by play itself.
        listen(*fox);
        stepTo({16, 250, 500, 750, 1000, 1250});
        EXPECT_EQ(notices, c.expected);
        EXPECT_EQ(fox->alive(), c.aliveAfter);
        if (!fox->alive()) continue;
        EXPECT_EQ(fox->isVisible, c.visibleAfter);
        if (c.expected.back().phase == "ended") {
            // An ended animation stops on its last frame instead of going back to the first.
            EXPECT_FALSE(fox->image().isPlaying());
            EXPECT_EQ(fox->getFrame(), 2);
            EXPECT_EQ(fox->lastFrame, 2);
        }
        fox->destroy();
    }
}

TEST_F(SpriteTest, PausingTwiceStillResumesAndAnEndedAnimationStaysEnded) {
    auto running = Sprite::create({.spriteSet = "fox", .animation = "idle"});
    auto ended = Sprite::create({.spriteSet = "fox", .animation = "hit"});
    // At 500 `hit` has finished its only pass, while `idle` has just turned to frame 3.
    stepTo({16, 250, 500});
    ASSERT_FALSE(ended->image().isPlaying());
    listen(*running);
    running->pause();
    rt.fw().bus.send(tessomar::SpritePause{true});  // a second pause, by the game
    stepTo({1000, 2000});
    EXPECT_TRUE(notices.empty());
    // A single resume undoes both pauses, so pauses are not counted.
    rt.fw().bus.send(tessomar::SpritePause{false});
    stepTo({2250});
    // The time spent paused does not count. Frame 3 had only just appeared when the clock stopped
    // at 500, so its full 250 ms run from the resume at 2000.
    EXPECT_EQ(notices, (std::vector<Notice>{{2250, "next", 4}}));
    // The resume goes to every sprite, and one that had already ended must not be started again by
    // it.
    EXPECT_FALSE(ended->image().isPlaying());
    EXPECT_EQ(ended->getFrame(), 2);

    // Speed events scale each sprite's own time scale.
    notices.clear();
    auto quick = Sprite::create({.spriteSet = "fox", .timescale = 2});
    rt.fw().bus.send(tessomar::SpriteChangeSpeed{0.5});
    // The factor multiplies what the sprite was created with: 2 x 0.5 = 1 here, and 1 x 0.5 = 0.5
    // for the running one.
    EXPECT_DOUBLE_EQ(quick->image().timeScale(), 1);
    EXPECT_DOUBLE_EQ(running->image().timeScale(), 0.5);
    stepTo({2500});
    EXPECT_TRUE(notices.empty());  // half speed: the next frame is 500 ms away
    stepTo({2750});
    // Frame 4 appeared at 2250 and lasts 250 / 0.5 = 500 ms at half speed, so the loop back to
    // frame 1 falls on 2750.
    EXPECT_EQ(notices, (std::vector<Notice>{{2750, "loop", 1}}));
}

TEST_F(SpriteTest, PausingARemovedImageIsASoftError) {
    auto fox = Sprite::create({.spriteSet = "fox", .animation = "idle"});
    // Removes the image from under a sprite that is not itself destroyed, the state in which pause
    // has nothing to act on.
    fox->image().removeSelf();
    try {
        fox->pause();
        FAIL() << "no soft error";
    } catch (const tessomar::SoftError& e) {
        EXPECT_STREQ(e.what(),
                     "[Tessomar:Sprite] Impossible to pause sprite fox:idle, display object does "
                     "not exists");
    }
}

TEST_F(SpriteOnDevice, UnknownAnimationPrintsAndThePreviousSequencePlaysOnAfresh) {
    auto fox = Sprite::create({.spriteSet = "fox", .animation = "dead"});
    stepTo({16, 250, 500});  // one pass of two
    EXPECT_EQ(fox->loopCount, 1);
    // Discards the load line of the sheet, so that the next check sees only what play prints.
    rt.takeLines();
    fox->play("fly");
    EXPECT_EQ(lines(), (std::vector<std::string>{"Undefined sprite animation: fly of fox"}));
    // The failed play still resets the pass count. The field `animation` takes the unknown name,
    // although the frames shown are still those of `dead`.
    EXPECT_EQ(fox->loopCount, 0);
    EXPECT_EQ(fox->animation, "fly");
    listen(*fox);
    stepTo({750, 1000, 1250, 1500});
    // Both passes of `dead` are played again from 500, ending at 1500. Had the earlier pass been
    // kept, the end would have come at 1000.
    EXPECT_EQ(notices,
              (std::vector<Notice>{
                  {750, "next", 2}, {1000, "loop", 1}, {1250, "next", 2}, {1500, "ended", 2}}));
}

// --- attachments -------------------------------------------------------------------

TEST_F(SpriteTest, AttachmentsFollowThePoseOfEveryFrame) {
    auto rabbit = Sprite::create(
        {.spriteSet = "rabbit", .animation = "idle", .display = {.position = {100, 100}}});
    auto flower = rabbit->attach("flower");
    ASSERT_TRUE(flower);
    // Attaching the same name twice gives back the existing child instead of making a second one.
    EXPECT_EQ(rabbit->attach("flower"), flower);
    EXPECT_EQ(flower->animation, "wilted");  // the pose names what the child plays
    // The poses count from the frame's top left corner: (100, 100) - (20, 30) / 2.
    const auto flowerAt = [&] { return flower->getWorldCoordinates(); };
    // The frame's corner is at (90, 85), so the first position, (2, 3), puts the flower at (92,
    // 88). Each later entry adds 2 to both, and at 1000 the loop brings back the first.
    struct Pose {
        double at;
        double x, y;
    };
    for (const Pose p : {Pose{16, 92, 88}, Pose{250, 94, 90}, Pose{500, 96, 92}, Pose{750, 98, 94},
                         Pose{1000, 92, 88}}) {
        stepTo({p.at});
        EXPECT_DOUBLE_EQ(flowerAt().x, p.x) << p.at;
        EXPECT_DOUBLE_EQ(flowerAt().y, p.y) << p.at;
        EXPECT_DOUBLE_EQ(flower->rotation, 45) << p.at;  // one rotation for every frame
        EXPECT_TRUE(flower->isVisible);
    }
    rabbit->setPosition({150, 100});
    // Still on the first frame: the corner is now at x = 140, plus 2. The move reaches the child
    // at once, without a step of the clock.
    EXPECT_DOUBLE_EQ(flowerAt().x, 142);
    // Neither the sprite's rotation nor its scale carries over to the attachments.
    rabbit->setRotation(30);
    rabbit->setScale(2);
    EXPECT_DOUBLE_EQ(flowerAt().x, 142);
    EXPECT_DOUBLE_EQ(flower->rotation, 45);

    // A back attachment lies under the image, a front one above it.
    auto shadow = rabbit->attach("shadow");
    const auto& own = *rabbit->group;
    // Finds an object's place among the direct children of the rabbit's group, where a lower index
    // is drawn first and so lies further back.
    const auto indexOf = [&](const platform::DisplayObject* o) {
        for (std::size_t i = 0; i < own.numChildren(); ++i)
            if (own.child(i).get() == o) return static_cast<int>(i);
        return -1;
    };
    // A child sits in a holder group of its own inside the rabbit's, so the holder is what has to
    // be looked up, not the child's group.
    EXPECT_LT(indexOf(shadow->group->parent()), indexOf(&rabbit->image()));
    EXPECT_GT(indexOf(flower->group->parent()), indexOf(&rabbit->image()));

    // Colour reaches the children; an animation without a pose hides them.
    rabbit->setColor({255, 0, 0});
    EXPECT_EQ(flower->color, (tessomar::Colour{255, 0, 0, 255}));
    rabbit->play("hit");
    EXPECT_FALSE(flower->isVisible);
    EXPECT_FALSE(shadow->isVisible);
    // Children are hidden and not destroyed, so going back to an animation that poses them shows
    // the same ones again.
    rabbit->play("idle");
    EXPECT_TRUE(flower->isVisible);

    // Opacity is the own group's, once, for the image and the children alike.
    rabbit->setOpacity(0.5);
    EXPECT_DOUBLE_EQ(rabbit->group->alpha, 0.5);
    // The holder stays at full alpha; with 0.5 here as well, the flower would come out at 0.25.
    EXPECT_DOUBLE_EQ(flower->group->parent()->alpha, 1);

    rabbit->detach("flower");
    EXPECT_FALSE(flower->alive());
    EXPECT_EQ(rabbit->getAttachment("flower"), nullptr);
    // Detaching destroys the flower but leaves the shadow, which goes only when the rabbit itself
    // is destroyed.
    EXPECT_EQ(rabbit->attachmentsCount, 1);
    rabbit->destroy();
    EXPECT_FALSE(shadow->alive());
}

TEST_F(SpriteTest, AttachmentWithoutDefinitionIsASoftErrorAndOneWithoutPoseStaysHidden) {
    auto fox = Sprite::create({.spriteSet = "fox", .animation = "idle"});
    try {
        fox->attach("crown");
        FAIL() << "no soft error";
    } catch (const tessomar::SoftError& e) {
        EXPECT_STREQ(e.what(), "No definition for attachment crown");
    }
    auto flower = fox->attach("flower");
    // The flower is defined, so attaching works, but no animation of the fox gives it a position
    // and it stays out of sight.
    EXPECT_FALSE(flower->isVisible);
    EXPECT_THROW(fox->attach("broken"), std::runtime_error);  // its set exists nowhere
}

// --- masks ---------------------------------------------------------------------------

bool near(platform::Pixels::Colour c, int r, int g, int b, int tolerance = 40) {
    return std::abs(c.r - r) <= tolerance && std::abs(c.g - g) <= tolerance &&
           std::abs(c.b - b) <= tolerance;
}

TEST_F(SpriteTest, FixedMaskStaysOnTheScreenWhileTheSpriteMovesUnderIt) {
    // 80 x 80 mask pixels, at a quarter: 20 x 20 units, white on the left half.
    platform::Pixels mask;
    mask.width = mask.height = 80;
    mask.rgba.assign(80 * 80 * 4, 255);
    // Blackens columns 40 to 79 but leaves alpha at 255, so it is the mask's colour, not its
    // transparency, that hides the right half.
    for (int y = 0; y < 80; ++y)
        for (int x = 40; x < 80; ++x)
            for (int c = 0; c < 3; ++c)
                mask.rgba[static_cast<std::size_t>((y * 80 + x) * 4 + c)] = 0;
    const auto maskFile = (dir / "mask_half.png").string();
    std::string error;
    ASSERT_TRUE(platform::savePixels(mask, maskFile, error)) << error;

    auto& stage = rt.platform().stage();
    stage.viewport = platform::Viewport::letterbox(640, 400);
    // Half grey, about 128 in each channel, so a hidden part of the block shows as grey and cannot
    // be taken for a black mask.
    stage.backgroundRed = stage.backgroundGreen = stage.backgroundBlue = 0.5f;
    auto block = Sprite::create(
        {.spriteSet = "block",
         .animation = "idle",
         .display = {.group = &stage, .position = {100, 100}},
         .mask = Sprite::Mask{.image = maskFile, .position = {10, 0}, .fixed = true}});
    // The block now covers x from 95 to 135 and y from 80 to 120, while the mask still covers 100
    // to 120 and 90 to 110. Both its white half, 100 to 110, and its black half lie on the block.
    block->setPosition({115, 100});
    // The mask keeps its place on the screen, (110, 100): 10 + 100 - 115 in the image's frame.
    EXPECT_DOUBLE_EQ(block->image().maskX, -5);
    EXPECT_DOUBLE_EQ(block->image().maskXScale, 0.25);

    auto px = rt.platform().backend().capture(stage, error);
    ASSERT_TRUE(px) << error;
    // Set the variable to a file path to keep the picture for looking at; the test's result does
    // not depend on it.
    if (const char* keep = std::getenv("POUNCEBERRY_KEEP_SCREENSHOT"))
        platform::savePixels(*px, keep, error);
    // Takes stage units and converts them to pixels of the capture, so the points below can be
    // compared with the positions above.
    const auto at = [&](double x, double y) {
        const auto p = stage.viewport.toPixels({x, y});
        return px->at(static_cast<int>(p.x), static_cast<int>(p.y));
    };
    EXPECT_TRUE(near(at(105, 100), 255, 0, 0));      // under the white half
    EXPECT_TRUE(near(at(115, 100), 128, 128, 128));  // under the black half
    EXPECT_TRUE(near(at(125, 100), 128, 128, 128));  // the block beyond the mask image
    // On the block but left of the mask, and the next point is on the block but below it: outside
    // the mask image nothing shows.
    EXPECT_TRUE(near(at(97, 100), 128, 128, 128));
    EXPECT_TRUE(near(at(105, 115), 128, 128, 128));

    block->removeMask();
    EXPECT_FALSE(block->fixedMask);
    px = rt.platform().backend().capture(stage, error);
    ASSERT_TRUE(px) << error;
    // The same point was grey while the mask was on, so the red shows that the whole block is
    // drawn again.
    EXPECT_TRUE(near(at(125, 100), 255, 0, 0));

    EXPECT_THROW(block->setMask({.image = (dir / "mask_none.png").string()}), std::runtime_error);
}

}  // namespace
