// The effects fixture drawn off-screen: a click on a button fires its effect,
// and every effect draws. The pictures are kept in the folder named by
// POUNCEBERRY_EFFECTS_SHOTS, to be looked at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "config/Particles.h"
#include "fixtures/EffectsFixture.h"
#include "fixtures/Fixtures.h"
#include "scenes/Loading.h"
#include "support/TestRuntime.h"
#include "tessomar/Sound.h"
#include "tessomar/Sprite.h"

namespace {

struct EffectsScreenshot : ::testing::Test {
    pbtest::TestRuntime rt{{.imageScale = 3}};
    std::shared_ptr<pb::EffectsFixture> fixture;

    void SetUp() override {
        rt.app().groups.create(rt.platform().stage());
        pb::setupSounds();  // as the game does before it shows a fixture
        rt.platform().particles().startAutoUpdate();
        fixture = std::dynamic_pointer_cast<pb::EffectsFixture>(
            pb::showFixture("effects", rt.app().groups[pb::Layer::Debug]));
        ASSERT_TRUE(fixture);
        rt.frames(2);
    }
    void TearDown() override {
        if (fixture && fixture->alive()) fixture->destroy();
        tessomar::Sound::tearDown();
        tessomar::Sprite::tearDown();
    }

    // The picture, kept when asked for; the number of distinct coarse colours in it.
    int shoot(const std::string& name) {
        std::string error;
        auto px = rt.screenshot(name, error);
        EXPECT_TRUE(px) << error;
        if (!px) return 0;
        if (const char* keep = std::getenv("POUNCEBERRY_EFFECTS_SHOTS"))
            std::filesystem::copy_file(rt.dataDir() / name, std::filesystem::path(keep) / name,
                                       std::filesystem::copy_options::overwrite_existing);
        std::set<int> colours;
        for (int y = 0; y < px->height; y += 5)
            for (int x = 0; x < px->width; x += 5) {
                const auto c = px->at(x, y);
                colours.insert((c.r / 32) * 64 + (c.g / 32) * 8 + c.b / 32);
            }
        return static_cast<int>(colours.size());
    }
    int redPixels(const std::string& name) {
        std::string error;
        auto px = platform::loadPixels((rt.dataDir() / name).string(), error);
        int n = 0;
        for (int y = 0; px && y < px->height; y += 2)
            for (int x = 0; x < px->width; x += 2) {
                const auto c = px->at(x, y);
                n += c.r > 150 && c.g < 60 && c.b < 60;
            }
        return n;
    }
    void click(const tessomar::vec2& at) {
        auto& input = rt.platform().input();
        const auto id = input.touchBegan({at.x, at.y});
        rt.frames(1);
        input.touchEnded(id, {at.x, at.y});
        rt.frames(1);
    }
};

TEST_F(EffectsScreenshot, AClickOnAButtonFiresItsEffect) {
    // "hammer" is the second button of the first row, along the bottom.
    rt.takeLines();
    click({1 + 24.5 + 12, 183});
    bool fired = false;
    for (const auto& line : rt.takeLines())
        fired |= line.find("[Effects] hammer") != std::string::npos;
    EXPECT_TRUE(fired);
}

TEST_F(EffectsScreenshot, EveryEffectDraws) {
    const int calm = shoot("effects_0_calm.png");
    const int calmRed = redPixels("effects_0_calm.png");
    // Hits, misses and marks together.
    for (const char* name :
         {"impact", "hammer", "gatling", "tortoise", "overheat", "missTap", "missSlice", "missPush",
          "mistake", "hidden", "nope", "slice", "flower", "badge", "penalty"})
        EXPECT_TRUE(fixture->fire(name)) << name;
    rt.frames(8);
    EXPECT_GT(shoot("effects_1_hits.png"), calm);
    EXPECT_GT(redPixels("effects_1_hits.png"), calmRed + 200) << "blood";
    rt.frames(90);

    // The cut, the tear and the lasting ones.
    for (const char* name : {"cut", "frog", "chainsaw", "tears", "farts", "glitch", "rope"})
        EXPECT_TRUE(fixture->fire(name)) << name;
    rt.frames(12);
    shoot("effects_2_cut.png");
    rt.frames(60);
    shoot("effects_3_lasting.png");
    for (const char* name : {"machine", "blast"}) EXPECT_TRUE(fixture->fire(name)) << name;
    // Just after a tick the red wash is at its strongest.
    rt.frames(24);
    shoot("effects_4_machine.png");
    EXPECT_GT(redPixels("effects_4_machine.png"), redPixels("effects_3_lasting.png"));
    EXPECT_FALSE(fixture->fire("nothing"));
}

}  // namespace
