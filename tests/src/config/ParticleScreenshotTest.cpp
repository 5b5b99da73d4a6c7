// A few emitters of the shipped types drawn off-screen from the generated
// sheets: blood and gore, falling leaves, flower petals and stars. The
// picture is kept when POUNCEBERRY_KEEP_SCREENSHOT names a file.
#include <gtest/gtest.h>

#include <cstdlib>

#include <nlohmann/json.hpp>

#include "config/Particles.h"
#include "platform/Particles.h"
#include "platform/Renderer.h"
#include "support/GeneratedSheets.h"
#include "support/TestRuntime.h"

namespace {

using tessomar::ParticleEmitter;

// No pixel can land in two of these counts. Red needs g below 70 while green and yellow need it
// above 110, blue needs b above 170 while the others cap it at 110 or less, and green and yellow
// split on r.
struct Counts {
    int red = 0, green = 0, yellow = 0, blue = 0;
};

// Pixels of a colour family inside a box of content units.
Counts countColours(const platform::Pixels& px, const platform::Viewport& vp, double x0, double y0,
                    double x1, double y1) {
    // The counts are in pixels, not content units, so the minimums the test asks for hold for the
    // window size it runs at and have to be retuned if that changes.
    Counts c;
    const auto a = vp.toPixels({x0, y0}), b = vp.toPixels({x1, y1});
    // The far edges are left out, so a box that ends at 320 x 200 stops at the last pixel of the
    // picture instead of reading one past it.
    for (int y = static_cast<int>(a.y); y < static_cast<int>(b.y); ++y)
        for (int x = static_cast<int>(a.x); x < static_cast<int>(b.x); ++x) {
            const auto p = px.at(x, y);
            if (p.r > 150 && p.g < 70 && p.b < 70) ++c.red;
            if (p.g > 110 && p.r < 120 && p.b < 90) ++c.green;
            if (p.r > 200 && p.g > 170 && p.b < 110) ++c.yellow;
            if (p.b > 170 && p.r < 120) ++c.blue;
        }
    return c;
}

TEST(ParticleScreenshot, BloodLeavesAndStarsFromTheGeneratedSheets) {
    pbtest::TestRuntime rt({.imageScale = 3});  // the "@2x" images, as a 960 x 600 window shows
    auto& platform = rt.platform();
    auto& groups = rt.app().groups;
    groups.create(platform.stage());
    // This pale background, about 237, 230, 204 in bytes, falls in none of the four colour
    // families: its red is too high for green and blue, its blue too high for red and yellow. What
    // is counted was therefore drawn on top of it.
    platform.stage().backgroundRed = 0.93f;
    platform.stage().backgroundGreen = 0.9f;
    platform.stage().backgroundBlue = 0.8f;
    pbtest::loadGeneratedSheet("misc");
    // The sheet has to be loaded before this call, because setup looks up the sprite sets the
    // types name and throws when one is undefined.
    ParticleEmitter::setup({.particles = pb::loadParticles(pbtest::sourceDir() /
                                                           "runtimedata/config/particles.json")});
    platform.particles().startAutoUpdate();

    // The stage's emitters run a while, so the leaves are spread over it.
    auto leaves = ParticleEmitter::create(
        {.position = {160, -5},
         .rotation = 180,
         .loop = true,
         .particles = {{"greenLeafScreen", {.rate = 6}}, {"yellowLeafScreen", {.rate = 3}}},
         .group = &groups[pb::Layer::Level]});
    auto tree = ParticleEmitter::create({.position = {285, 40},
                                         .rotation = -140,
                                         .loop = true,
                                         .particles = {{"orangeLeafTree", {.rate = 5}}},
                                         .group = &groups[pb::Layer::Level]});
    // These 480 frames are eight seconds at 60 frames a second. They run before the short effects
    // are created, which would otherwise have faded or drifted away by the time of the picture.
    rt.frames(8 * 60);

    // A kill on the left, a geyser in the middle, stars on the right.
    auto kill =
        ParticleEmitter::create({.position = {70, 120},
                                 .particles = {{"blood", {.rate = 120}}, {"organs", {.rate = 25}}},
                                 .group = &groups[pb::Layer::Blood],
                                 .autoDestroy = true,
                                 .oneShotEmission = true});
    auto splatter = ParticleEmitter::create({.position = {70, 150},
                                             .particles = {{"bloodSplatter", {.rate = 30}}},
                                             .group = &groups[pb::Layer::Splatter],
                                             .autoDestroy = true,
                                             .oneShotEmission = true});
    auto geyser = ParticleEmitter::create({.position = {150, 190},
                                           .rotation = 15,
                                           .particles = {{"bearBloodGeyser", {.rate = 150}}},
                                           .group = &groups[pb::Layer::Blood]});
    auto stars =
        ParticleEmitter::create({.position = {240, 120},
                                 .particles = {{"yellowStars", {.rate = 12, .ignoreFps = true}},
                                               {"pinkStars", {.rate = 12, .ignoreFps = true}},
                                               {"comboStars", {.rate = 12, .ignoreFps = true}}},
                                 .group = &groups[pb::Layer::Hud],
                                 .oneShotEmission = true});
    // Tapped flowers along the top, each bursting in its own colour.
    std::vector<std::shared_ptr<ParticleEmitter>> flowers;
    double x = 30;
    // The four bursts sit at x = 30, 75, 120 and 165, all inside the 10 to 180 box the petal check
    // scans.
    for (const char* petal : {"turquoisePetal", "orangePetal", "bluePetal", "velvetPetal"}) {
        flowers.push_back(
            ParticleEmitter::create({.position = {x, 40},
                                     .particles = {{petal, {.rate = 100, .duration = 0.1}}},
                                     .group = &groups[pb::Layer::Level],
                                     .autoDestroy = true}));
        x += 45;
    }
    // Fourteen frames are a little under a quarter of a second at 60 a second: enough for the 0.1
    // second petal bursts to finish, and well before bloodSplatter starts to fade after its delay
    // of 1000.
    rt.frames(14);

    // Drawing into a recorder first counts the particles handed to the renderer, so a failure here
    // is told apart from one of colour or image.
    platform::RecordingRenderer rec;
    platform::drawStage(platform.stage(), rec);
    EXPECT_GT(rec.particlesDrawn(), 300u);

    const auto file = rt.dataDir() / "particles.png";
    std::string error;
    ASSERT_TRUE(platform.saveScreenshot(file, error)) << error;
    if (const char* keep = std::getenv("POUNCEBERRY_KEEP_SCREENSHOT"))
        std::filesystem::copy_file(file, keep, std::filesystem::copy_options::overwrite_existing);
    const auto px = platform::loadPixels(file.string(), error);
    // This has to end the test, since the pixels are dereferenced in the checks below.
    ASSERT_TRUE(px) << error;
    const auto& vp = platform.stage().viewport;
    EXPECT_GT(countColours(*px, vp, 20, 60, 120, 180).red, 400);     // the kill
    EXPECT_GT(countColours(*px, vp, 120, 100, 200, 200).red, 200);   // the geyser
    EXPECT_GT(countColours(*px, vp, 200, 80, 280, 160).yellow, 40);  // the stars
    EXPECT_GT(countColours(*px, vp, 0, 0, 320, 200).green, 100);     // the leaves
    EXPECT_GT(countColours(*px, vp, 10, 15, 180, 70).blue, 100);     // the petals
    // The control for the red checks: no blood emitter is near this corner, the closest being the
    // geyser at x = 150, so red here would mean the colour test or the placement is off.
    EXPECT_EQ(countColours(*px, vp, 290, 160, 320, 200).red, 0);     // no blood far off
    tessomar::Sprite::tearDown();
}

}  // namespace
