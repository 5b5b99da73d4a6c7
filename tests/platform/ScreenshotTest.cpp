// Draws a small scene off-screen with the SDL renderer and checks pixel colours
// at chosen points, loosely, so a renderer regression fails here.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/Backend.h"
#include "platform/PixelCost.h"
#include "platform/Platform.h"
#include "platform/Renderer.h"
#include "platform/SpriteObject.h"
#include "platform/Text.h"
#include "support/PlainSheet.h"
#include "support/TestRuntime.h"

namespace {

using platform::Point;
using platform::Rgba;

struct Fixture {
    std::shared_ptr<platform::RectShape> gradient, rounded, inBar;
    std::shared_ptr<platform::TextObject> text;
};

// 400 x 200 pixels at 1 pixel per unit... at 2 pixels per unit: the 320 x 200
// content is centred in an 800 x 400 output, so 40 units of bar on each side.
Fixture buildScene(platform::Stage& stage) {
    stage.viewport = platform::Viewport::letterbox(800, 400);
    stage.backgroundRed = stage.backgroundGreen = stage.backgroundBlue = 0.5f;
    Fixture f;
    f.gradient = platform::RectShape::create(100, 60);
    f.gradient->anchorX = f.gradient->anchorY = 0;
    f.gradient->x = 10;
    f.gradient->y = 10;
    f.gradient->fill.gradient =
        platform::Gradient{{1, 0, 0, 1}, {0, 0, 1, 1}, platform::GradientDirection::Down};
    stage.insert(f.gradient);

    f.rounded = platform::RectShape::create(80, 60, 15);
    f.rounded->anchorX = f.rounded->anchorY = 0;
    f.rounded->x = 150;
    f.rounded->y = 10;
    f.rounded->fill.colour = {1, 1, 1, 1};
    f.rounded->strokeWidth = 2;
    f.rounded->strokeColour = {0, 0.6f, 0, 1};
    stage.insert(f.rounded);

    f.text = platform::TextObject::create("Pounceberry", "Pounceberry", 20);
    f.text->anchorX = 0;
    f.text->anchorY = 0;
    f.text->x = 20;
    f.text->y = 120;
    f.text->fill.colour = {0, 0, 0, 1};
    stage.insert(f.text);

    // Left of the content area, in the letterbox bar.
    f.inBar = platform::RectShape::create(20, 20);
    f.inBar->x = -20;
    f.inBar->y = 100;
    f.inBar->fill.colour = {0, 1, 0, 1};
    stage.insert(f.inBar);
    return f;
}

bool near(platform::Pixels::Colour c, int r, int g, int b, int tolerance = 40) {
    return std::abs(c.r - r) <= tolerance && std::abs(c.g - g) <= tolerance &&
           std::abs(c.b - b) <= tolerance;
}

platform::Pixels::Colour pixelAt(const platform::Pixels& px, const platform::Viewport& vp,
                                 Point content) {
    const Point p = vp.toPixels(content);
    return px.at(static_cast<int>(p.x), static_cast<int>(p.y));
}

TEST(Screenshot, FixtureSceneHasItsColoursAtChosenPoints) {
    pbtest::TestRuntime rt({.withApp = false});
    auto& stage = rt.platform().stage();
    const auto scene = buildScene(stage);
    std::string error;
    auto px = rt.screenshot("fixture.png", error);
    ASSERT_TRUE(px) << error;
    ASSERT_EQ(px->width, 800);
    ASSERT_EQ(px->height, 400);
    const auto& vp = stage.viewport;

    // The gradient's two ends.
    EXPECT_TRUE(near(pixelAt(*px, vp, {60, 11}), 255, 0, 0));
    EXPECT_TRUE(near(pixelAt(*px, vp, {60, 69}), 0, 0, 255));
    // The rounded corner shows the background; the body and the stroke their colours.
    EXPECT_TRUE(near(pixelAt(*px, vp, {151, 11}), 128, 128, 128));
    EXPECT_TRUE(near(pixelAt(*px, vp, {190, 40}), 255, 255, 255));
    EXPECT_TRUE(near(pixelAt(*px, vp, {150, 40}), 0, 153, 0));
    // A plain corner is square.
    EXPECT_TRUE(near(pixelAt(*px, vp, {10.5, 10.5}), 255, 0, 0));
    // Content at negative coordinates shows in the bar, which is otherwise black.
    EXPECT_TRUE(near(pixelAt(*px, vp, {-20, 100}), 0, 255, 0));
    EXPECT_TRUE(near(pixelAt(*px, vp, {-20, 150}), 0, 0, 0));

    // The text's bounding box holds dark pixels; beyond it there are none.
    const auto box = scene.text->contentBounds();
    ASSERT_FALSE(box.empty);
    int dark = 0, darkOutside = 0;
    for (double y = box.yMin - 5; y < box.yMax + 5; y += 0.5)
        for (double x = box.xMin - 5; x < box.xMax + 5; x += 0.5) {
            const bool inside = box.contains({x, y});
            if (pixelAt(*px, vp, {x, y}).r < 60) (inside ? dark : darkOutside)++;
        }
    EXPECT_GT(dark, 50);
    EXPECT_EQ(darkOutside, 0);
}

// A backdrop drawn first spares the clearing under it; what it leaves
// uncovered, or lets through, still shows the bars and the background.
TEST(Screenshot, BackdropCoversWhatItHidesAndNoMore) {
    pbtest::TestRuntime rt({.withApp = false});
    auto& stage = rt.platform().stage();
    stage.viewport = platform::Viewport::letterbox(800, 400);  // 40-unit bars left and right
    stage.backgroundRed = stage.backgroundGreen = stage.backgroundBlue = 0.5f;
    auto sky = platform::RectShape::create(320, 200);
    sky->fill.colour = {0, 0, 1, 1};
    sky->x = 160;
    sky->y = 100;
    stage.insert(sky);
    const auto& vp = stage.viewport;
    std::string error;

    // The content area only: the bars stay black.
    auto px = rt.screenshot("backdrop-content.png", error);
    ASSERT_TRUE(px) << error;
    EXPECT_TRUE(near(pixelAt(*px, vp, {0.2, 0.2}), 0, 0, 255));
    EXPECT_TRUE(near(pixelAt(*px, vp, {319.8, 199.8}), 0, 0, 255));
    EXPECT_TRUE(near(pixelAt(*px, vp, {-20, 100}), 0, 0, 0));
    EXPECT_TRUE(near(pixelAt(*px, vp, {340, 100}), 0, 0, 0));

    // The whole output, bars included.
    sky->rectWidth = 400;
    px = rt.screenshot("backdrop-all.png", error);
    ASSERT_TRUE(px) << error;
    EXPECT_TRUE(near(pixelAt(*px, vp, {-39, 1}), 0, 0, 255));

    // Half of it, half transparent: the background is under both halves.
    sky->rectWidth = 160;
    sky->x = 80;
    sky->alpha = 0.5;
    px = rt.screenshot("backdrop-half.png", error);
    ASSERT_TRUE(px) << error;
    EXPECT_TRUE(near(pixelAt(*px, vp, {40, 100}), 64, 64, 191, 20));
    EXPECT_TRUE(near(pixelAt(*px, vp, {240, 100}), 128, 128, 128, 20));
    EXPECT_TRUE(near(pixelAt(*px, vp, {-20, 100}), 0, 0, 0));
}

TEST(Screenshot, JpegIsWrittenForTheBugReport) {
    pbtest::TestRuntime rt({.withApp = false});
    buildScene(rt.platform().stage());
    const auto file = rt.dataDir() / "screenshot.jpeg";
    std::string error;
    ASSERT_TRUE(rt.platform().saveScreenshot(file, error)) << error;
    auto px = platform::loadPixels(file.string(), error);
    ASSERT_TRUE(px) << error;
    EXPECT_TRUE(near(pixelAt(*px, rt.platform().stage().viewport, {60, 11}), 255, 0, 0));
}

TEST(Screenshot, UnwritablePathIsAnErrorNotACrash) {
    pbtest::TestRuntime rt({.withApp = false});
    std::string error;
    EXPECT_FALSE(rt.platform().saveScreenshot("/nonexistent-folder/x.png", error));
    EXPECT_NE(error.find("/nonexistent-folder/x.png"), std::string::npos);
}

// The pixel renderers leave out what an opaque image or rectangle drawn later
// hides, and what lies off the screen: the picture stays the same to the last
// bit, and only what is wholly hidden goes.
TEST(Screenshot, NodesHiddenUnderOpaqueOnesAreLeftOutAndThePictureIsTheSame) {
    pbtest::TestRuntime rt({.withApp = false});
    auto& stage = rt.platform().stage();
    stage.viewport = platform::Viewport::letterbox(800, 400);
    stage.backgroundRed = stage.backgroundGreen = stage.backgroundBlue = 0.5f;
    const auto rect = [&](double x, double y, double w, double h, Rgba colour) {
        auto r = platform::RectShape::create(w, h);
        r->x = x;
        r->y = y;
        r->fill.colour = colour;
        stage.insert(r);
        return r;
    };
    const auto backdrop = rect(160, 100, 400, 200, {0.2f, 0.3f, 0.9f, 1});
    const auto under = rect(100, 100, 40, 40, {1, 0, 0, 1});  // wholly under the cover
    const auto edge = rect(170, 100, 40, 40, {0, 1, 0, 1});   // half out from under it
    const auto away = rect(-200, 100, 20, 20, {1, 1, 0, 1});  // off the screen
    auto ring = platform::RectShape::create(30, 30);          // its stroke reaches out
    ring->x = 160;
    ring->y = 100;
    ring->fill.colour = {1, 1, 1, 1};
    ring->strokeWidth = 12;
    ring->strokeColour = {0, 0, 0, 1};
    stage.insert(ring);
    // The cover: an opaque white image over x 40..180, y 20..180.
    auto cover = platform::SpriteObject::create(pbtest::plainSheet(1), nullptr);
    cover->x = 110;
    cover->y = 100;
    cover->xScale = 140.0 / 8;
    cover->yScale = 160.0 / 8;
    cover->fill.colour = {0.9f, 0.8f, 0.7f, 1};  // a tint keeps it opaque
    stage.insert(cover);
    const auto glass = rect(110, 100, 30, 30, {0, 0, 0, 0.5f});  // over the cover: drawn
    const auto see = [&](bool skipHidden) {
        platform::RecordingRenderer recorder;
        if (skipHidden)
            platform::drawVisible(stage, recorder);
        else
            platform::drawStage(stage, recorder);
        std::vector<const platform::DisplayObject*> drawn;
        for (const auto& r : recorder.records()) drawn.push_back(r.node);
        return drawn;
    };
    using platform::DisplayObject;
    EXPECT_EQ(see(false).size(), 7u);
    EXPECT_EQ(see(true), (std::vector<const DisplayObject*>{backdrop.get(), edge.get(), ring.get(),
                                                            cover.get(), glass.get()}))
        << "the red square lies under the cover, the yellow one off the screen";

    std::string error;
    const auto lean = rt.platform().backend().capture(stage, error, true);
    ASSERT_TRUE(lean) << error;
    const auto full = rt.platform().backend().capture(stage, error, false);
    ASSERT_TRUE(full) << error;
    EXPECT_TRUE(lean->rgba == full->rgba);

    // An image over the whole screen: filtering lets what lies under it show
    // along the screen's edge, so that much of it is still drawn.
    cover->x = 160;
    cover->xScale = 400.0 / 8;
    cover->yScale = 200.0 / 8;
    platform::RecordingRenderer recorder;
    platform::drawVisible(stage, recorder);
    int edgeClips = 0;
    for (const auto& r : recorder.records())
        if (r.type == platform::RecordingRenderer::Record::Type::PushClip && r.node == under.get())
            ++edgeClips;
    EXPECT_EQ(edgeClips, 4) << "the red square, once per edge of the screen";
    const auto leanAll = rt.platform().backend().capture(stage, error, true);
    const auto fullAll = rt.platform().backend().capture(stage, error, false);
    ASSERT_TRUE(leanAll && fullAll) << error;
    EXPECT_TRUE(leanAll->rgba == fullAll->rgba);

    // A cover that lets some light through covers nothing.
    cover->alpha = 0.99;
    EXPECT_EQ(see(true).size(), 6u) << "only the square off the screen goes";
    (void)away;
}

}  // namespace
