// Window frames keep the draws that have not changed in a still layer; the
// picture must be the one every node drawn afresh gives, frame after frame,
// whatever changes under it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/Backend.h"
#include "platform/ImageSheet.h"
#include "platform/PixelCost.h"
#include "platform/Platform.h"
#include "platform/SpriteObject.h"
#include "platform/Text.h"
#include "support/Pictures.h"
#include "support/TestRuntime.h"

namespace {

using platform::Rgba;

// Two 16 x 16 frames side by side: opaque orange, and a green disc on clear.
std::shared_ptr<const platform::ImageSheet> twoFrameSheet() {
    const int size = 16;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(2 * size * size * 4));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < 2 * size; ++x) {
            auto* p = &rgba[static_cast<std::size_t>((y * 2 * size + x) * 4)];
            const int dx = x % size - 8, dy = y - 8;
            const bool first = x < size, inDisc = dx * dx + dy * dy < 40;
            p[0] = first ? 240 : 30;
            p[1] = first ? 140 : 200;
            p[2] = first ? 20 : 60;
            p[3] = first ? 255 : (inDisc ? 255 : 0);
        }
    platform::SheetInfo info;
    info.contentWidth = 2 * size;
    info.contentHeight = size;
    info.frames = {{0, 0, size, size}, {size, 0, size, size}};
    std::string error;
    auto sheet = platform::ImageSheet::fromBitmap(
        platform::Bitmap::fromPixels(2 * size, size, std::move(rgba)), info, error);
    if (!sheet) throw std::runtime_error(error);
    return sheet;
}

// A mask that is light in its left half only.
std::shared_ptr<const platform::MaskImage> halfMask() {
    const int w = 32, h = 32;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w * h * 4), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w / 2; ++x)
            for (int k = 0; k < 4; ++k) rgba[static_cast<std::size_t>((y * w + x) * 4 + k)] = 255;
    return platform::MaskImage::fromBitmap(*platform::Bitmap::fromPixels(w, h, std::move(rgba)));
}

struct Scene {
    std::shared_ptr<platform::SpriteObject> backdrop, disc, masked;
    std::shared_ptr<platform::RectShape> glass, framed, mover, glider;
    std::shared_ptr<platform::TextObject> text;
    std::shared_ptr<platform::Container> window;
};

// Scenery of every kind of node under one rectangle that moves every frame.
Scene buildScene(platform::Stage& stage) {
    stage.viewport = platform::Viewport::letterbox(800, 400);
    stage.backgroundRed = 0.2f;
    stage.backgroundGreen = 0.3f;
    stage.backgroundBlue = 0.4f;
    Scene s;
    const auto sheet = twoFrameSheet();
    s.backdrop = platform::SpriteObject::create(sheet, nullptr);
    s.backdrop->x = 160;
    s.backdrop->y = 100;
    s.backdrop->xScale = 320.0 / 16;
    s.backdrop->yScale = 200.0 / 16;
    stage.insert(s.backdrop);
    s.glass = platform::RectShape::create(120, 70);
    s.glass->x = 90;
    s.glass->y = 70;
    s.glass->fill.colour = {0.1f, 0.2f, 0.9f, 0.5f};
    stage.insert(s.glass);
    s.framed = platform::RectShape::create(80, 50, 12);
    s.framed->x = 230;
    s.framed->y = 60;
    s.framed->fill.gradient =
        platform::Gradient{{1, 1, 1, 1}, {0.9f, 0.1f, 0.1f, 0.8f}, platform::GradientDirection::Up};
    s.framed->strokeWidth = 3;
    s.framed->strokeColour = {0, 0, 0, 1};
    stage.insert(s.framed);
    s.disc = platform::SpriteObject::create(sheet, nullptr);
    s.disc->x = 60;
    s.disc->y = 150;
    s.disc->rotation = 20;
    s.disc->xScale = s.disc->yScale = 3.3;
    s.disc->fill.colour = {1, 0.9f, 0.9f, 1};
    s.disc->setFrame(2);
    stage.insert(s.disc);
    s.text = platform::TextObject::create("Pounceberry", "Pounceberry", 18);
    s.text->x = 170;
    s.text->y = 150;
    s.text->fill.colour = {1, 1, 0.6f, 1};
    stage.insert(s.text);
    s.window = platform::Container::create(60, 40);
    s.window->x = 250;
    s.window->y = 150;
    auto inside = platform::RectShape::create(90, 20);
    inside->fill.colour = {0, 0.8f, 0.3f, 1};
    inside->rotation = 15;
    s.window->insert(inside);
    stage.insert(s.window);
    s.masked = platform::SpriteObject::create(sheet, nullptr);
    s.masked->x = 130;
    s.masked->y = 40;
    s.masked->xScale = s.masked->yScale = 2;
    s.masked->mask = halfMask();
    stage.insert(s.masked);
    s.mover = platform::RectShape::create(30, 30);
    s.mover->fill.colour = {1, 1, 1, 0.7f};
    s.mover->y = 100;
    stage.insert(s.mover);
    // One more that changes, between the scenery: what it passes under is
    // drawn in its place, what lies away from it can be kept.
    s.glider = platform::RectShape::create(16, 16);
    s.glider->fill.colour = {0.9f, 0.1f, 0.6f, 0.8f};
    s.glider->y = 62;
    stage.insert(3, s.glider);
    return s;
}

