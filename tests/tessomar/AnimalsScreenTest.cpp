// A fixture screen drawn from the generated sheets: a spring stage with its
// animals playing "idle", some wearing their attachments, one cut by a mask.
// The screenshot is kept in the build folder (screenshots/animals_fixture.png)
// for people to look at; the checks are loose pixel tests.
#include <gtest/gtest.h>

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

// The sum over three channels, from 0 for equal colours to 765 between black and white; alpha is
// left out.
int difference(platform::Pixels::Colour a, platform::Pixels::Colour b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// `at` is in stage units and serves twice: the sprite is placed there, and the pixel check later
// looks at a box around the same point.
struct Placed {
    const char* set;
    vec2 at;
    std::vector<const char*> attachments;
};

// Works by comparing two captures of one stage, before and after the animals are added, so the
// checks need no reference picture.
TEST(AnimalsScreen, GeneratedAnimalsStandOnTheirStage) {
    const fs::path sprites = buildDir() / "runtimedata/graphics/sprites";
    ASSERT_TRUE(fs::exists(sprites / "animals.json")) << sprites << " (the assets target draws it)";
    pbtest::TestRuntime rt({.withApp = false, .imageScale = 3});
    pbtest::useGeneratedSprites();
    auto& stage = rt.platform().stage();
    Sprite::loadSheet("stageEarlySpring");
    std::vector<std::shared_ptr<Sprite>> keep;
    for (const auto& [animation, at] : std::vector<std::pair<const char*, vec2>>{
             {"background", {160, 100}}, {"background_bush", {60, 185}}})
        keep.push_back(Sprite::create({.spriteSet = "stage",
                                       .animation = animation,
                                       .display = {.group = &stage, .position = at}}));

    std::string error;
    // The baseline has to be taken now, while only the background is on the stage; an animal
    // created earlier would be in both pictures and count as unchanged.
    rt.platform().step(0);
    const auto empty = rt.platform().backend().capture(stage, error);
    ASSERT_TRUE(empty) << error;

    const std::vector<Placed> animals{
        {"fox", {40, 70}, {"flower"}},          {"rabbit", {100, 66}, {"flower"}},
        {"wolf", {160, 68}, {"fake_eyes"}},     {"raccoon", {220, 70}, {"arrow"}},
        {"tortoise", {280, 76}, {"flower"}},    {"frog", {40, 150}, {}},
        {"porcupine", {100, 148}, {"fox_hat"}}, {"skunk", {160, 146}, {"flower"}},
        {"bird", {220, 146}, {"flower"}},       {"bat", {280, 40}, {}},
    };
    for (const auto& a : animals) {
        auto s = Sprite::create({.spriteSet = a.set,
                                 .animation = "idle",
                                 .display = {.group = &stage, .position = a.at}});
        for (const char* name : a.attachments) ASSERT_TRUE(s->attach(name)) << a.set << name;
        keep.push_back(s);
    }
    // A fox cut in two by the cut mask: only its top half shows.
    auto cut = Sprite::create(
        {.spriteSet = "fox",
         .animation = "idle",
         .display = {.group = &stage, .position = {285, 150}},
         .mask = Sprite::Mask{
             .image = (buildDir() / "runtimedata/graphics/sfx/mask_cut.png").string()}});
    keep.push_back(cut);
    // Twenty frames at 60 a second, with the time in milliseconds rising from about 16.7 to 333.3,
    // so the animals are caught while their animation plays.
    for (int i = 1; i <= 20; ++i) rt.platform().step(i * 1000.0 / 60);

    const auto px = rt.platform().backend().capture(stage, error);
    ASSERT_TRUE(px) << error;
    ASSERT_TRUE(pbtest::keepScreenshot(*px, "animals_fixture.png", error)) << error;

    // Stage units go through the viewport to find the pixel, because the capture's resolution need
    // not match the stage's.
    const auto at = [&](const platform::Pixels& p, vec2 c) {
        const auto q = stage.viewport.toPixels({c.x, c.y});
        return p.at(static_cast<int>(q.x), static_cast<int>(q.y));
    };
    // The share of a box's pixels that the sprites changed.
    const auto changed = [&](vec2 from, vec2 to) {
        // Samples one point per stage unit. A box of 20 by 20 gives 400 samples, so a share above
        // 0.3 means more than 120 of them differ by over 60; smaller colour shifts are not
        // counted.
        int n = 0, all = 0;
        for (double y = from.y; y < to.y; y += 1)
            for (double x = from.x; x < to.x; x += 1, ++all)
                n += difference(at(*px, {x, y}), at(*empty, {x, y})) > 60;
        return static_cast<double>(n) / all;
    };
    for (const auto& a : animals)
        EXPECT_GT(changed(a.at - vec2{10, 10}, a.at + vec2{10, 10}), 0.3)
            << a.set << " is not drawn";
    // The cut fox is centred at y = 150. The boxes stop at 149 and start again at 151, which
    // leaves the seam itself unmeasured. The lower box is wider, 50 by 29 units, and not one of
    // its 1450 samples may have changed.
    EXPECT_GT(changed({275, 130}, {295, 149}), 0.3) << "top half of the cut fox";
    EXPECT_EQ(changed({260, 151}, {310, 180}), 0) << "bottom half of the cut fox";
    // The sprite settings are static and would outlive this test, so they are put back to their
    // defaults for the next one.
    Sprite::tearDown();
    Sprite::setup({});
}

}  // namespace
