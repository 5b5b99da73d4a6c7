// What the slice animals and the porcupine wear, drawn from the generated
// sheets: the raccoon's arrow turned to four directions, the rabbit's frames,
// the porcupine in each hat, winged, and the stuffed decoys. The screenshot is
// kept in the build folder (screenshots/costumes.png) for people to look at.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Backend.h"
#include "platform/Renderer.h"
#include "support/GeneratedSheets.h"
#include "support/Paths.h"
#include "support/Pictures.h"
#include "support/TestRuntime.h"
#include "tessomar/Context.h"
#include "tessomar/Sprite.h"

namespace {

namespace fs = std::filesystem;
using tessomar::Sprite;
using tessomar::vec2;

using pbtest::buildDir;

// One row of the costume table. Frames count from 1, and the defaults for `frame` and `brightness`
// mean that the sprite is left as it was created.
struct Worn {
    const char* set;
    const char* animation;
    vec2 at;
    std::vector<const char*> attachments;
    int frame = 1;
    double brightness = 1;
};

// The runtime is a member, so it exists before SetUp and is still there in TearDown, when the
// sprites are torn down.
class CostumesScreen : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path sprites = buildDir() / "runtimedata/graphics/sprites";
        // A fatal failure in SetUp skips the test body, so missing sheets are reported once, here,
        // instead of as a row of drawing errors.
        ASSERT_TRUE(fs::exists(sprites / "animals.json")) << sprites;
        pbtest::useGeneratedSprites();
    }
    void TearDown() override {
        Sprite::tearDown();
        // Brings the static sprite settings back to their defaults, so later tests do not inherit
        // the generated sheets.
        Sprite::setup({});
    }
    pbtest::TestRuntime rt{{.withApp = false, .imageScale = 3}};
};