struct Frames {
    platform::Platform& platform;
    Scene& scene;
    int frame = 0;

    // The next frame, with the still layer, and the same frame drawn whole.
    std::pair<platform::Pixels, platform::Pixels> next() {
        scene.mover->x = 20 + 7.3 * ++frame;
        scene.glider->x = 20 + std::fmod(3.7 * frame, 300);
        std::string error;
        auto kept = platform.backend().windowFrame(platform.stage(), true, error);
        EXPECT_TRUE(kept) << error;
        const auto* cost = platform.backend().drawCost();
        stillScreens = cost->pixels[platform::DrawCost::Still] / cost->screenPixels;
        lastUsedStill = stillScreens > 0;
        auto whole = platform.backend().windowFrame(platform.stage(), false, error);
        EXPECT_TRUE(whole) << error;
        if (!kept || !whole) return {};
        return {std::move(*kept), std::move(*whole)};
    }
    bool lastUsedStill = false;
    double stillScreens = 0;  // copied from still layers in the last frame
};

TEST(StillLayer, KeepsThePictureWhileTheSceneryStaysAndWhenItChanges) {
    pbtest::TestRuntime rt({.withApp = false});
    auto& stage = rt.platform().stage();
    Scene scene = buildScene(stage);
    Frames frames{rt.platform(), scene};

    // Every frame has the picture of a frame drawn whole; after a few the
    // scenery comes from the still layer.
    for (int i = 0; i < 40; ++i) {
        const auto [kept, whole] = frames.next();
        ASSERT_TRUE(pbtest::sameWindowFrame(kept, whole)) << "frame " << i;
    }
    ASSERT_TRUE(frames.lastUsedStill) << "the scenery has not changed for 40 frames";
    EXPECT_GT(frames.stillScreens, 1) << "the scenery above the glider has a layer of its own";

    // Whatever changes under the moving rectangle shows at once.
    const std::vector<std::pair<std::string, std::function<void()>>> changes = {
        {"a colour", [&] { scene.glass->fill.colour.g = 0.7f; }},
        {"a place", [&] { scene.framed->x += 0.25; }},
        {"a sprite's frame", [&] { scene.backdrop->setFrame(2); }},
        {"a text", [&] { scene.text->setText("Pounce"); }},
        {"a hidden node", [&] { scene.disc->isVisible = false; }},
        {"a node inserted below all",
         [&] {
             auto r = platform::RectShape::create(40, 40);
             r->fill.colour = {1, 0, 1, 1};
             r->x = 20;
             r->y = 20;
             stage.insert(0, r);
         }},
        {"a stroke", [&] { scene.framed->strokeWidth = 1; }},
        {"a mask's place", [&] { scene.masked->maskX = 5; }},
        {"a clipped child", [&] { scene.window->child(0)->rotation = 40; }},
        {"an alpha", [&] { scene.window->alpha = 0.5; }},
        {"the background", [&] { stage.backgroundRed = 0.9f; }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(frames.lastUsedStill);
        change();
        const auto [kept, whole] = frames.next();
        EXPECT_TRUE(pbtest::sameWindowFrame(kept, whole));
        // What stayed is kept again later.
        for (int i = 0; i < 200 && (i < 2 || !frames.lastUsedStill); ++i) {
            const auto [k, w] = frames.next();
            ASSERT_TRUE(pbtest::sameWindowFrame(k, w)) << "frame " << i << " after the change";
        }
        EXPECT_TRUE(frames.lastUsedStill);
    }
}

TEST(StillLayer, AFrameWithNothingChangedIsNotDrawnAgain) {
    pbtest::TestRuntime rt({.withApp = false});
    auto& p = rt.platform();
    Scene scene = buildScene(p.stage());
    std::string error;
    ASSERT_TRUE(p.backend().measureDrawing(false, error)) << error;
    p.step();
    EXPECT_GT(p.backend().drawCost()->calls, 0);
    p.step();
    EXPECT_EQ(p.backend().drawCost()->calls, 0) << "the window still shows the same picture";
    EXPECT_EQ(p.backend().drawCost()->total(), 0);
    scene.mover->x += 1;
    p.step();
    EXPECT_GT(p.backend().drawCost()->calls, 0) << "a moved node is drawn";
}

// Scenery above a sweep that crosses the whole screen (as the title's rays
// do), in layers with a small thing moving between them: where the small
// thing is not, the layers above are laid down as one.
TEST(StillLayer, LayersAboveASweepKeepThePictureApartAndJoined) {
    pbtest::TestRuntime rt({.withApp = false});
    auto& stage = rt.platform().stage();
    stage.viewport = platform::Viewport::letterbox(800, 400);
    const auto sheet = twoFrameSheet();
    auto backdrop = platform::SpriteObject::create(sheet, nullptr);
    backdrop->x = 160;
    backdrop->y = 100;
    backdrop->xScale = 320.0 / 16;
    backdrop->yScale = 200.0 / 16;
    stage.insert(backdrop);
    auto sweep = platform::RectShape::create(40, 220);
    sweep->fill.colour = {1, 1, 1, 0.4f};
    sweep->y = 100;
    stage.insert(sweep);
    const auto band = [&](double y, platform::Rgba colour) {
        auto disc = platform::SpriteObject::create(sheet, nullptr);
        disc->setFrame(2);
        disc->x = 160;
        disc->y = y;
        disc->xScale = 300.0 / 16;
        disc->yScale = 9;
        disc->fill.colour = colour;
        stage.insert(disc);
    };
    band(80, {1, 1, 1, 0.8f});
    auto between = platform::RectShape::create(20, 20);
    between->fill.colour = {0.2f, 0.9f, 0.2f, 0.9f};
    between->y = 120;
    stage.insert(between);
    band(120, {0.6f, 0.6f, 1, 0.7f});
    for (int frame = 0; frame < 150; ++frame) {
        sweep->x = std::fmod(20 + 5.3 * frame, 320);
        between->x = 100 + 2.1 * frame;
        std::string error;
        const auto kept = rt.platform().backend().windowFrame(stage, true, error);
        ASSERT_TRUE(kept) << error;
        const auto whole = rt.platform().backend().windowFrame(stage, false, error);
        ASSERT_TRUE(whole) << error;
        ASSERT_TRUE(pbtest::sameWindowFrame(*kept, *whole)) << "frame " << frame;
    }
}

// A mask's passes keep to where it is light; where that misses all the node
// draws, the window frame makes none, and the picture is the same.
TEST(StillLayer, AMaskCostsPassesOnlyWhereItIsLightOverWhatItHolds) {
    pbtest::TestRuntime rt({.withApp = false});
    auto& stage = rt.platform().stage();
    stage.viewport = platform::Viewport::letterbox(640, 400);  // 2 pixels a unit
    auto masked = platform::SpriteObject::create(twoFrameSheet(), nullptr);
    masked->x = 100;
    masked->y = 100;
    masked->xScale = masked->yScale = 2;  // 32 x 32 units
    // 32 x 32 texels over 32 x 32 of its own units (16 x 16 is the sprite),
    // light over the left half: at 4 pixels a texel, with the filter's texel.
    masked->mask = halfMask();
    stage.insert(masked);
    const double lightPixels = (16 + 2) * (32 + 2) * 16.0;
    for (const auto& [maskX, shows] : {std::pair{0.0, true}, std::pair{40.0, false},
                                       std::pair{-24.0, false}, std::pair{12.0, true}}) {
        SCOPED_TRACE(maskX);
        masked->maskX = maskX;
        std::string error;
        const auto kept = rt.platform().backend().windowFrame(stage, true, error);
        ASSERT_TRUE(kept) << error;
        const double keptPasses =
            rt.platform().backend().drawCost()->pixels[platform::DrawCost::MaskPass];
        const auto whole = rt.platform().backend().windowFrame(stage, false, error);
        ASSERT_TRUE(whole) << error;
        const double wholePasses =
            rt.platform().backend().drawCost()->pixels[platform::DrawCost::MaskPass];
        EXPECT_TRUE(pbtest::sameWindowFrame(*kept, *whole, 0));
        EXPECT_LE(wholePasses, 5 * lightPixels) << "five passes over the light part";
        if (shows)
            EXPECT_GT(keptPasses, 0);
        else
            EXPECT_EQ(keptPasses, 0) << "the light part lies beside the sprite";
    }
}

// The hidden window's picture is as large as the stage's, at every size it takes.
TEST(StillLayer, TheHiddenWindowDrawsItsWholeArea) {
    pbtest::TestRuntime rt({.withApp = false});
    auto& stage = rt.platform().stage();
    auto red = platform::RectShape::create(2000, 2000);
    red->fill.colour = {1, 0, 0, 1};
    stage.insert(red);
    for (const auto& [w, h] : {std::pair{800, 400}, std::pair{300, 500}}) {
        stage.viewport = platform::Viewport::letterbox(w, h);
        std::string error;
        const auto frame = rt.platform().backend().windowFrame(stage, false, error);
        ASSERT_TRUE(frame) << error;
        ASSERT_EQ(frame->width, w);
        ASSERT_EQ(frame->height, h);
        for (const auto& [x, y] :
             {std::pair{0, 0}, std::pair{w - 1, 0}, std::pair{0, h - 1}, std::pair{w - 1, h - 1}}) {
            const auto c = frame->at(x, y);
            EXPECT_TRUE(c.r == 255 && c.g == 0 && c.b == 0)
                << w << " x " << h << " at (" << x << ", " << y << "): " << c.r << " " << c.g << " "
                << c.b;
        }
    }
}

}  // namespace
