// The letterbox strips follow the window: a resize that opens bars beside or
// above the content lays strips that cover the whole bar, above the scene.
#include <gtest/gtest.h>

#include "hud/LetterboxBorders.h"
#include "src/scenes/MenuRun.h"

namespace {

TEST(LetterboxBorders, AResizedWindowGetsStripsAcrossItsWholeBars) {
    pbtest::MenuRun run;
    ASSERT_TRUE(run.runTo(pb::SceneId::Title));
    auto& borders = run.app().groups[pb::Layer::Borders];
    EXPECT_EQ(borders.numChildren(), 0u) << "a screen of the content's shape has no bars";
    auto& viewport = run.rt->platform().stage().viewport;
    struct Case {
        int width, height;
        std::size_t strips;
    };
    for (const auto& c : {Case{1800, 600, 2}, Case{960, 1000, 2}, Case{960, 600, 0}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        viewport = platform::Viewport::letterbox(c.width, c.height);
        run.frames(1);
        ASSERT_EQ(borders.numChildren(), c.strips);
        const double barX = -viewport.screenOriginX(), barY = -viewport.screenOriginY();
        for (const auto& strip : run.app().borders->strips()) {
            const auto box = strip->getDisplayObject().contentBounds();
            if (barX > 0) {
                EXPECT_TRUE(box.xMin <= -barX || box.xMax >= 320 + barX);
            }
            if (barY > 0) {
                EXPECT_TRUE(box.yMin <= -barY || box.yMax >= 200 + barY);
            }
        }
    }
}

}  // namespace
