// A sprite whose frame lies texel for texel on whole pixels is drawn with
// nearest filtering and over its shown texels only; the picture must be the
// one linear filtering of the whole frame gives.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/Backend.h"
#include "platform/ImageSheet.h"
#include "platform/PixelCost.h"
#include "platform/Platform.h"
#include "platform/SpriteObject.h"
#include "support/TestRuntime.h"

namespace {

// Frames of noise with clear margins and half-clear texels, at `density`
// texels per content unit, so that any texel read in the wrong place shows.
struct NoiseSheet {
    // A frame's side is even, so a sprite centred on a whole unit has its edges on whole units
    // too: centred at x 40 it spans 28 to 52.
    static constexpr int kFrames = 4;
    static constexpr int kSide = 24, kMargin = 5;  // content units
    std::shared_ptr<const platform::ImageSheet> sheet;
};

// The same density gives the same noise on each run, because the generator starts from a fixed
// seed. A sheet that cannot be made throws, which fails the calling test.
NoiseSheet noiseSheet(int density) {
    // From here on sizes are in texels: at density 2 a frame has side 48 and margin 10, and the
    // bitmap is 192 x 48.
    const int side = NoiseSheet::kSide * density, margin = NoiseSheet::kMargin * density;
    const int w = side * NoiseSheet::kFrames, h = side;
    std::mt19937 random(7);
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w * h * 4));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            auto* p = &rgba[static_cast<std::size_t>((y * w + x) * 4)];
            // The column is taken within its own frame, so the margins repeat in each frame rather
            // than run round the whole strip.
            const int fx = x % side;
            // The margins are uneven: whole on the left and bottom, half on the right and top. At
            // density 2 columns 10 to 42 and rows 5 to 37 are shown, 33 x 33 texels. A cut-out
            // mirrored the wrong way would therefore land on other texels.
            const bool margins =
                fx < margin || fx >= side - margin / 2 || y < margin / 2 || y >= side - margin;
            // Clear texels get random colours as well; their alpha alone is 0.
            for (int k = 0; k < 3; ++k) p[k] = static_cast<std::uint8_t>(random());
            // About one shown texel in four gets a random alpha, the rest are opaque.
            p[3] = margins ? 0 : (random() % 4 == 0 ? static_cast<std::uint8_t>(random()) : 255);
        }
    // The sheet is described in content units, 96 x 24 at either density. A bitmap twice as wide
    // is what makes the density 2.
    platform::SheetInfo info;
    info.contentWidth = NoiseSheet::kSide * NoiseSheet::kFrames;
    info.contentHeight = NoiseSheet::kSide;
    for (int i = 0; i < NoiseSheet::kFrames; ++i)
        info.frames.push_back({i * NoiseSheet::kSide, 0, NoiseSheet::kSide, NoiseSheet::kSide});
    std::string error;
    NoiseSheet out;
    out.sheet = platform::ImageSheet::fromBitmap(
        platform::Bitmap::fromPixels(w, h, std::move(rgba)), info, error);
    if (!out.sheet) throw std::runtime_error(error);
    return out;
}

struct Placement {
    const char* what;
    double x, y, xScale = 1, yScale = 1, rotation = 0;
    bool texelForTexel;  // drawn over its shown texels only
};

// At scale `pixelsPerUnit` with sheets of that density, unscaled sprites
// show their texels one to one.
std::shared_ptr<platform::SpriteObject> place(platform::Stage& stage, const NoiseSheet& noise,
                                              const Placement& p, int frame) {
    // The sequence lists the sheet's frames in order, so the number given to setFrame is also the
    // sheet's frame number. The sprite is not played and stays on that frame.
    auto sprite = platform::SpriteObject::create(
        noise.sheet, std::make_shared<const platform::SpriteSequences>(platform::SpriteSequences{
                         {.name = "all", .frames = {1, 2, 3, 4}, .timeMs = 400}}));
    sprite->setFrame(frame);
    sprite->x = p.x;
    sprite->y = p.y;
    sprite->xScale = p.xScale;
    sprite->yScale = p.yScale;
    sprite->rotation = p.rotation;
    stage.insert(sprite);
    return sprite;
}

// Both tests walk this table. The last four entries each miss the texel-for-texel case in their
// own way: a quarter unit is a quarter or half pixel at scales 1 and 2, a texel enlarged 1.5 times
// fits no pixel, and a turn counts even when it is a full 360 degrees.
const std::vector<Placement>& placements() {
    static const std::vector<Placement> all = {
        {"on whole pixels", 40, 30, 1, 1, 0, true},
        {"mirrored", 100, 30, -1, 1, 0, true},
        {"upside down", 160, 30, 1, -1, 0, true},
        {"half off the screen", -4, 190, 1, 1, 0, true},
        {"a quarter unit off the pixels", 40.25, 90, 1, 1, 0, false},
        {"scaled", 100, 90, 1.5, 1.5, 0, false},
        {"turned", 160, 90, 1, 1, 30, false},
        {"turned upright again", 220, 90, 1, 1, 360, false},
    };
    return all;
}

