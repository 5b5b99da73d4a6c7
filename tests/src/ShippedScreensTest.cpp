// Every stage and transition screen built from its layout and drawn
// off-screen, the same with and without the nodes it hides, and in the
// hidden window the same with and without its still layer. With POUNCEBERRY_KEEP_SCREENS=folder
// each screen is kept there as <id>.png to be looked at.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "config/Particles.h"
#include "game/Environment.h"
#include "game/RogueTracker.h"
#include "game/StageLayouts.h"
#include "platform/Backend.h"
#include "platform/PixelCost.h"
#include "scenes/Loading.h"
#include "support/Pictures.h"
#include "support/TestRuntime.h"
#include "tessomar/ParticleEmitter.h"
#include "tessomar/Sprite.h"

namespace {

TEST(ShippedScreens, EveryScreenDraws) {
    pbtest::TestRuntime rt({.imageScale = 2});
    rt.app().groups.create(rt.platform().stage());
    pb::setupSprites();
    pb::setupSounds();
    for (const char* sheet : {"animals", "menus", "misc", "boss2"})
        tessomar::Sprite::loadSheet(sheet);
    tessomar::ParticleEmitter::setup({.particles = rt.app().config.particles});
    auto tracker = pb::RogueTracker::create();
    const char* keep = std::getenv("POUNCEBERRY_KEEP_SCREENS");
    int screens = 0, stillFrames = 0;
    for (const auto& id : pb::StageLayouts::gameIds()) {
        SCOPED_TRACE(id);
        if (id == "stageSpeedrun") tessomar::Sprite::loadSheet("stageSpeedrunShiny");
        auto stage = pb::Environment::create({.id = id});
        for (int i = 0; i < 30; ++i) {
            rt.frames(1);
            stage->enterFrame({0, 1.0 / 60, false});
        }
        std::string error;
        auto px = rt.screenshot(id + ".png", error);
        ASSERT_TRUE(px) << error;
        // Leaving out what lies hidden changes no pixel of the screen.
        const auto everything =
            rt.platform().backend().capture(rt.platform().stage(), error, false);
        ASSERT_TRUE(everything) << error;
        std::size_t differ = 0;
        int most = 0, firstAt = -1;
        for (std::size_t i = 0; i < px->rgba.size(); ++i)
            if (const int d = std::abs(int{px->rgba[i]} - int{everything->rgba[i]}); d > 0) {
                ++differ;
                most = std::max(most, d);
                if (firstAt < 0) firstAt = static_cast<int>(i / 4);
            }
        EXPECT_EQ(differ, 0u) << "drawing every node changes " << differ
                              << " channel values, by up to " << most << ", first at pixel ("
                              << firstAt % px->width << ", " << firstAt / px->width << ")";
        // The window keeps what has not changed in its still layer, and its
        // frames are the frames drawn whole.
        // Frames 24-27 have the layers of the scenery between what moves,
        // 84-87 the flat copy of what has settled as well.
        for (int i = 0; i < 88; ++i) {
            rt.frames(1);
            stage->enterFrame({0, 1.0 / 60, false});
            const auto kept =
                rt.platform().backend().windowFrame(rt.platform().stage(), true, error);
            ASSERT_TRUE(kept) << error;
            if (i < 24 || (i >= 28 && i < 84)) continue;
            if (rt.platform().backend().drawCost()->pixels[platform::DrawCost::Still] > 0)
                ++stillFrames;
            const auto whole =
                rt.platform().backend().windowFrame(rt.platform().stage(), false, error);
            ASSERT_TRUE(whole) << error;
            EXPECT_TRUE(pbtest::sameWindowFrame(*kept, *whole))
                << "window frame " << i << " with the still layers";
        }
        ++screens;
        if (keep)
            std::filesystem::copy_file(rt.dataDir() / (id + ".png"),
                                       std::filesystem::path(keep) / (id + ".png"),
                                       std::filesystem::copy_options::overwrite_existing);
        stage->destroy();
        if (id == "stageSpeedrun") tessomar::Sprite::unloadSheet("stageSpeedrunShiny");
    }
    EXPECT_GT(stillFrames, screens * 2) << "most screens' scenery stands still";
}

}  // namespace