TEST_F(CostumesScreen, ArrowsPointWhereTheSliceMustGoAndEveryHatIsWorn) {
    auto& stage = rt.platform().stage();
    Sprite::loadSheet("stageEarlySpring");
    // The order matters: the background is entry 0 and the four turned raccoons are entries 1 to
    // 4, which is how they are found again after the frames have run.
    std::vector<std::shared_ptr<Sprite>> keep;
    keep.push_back(Sprite::create({.spriteSet = "stage",
                                   .animation = "background",
                                   .display = {.group = &stage, .position = {160, 100}}}));

    // Top row: raccoons whose arrow points along 0, 90, 180 and 270 degrees
    // (0 along +x, 90 down the screen), turned to direction - 90.
    const double directions[] = {0, 90, 180, 270};
    std::vector<vec2> arrowCentres;
    for (int i = 0; i < 4; ++i) {
        // The centres lie 40 apart, at x = 30, 70, 110 and 150, and the table below carries on at
        // 190 in the same row.
        const vec2 at{30 + i * 40.0, 42};
        auto s = Sprite::create({.spriteSet = "raccoon",
                                 .animation = "idle",
                                 .display = {.group = &stage, .position = at}});
        auto arrow = s->attach("arrow");
        ASSERT_TRUE(arrow);
        // Unturned, the arrow points down the screen, which is direction 90. Pointing right
        // therefore takes a turn of -90, and pointing left one of 90.
        arrow->setRotation(directions[i] - 90);
        arrowCentres.push_back(arrow->getWorldCoordinates());
        keep.push_back(s);
    }
    const std::vector<Worn> worn{
        {"raccoon", "counter", {190, 42}, {"arrow"}},
        {"raccoon", "hit", {230, 42}, {"skull"}},
        {"rabbit", "hit", {270, 42}, {}, 2},
        {"rabbit", "dead", {305, 42}, {}},
        {"porcupine", "idle", {25, 95}, {"fox_hat"}},
        {"porcupine", "idle", {70, 95}, {"rabbit_hat"}},
        {"porcupine", "idle", {115, 95}, {"tortoise_hat", "tortoise_straps", "tortoise_shell"}},
        {"porcupine", "idle", {160, 95}, {"wolf_hat"}},
        {"porcupine", "idle", {205, 95}, {"raccoon_hat", "arrow"}},
        {"porcupine", "idle", {250, 95}, {"frog_hat"}},
        {"porcupine", "idle", {295, 95}, {"bird_hat", "bird_wings"}},
        {"porcupine", "idle", {25, 145}, {"wildboar_hat"}},
        {"porcupine", "idle", {70, 145}, {"armadillo_hat"}},
        {"porcupine", "idle", {115, 145}, {"snake_hat", "snake_tongue"}},
        {"porcupine", "hit", {160, 145}, {"snake_hat", "snake_tongue", "flower"}, 8},
        {"porcupine", "dead", {205, 145}, {"fox_hat"}, 3},
        {"tavrik", "dead", {245, 145}, {}},
        {"raccoon", "dead", {285, 145}, {}},
        // Stuffed decoys: darkened, frozen, with false eyes and props.
        {"fox", "idle", {40, 192}, {"fake_eyes"}, 1, 0.8},
        {"raccoon", "idle", {90, 192}, {"fake_eyes", "arrow"}, 1, 0.8},
        {"bird", "idle", {140, 192}, {"fake_eyes", "stick"}, 1, 0.8},
        {"wolf", "idle", {190, 192}, {"fake_eyes"}, 1, 0.8},
        {"rabbit", "idle", {240, 192}, {"fake_eyes"}, 1, 0.8},
        {"frog", "idle", {290, 192}, {"fake_eyes"}, 1, 0.8},
    };
    // These are anchored at the middle of their bottom edge, so `at` is where an animal stands and
    // sprites of different heights share a ground line.
    for (const auto& w : worn) {
        auto s = Sprite::create(
            {.spriteSet = w.set,
             .animation = w.animation,
             .display = {.group = &stage, .anchor = vec2{0.5, 1}, .position = w.at}});
        for (const char* name : w.attachments) ASSERT_TRUE(s->attach(name)) << w.set << name;
        if (w.frame > 1) s->setFrame(w.frame);
        // Stops the sprite on the frame just chosen; otherwise the platform steps before the
        // capture could move it on.
        s->pause();
        if (w.brightness < 1) {
            // The same factor on all three channels darkens without changing the hue: 0.8 gives
            // 204 of 255. Alpha stays full.
            const double c = 255 * w.brightness;
            s->setColor({c, c, c, 255});
        }
        keep.push_back(s);
    }
    for (int i = 1; i <= 3; ++i) rt.platform().step(i * 1000.0 / 60);
    // Measured again after the frames, since these raccoons are not paused and the positions must
    // match the picture about to be captured. The values noted at creation are overwritten.
    for (int i = 0; i < 4; ++i)
        arrowCentres[i] = keep[i + 1]->getAttachment("arrow")->getWorldCoordinates();

    std::string error;
    const auto px = rt.platform().backend().capture(stage, error);
    ASSERT_TRUE(px) << error;
    ASSERT_TRUE(pbtest::keepScreenshot(*px, "costumes.png", error)) << error;

    // The arrow's head is yellow and wide; its tail has only red feathers. So
    // the side of the arrow with more yellow is where it points.
    const auto yellowNear = [&](vec2 c) {
        // Looks at a square of 6 by 6 stage units in half-unit steps, 13 by 13 = 169 samples, and
        // counts those with strong red and green but little blue.
        int n = 0;
        for (double dy = -3; dy <= 3; dy += 0.5)
            for (double dx = -3; dx <= 3; dx += 0.5) {
                const auto q = stage.viewport.toPixels({c.x + dx, c.y + dy});
                const auto p = px->at(static_cast<int>(q.x), static_cast<int>(q.y));
                n += p.r > 200 && p.g > 160 && p.b < 120;
            }
        return n;
    };
    for (int i = 0; i < 4; ++i) {
        // Turns the direction into a unit vector. With y growing downwards, 90 degrees gives (0,
        // 1), so the first square lies 10 units below the centre and the second 10 above.
        const double r = directions[i] * M_PI / 180;
        const vec2 along{std::cos(r), std::sin(r)};
        const vec2 centre = arrowCentres[i];
        // The lead of more than 5 samples keeps a few stray yellowish pixels from deciding the
        // result.
        EXPECT_GT(yellowNear(centre + along * 10), yellowNear(centre - along * 10) + 5)
            << "the arrow turned for " << directions[i] << " degrees points elsewhere";
    }
}

}  // namespace