// Gives the backend's own choice of filtering, or with `linear` the reference picture, for a
// window frame or a capture. Throws on failure, since it has no empty result to return.
platform::Pixels frameOf(platform::Backend& backend, const platform::Stage& stage, bool window,
                         bool linear) {
    std::string error;
    auto pixels = linear ? backend.linearFrame(stage, window, error)
                         : (window ? backend.windowFrame(stage, false, error)
                                   : backend.capture(stage, error));
    if (!pixels) throw std::runtime_error(error);
    return std::move(*pixels);
}

// Counts differing channel bytes. Pictures of unequal size give the sum of both sizes, which
// cannot be 0, so they never pass as equal.
std::size_t differences(const platform::Pixels& a, const platform::Pixels& b) {
    if (a.rgba.size() != b.rgba.size()) return a.rgba.size() + b.rgba.size();
    std::size_t n = 0;
    for (std::size_t i = 0; i < a.rgba.size(); ++i) n += a.rgba[i] != b.rgba[i];
    return n;
}

TEST(SpriteFilter, TexelForTexelOnWholePixelsLooksAsLinearFilteringOfTheWholeFrame) {
    pbtest::TestRuntime rt({.withApp = false});
    auto& stage = rt.platform().stage();
    stage.backgroundRed = 0.3f;
    stage.backgroundGreen = 0.5f;
    for (const int scale : {1, 2}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        // The output has the content's proportions, so there are no bars, and its scale equals the
        // sheet's density, as texel-for-texel drawing needs.
        stage.viewport = platform::Viewport::letterbox(320 * scale, 200 * scale);
        const auto noise = noiseSheet(scale);
        std::vector<std::shared_ptr<platform::SpriteObject>> sprites;
        // Overlapping, of every placement, tinted and half transparent too,
        // so nearest and linear draws of one sheet alternate.
        int i = 0;
        for (int round = 0; round < 3; ++round)
            for (const auto& p : placements()) {
                auto s = place(stage, noise, p, 1 + i % NoiseSheet::kFrames);
                // Whole-unit shifts keep a sprite on whole pixels if it was there before, and
                // being smaller than a frame they make the rounds overlap.
                s->x += round * 7;
                s->y += round * 5;
                if (round == 1) s->fill.colour = {1, 0.6f, 0.3f, 1};
                if (round == 2) s->alpha = 0.5;
                sprites.push_back(s);
                ++i;
            }
        for (const bool window : {false, true}) {
            SCOPED_TRACE(window ? "window frame" : "capture");
            const auto chosen = frameOf(rt.platform().backend(), stage, window, false);
            const auto linear = frameOf(rt.platform().backend(), stage, window, true);
            EXPECT_EQ(differences(chosen, linear), 0u) << "channel values that differ";
        }
        // The stage outlives this pass; sprites left on it would be drawn again at the next scale
        // with a sheet of the wrong density.
        for (auto& s : sprites) s->removeSelf();
    }
}

// What is drawn texel for texel leaves its clear margins out; what is not
// draws its whole quad.
TEST(SpriteFilter, OnlyFramesOnWholePixelsLeaveTheirClearTexelsOut) {
    pbtest::TestRuntime rt({.withApp = false});
    auto& backend = rt.platform().backend();
    auto& stage = rt.platform().stage();
    stage.viewport = platform::Viewport::letterbox(640, 400);
    const auto noise = noiseSheet(2);
    constexpr double kSide = NoiseSheet::kSide * 2, kMargin = NoiseSheet::kMargin * 2;
    // 48 - 10 - 5 = 33 texels a side, so 1089 pixels are shown, against 2304 for the whole quad.
    const double shown = (kSide - kMargin - kMargin / 2) * (kSide - kMargin - kMargin / 2);
    for (const auto& p : placements()) {
        SCOPED_TRACE(p.what);
        auto sprite = place(stage, noise, p, 2);
        std::string error;
        ASSERT_TRUE(backend.windowFrame(stage, false, error)) << error;
        // The cost is that of the frame just drawn, and this sprite is alone on the stage, so the
        // count is its own.
        const double drawn = backend.drawCost()->pixels[platform::DrawCost::Sprite];
        if (p.texelForTexel) {
            // An upper bound rather than an exact count, because the sprite half off the screen
            // draws fewer; the lower one catches a sprite not drawn at all.
            EXPECT_GT(drawn, 0);
            EXPECT_LE(drawn, shown) << "the shown texels, no more";
        } else {
            // The bound is 1633.5 pixels: above the 1089 shown, below the 2304 of an unscaled
            // quad.
            EXPECT_GT(drawn, shown * 1.5) << "the whole quad, margins and all";
        }
        sprite->removeSelf();
    }
}

}  // namespace
