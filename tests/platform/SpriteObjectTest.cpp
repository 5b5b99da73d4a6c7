// Sprites of the platform: sequence timing under a manual clock, pause and
// time scale, density variants, texture memory, and masks drawn off-screen.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Backend.h"
#include "platform/ImageSheet.h"
#include "platform/Platform.h"
#include "platform/Renderer.h"
#include "platform/SpriteObject.h"
#include "support/SpriteNotice.h"
#include "support/TestRuntime.h"

namespace {

namespace fs = std::filesystem;
using platform::FrameRect;
using platform::SpriteObject;

// A bitmap of `n` frames side by side, w x h pixels each, frame i in colours[i].
std::shared_ptr<platform::Bitmap> stripBitmap(
    int w, int h, const std::vector<std::array<std::uint8_t, 4>>& colours) {
    const int n = static_cast<int>(colours.size());
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w * n * h * 4));
    // Rows run across all frames, and x / w finds the frame a pixel belongs to: with w = 10, x =
    // 25 takes colours[2].
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w * n; ++x)
            for (int c = 0; c < 4; ++c)
                px[static_cast<std::size_t>((y * w * n + x) * 4 + c)] =
                    colours[static_cast<std::size_t>(x / w)][static_cast<std::size_t>(c)];
    return platform::Bitmap::fromPixels(w * n, h, std::move(px), "strip");
}

// Content size equals the bitmap's pixel size here, so these sheets have density 1.
platform::SheetInfo stripInfo(int w, int h, int n) {
    platform::SheetInfo info{{}, w * n, h};
    for (int i = 0; i < n; ++i) info.frames.push_back({i * w, 0, w, h});
    return info;
}

// Frames 1 to 4 are red, green, blue and yellow. A failure is recorded without leaving the
// function, as ASSERT cannot be used where a value is returned.
std::shared_ptr<const platform::ImageSheet> fourFrameSheet() {
    std::string error;
    auto sheet = platform::ImageSheet::fromBitmap(
        stripBitmap(10, 10,
                    {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}}),
        stripInfo(10, 10, 4), error);
    EXPECT_TRUE(sheet) << error;
    return sheet;
}

using Notice = pbtest::SpriteNotice;

// The order of the members matters: `p` refers into `rt`, and the sprite, declared after both, is
// destroyed before the platform it runs on.
struct SpriteObjectTest : ::testing::Test {
    pbtest::TestRuntime rt{{.withContext = false, .withApp = false}};
    platform::Platform& p = rt.platform();
    // A sequence's time is for one whole pass: "walk" holds each frame 100 ms, "blink" 50 ms.
    // Frame numbers count from 1.
    std::shared_ptr<SpriteObject> sprite = SpriteObject::create(
        fourFrameSheet(),
        std::make_shared<const platform::SpriteSequences>(platform::SpriteSequences{
            {"walk", {1, 2, 3, 4}, 400}, {"blink", {4, 1}, 100}, {"still", {3}, 1}}));
    std::vector<Notice> notices;

    void SetUp() override {
        // The clock stands at 0 before a test calls play(), so the times in the tests can be read
        // as time since the start.
        p.step(0);
        sprite->addEventListener("sprite", [this](platform::DisplayEvent& e) {
            // The time noted is the platform's clock during the step, not the moment the frame was
            // due.
            notices.push_back({p.millis(), std::string(platform::nameOf(e.spritePhase)), e.frame});
            return false;
        });
    }
    // The times are absolute clock readings, not intervals.
    void stepTo(std::initializer_list<double> times) {
        for (double t : times) p.step(t);
    }
};

TEST_F(SpriteObjectTest, FramesAdvanceEveryQuarterPassAndWrapWithLoop) {
    ASSERT_TRUE(sprite->setSequence("walk"));
    sprite->play();
    // Frames are timed from play() at 0, not from "began" at 16, so the second is due at 100. The
    // steps at 99 and 199 show that nothing comes a millisecond early.
    stepTo({16, 99, 100, 199, 200, 300, 400, 500});
    const std::vector<Notice> expected{{16, "began", 1}, {100, "next", 2}, {200, "next", 3},
                                       {300, "next", 4}, {400, "loop", 1}, {500, "next", 2}};
    EXPECT_EQ(notices, expected);
    EXPECT_EQ(sprite->sheetFrame(), 2);
    EXPECT_DOUBLE_EQ(sprite->width(), 10);
}

TEST_F(SpriteObjectTest, LongFrameCatchesUpOneNoticePerFrameCrossed) {
    sprite->setSequence("walk");
    sprite->play();
    // The step to 250 crosses 100 and 200, the one to 450 crosses 300 and 400. Each crossing gets
    // its own notice, in order, stamped with the time of the step.
    stepTo({250, 450});
    const std::vector<Notice> expected{
        {250, "began", 1}, {250, "next", 2}, {250, "next", 3}, {450, "next", 4}, {450, "loop", 1}};
    EXPECT_EQ(notices, expected);
}

TEST_F(SpriteObjectTest, PauseStopsTheClockAndTimeScaleSpeedsItUp) {
    sprite->setSequence("walk");
    sprite->play();
    stepTo({50});
    sprite->pause();
    stepTo({1000});  // 950 ms paused: nothing moves
    sprite->play();  // not a fresh start: no second "began"
    // 50 ms of frame 1 were used up before the pause, so the other 50 end at 1050 and not at 1049.
    stepTo({1049, 1050});
    sprite->setTimeScale(2);
    stepTo({1100});  // 50 ms at double speed make a whole frame
    // A time scale of 0 holds the sprite still without pausing it: the 3900 ms that follow bring
    // no notice.
    sprite->setTimeScale(0);
    stepTo({5000});
    const std::vector<Notice> expected{{50, "began", 1}, {1050, "next", 2}, {1100, "next", 3}};
    EXPECT_EQ(notices, expected);
}

TEST_F(SpriteObjectTest, SetFrameRestartsTheFrameAndAOneFrameSequenceNeverAdvances) {
    sprite->setSequence("blink");
    sprite->play();
    stepTo({10});
    // The jump comes 10 ms into frame 1. Had those 10 ms been kept, the wrap would fall at 50
    // instead of 60.
    sprite->setFrame(2);
    stepTo({59, 60});  // a whole frame (50 ms) after the jump: wraps
    EXPECT_EQ(notices.back(), (Notice{60, "loop", 1}));

    notices.clear();
    // Choosing a sequence makes the next play() a fresh start, so "began" comes again, unlike
    // after a pause.
    sprite->setSequence("still");
    sprite->play();
    stepTo({100, 5000, 10000});
    EXPECT_EQ(notices, (std::vector<Notice>{{100, "began", 1}}));
    EXPECT_EQ(sprite->sheetFrame(), 3);
    // An unknown name is refused and leaves the current sequence in place.
    EXPECT_FALSE(sprite->setSequence("nothing"));
    EXPECT_EQ(sprite->sequence().name, "still");
}

TEST_F(SpriteObjectTest, ListenerThatDestroysItsSpriteStopsTheNotices) {
    sprite->setSequence("walk");
    sprite->play();
    sprite->addEventListener("sprite", [this](platform::DisplayEvent& e) {
        if (e.spritePhase == platform::SpritePhase::Next) {
            sprite->pause();
            sprite.reset();  // the last owner lets go inside the notice
        }
        return false;
    });
    // The step to 300 would bring frames 2, 3 and 4. The sprite goes at the first of these, so the
    // other two must not be sent.
    stepTo({0, 300, 600});
    // Stops the test here if notices are missing, before notices[1] is read.
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[1].phase, "next");
    // The animator must not keep an entry for the destroyed sprite.
    EXPECT_EQ(p.spriteAnimator().size(), 0u);
}

// --- density and memory -------------------------------------------------------

void writeSolid(const fs::path& file, int w, int h, platform::Pixels::Colour c) {
    platform::Pixels px;
    px.width = w;
    px.height = h;
    px.rgba.resize(static_cast<std::size_t>(w * h * 4));
    for (std::size_t i = 0; i < px.rgba.size(); i += 4) {
        px.rgba[i] = static_cast<std::uint8_t>(c.r);
        px.rgba[i + 1] = static_cast<std::uint8_t>(c.g);
        px.rgba[i + 2] = static_cast<std::uint8_t>(c.b);
        px.rgba[i + 3] = static_cast<std::uint8_t>(c.a);
    }
    std::string error;
    // A failed ASSERT leaves this helper but not its caller: the test is marked failed and runs on
    // without the file.
    ASSERT_TRUE(platform::savePixels(px, file.string(), error)) << error;
}

TEST(ImageSheet, DenserCopyIsPickedByScaleFactorAndFallsBackWhenMissing) {
    pbtest::TestRuntime rt({.withContext = false, .withApp = false});
    const auto dir = rt.dataDir();
    writeSolid(dir / "sheet.png", 20, 10, {255, 0, 0, 255});
    writeSolid(dir / "sheet@2x.png", 40, 20, {0, 255, 0, 255});
    const std::string base = (dir / "sheet.png").string();
    struct Case {
        double scale;
        const char* file;
    };
    // The densest copy not above the scale is expected: 1.9 still takes the plain file, 3 takes
    // @2x, and so does 4 while no @4x file exists.
    for (const Case c : {Case{1, "sheet.png"}, Case{1.9, "sheet.png"}, Case{2, "sheet@2x.png"},
                         Case{3, "sheet@2x.png"}, Case{4, "sheet@2x.png"}}) {
        EXPECT_EQ(fs::path(platform::densityFile(base, c.scale)).filename(), c.file) << c.scale;
    }
    // The same question gets a new answer once the file is there, so an earlier lookup must not be
    // remembered.
    writeSolid(dir / "sheet@4x.png", 80, 40, {0, 0, 255, 255});
    EXPECT_EQ(fs::path(platform::densityFile(base, 4)).filename(), "sheet@4x.png");

    std::string error;
    const auto before = rt.platform().textureMemory();
    {
        // The size and frames given are in content units, 20 x 10, whichever copy is loaded. The
        // @2x file is 40 pixels wide, hence density 2, and frame 1 keeps its content coordinates.
        auto sheet = platform::ImageSheet::load(base, {{{10, 0, 10, 10}}, 20, 10}, 2, error);
        ASSERT_TRUE(sheet) << error;
        EXPECT_DOUBLE_EQ(sheet->density(), 2);
        EXPECT_EQ(sheet->bitmap().width(), 40);
        EXPECT_EQ(sheet->frame(1), (FrameRect{10, 0, 10, 10}));
        EXPECT_EQ(sheet->frame(7), (FrameRect{10, 0, 10, 10}));  // out of range: frame 1
        // Four bytes a pixel: 3200 for the denser copy. The block's end drops the sheet, after
        // which the total must be back where it was.
        EXPECT_EQ(rt.platform().textureMemory(), before + 40 * 20 * 4);
    }
    EXPECT_EQ(rt.platform().textureMemory(), before);

    // With no copy at any density the message names the plain path that was asked for.
    EXPECT_FALSE(
        platform::ImageSheet::load((dir / "none.png").string(), {{{0, 0, 1, 1}}, 1, 1}, 2, error));
    EXPECT_EQ(error, "Cannot load image (" + (dir / "none.png").string() + ")");
    // The frame spans x 15 to 25 on a sheet 20 wide, so the whole sheet is refused.
    EXPECT_FALSE(platform::ImageSheet::load(base, {{{15, 0, 10, 10}}, 20, 10}, 1, error));
    EXPECT_NE(error.find("Frame 1 lies outside"), std::string::npos) << error;
}

TEST(ImageSheet, WindowScaleChoosesTheDensityUnlessToldHeadless) {
    pbtest::TestRuntime rt({.withContext = false, .withApp = false});
    EXPECT_DOUBLE_EQ(rt.platform().imageScaleFactor(), 1);
    platform::Options o;
    o.headless = true;
    o.openDataDir = false;
    // A scale set in the options wins over the 1 that the platform above reports without one.
    o.imageScale = 4;
    platform::Platform told(o);
    EXPECT_DOUBLE_EQ(told.imageScaleFactor(), 4);
}

// --- masks on the screen -------------------------------------------------------

bool near(platform::Pixels::Colour c, int r, int g, int b, int tolerance = 40) {
    // Alpha is not compared. With a tolerance of 40 the values 0, 128 and 255 cannot be mistaken
    // for one another.
    return std::abs(c.r - r) <= tolerance && std::abs(c.g - g) <= tolerance &&
           std::abs(c.b - b) <= tolerance;
}

// 40 x 20 mask pixels: the left half white, the right half black.
std::shared_ptr<platform::MaskImage> halfMask() {
    std::vector<std::uint8_t> px(40 * 20 * 4);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) {
            const std::uint8_t v = x < 20 ? 255 : 0;
            const auto i = static_cast<std::size_t>((y * 40 + x) * 4);
            px[i] = px[i + 1] = px[i + 2] = v;
            // The black half is opaque too, so what hides the object there is the mask's
            // brightness and not its alpha.
            px[i + 3] = 255;
        }
    // The temporary bitmap lives until the call returns, long enough for the mask to be made from
    // it.
    return platform::MaskImage::fromBitmap(*platform::Bitmap::fromPixels(40, 20, px));
}

TEST(Mask, ShowsOnlyTheLightPartOfTheMaskImageOnObjectsAndGroups) {
    pbtest::TestRuntime rt({.withContext = false, .withApp = false});
    auto& stage = rt.platform().stage();
    stage.viewport = platform::Viewport::letterbox(640, 400);  // 2 pixels per unit
    stage.backgroundRed = stage.backgroundGreen = stage.backgroundBlue = 0.5f;

    // A red sprite of 60 x 60 units at (50, 50), masked by a 40 x 20 mask at
    // scale 1 moved 10 units right: white over x 40..60, black over 60..80.
    std::string error;
    auto sheet = platform::ImageSheet::fromBitmap(stripBitmap(60, 60, {{255, 0, 0, 255}}),
                                                  stripInfo(60, 60, 1), error);
    ASSERT_TRUE(sheet) << error;
    auto red = SpriteObject::create(sheet, nullptr);
    red->x = red->y = 50;
    // The sprite spans 20 to 80 both ways. The mask's offset counts from the sprite's position,
    // which puts its centre at (60, 50) and its rows at y 40 to 60.
    red->mask = halfMask();
    red->maskX = 10;
    stage.insert(red);

    // A group of two blue rectangles at (200, 50) under the same mask, turned 90
    // degrees and doubled: white over y 10..50, black over 50..90, x 180..220.
    auto group = platform::Group::create();
    group->x = 200;
    group->y = 50;
    // Anchored at their left edges, the two cover x 170 to 200 and 200 to 230, and y 0 to 100.
    // They meet under the middle of the mask, so one mask has to serve both children.
    for (double dx : {-30.0, 0.0}) {
        auto r = platform::RectShape::create(30, 100);
        r->anchorX = 0;
        r->x = dx;
        r->fill.colour = {0, 0, 1, 1};
        group->insert(r);
    }
    group->mask = halfMask();
    // The quarter turn carries the mask's white left half to the top, and doubling makes it 40
    // units wide and 80 tall.
    group->maskRotation = 90;
    group->maskXScale = group->maskYScale = 2;
    stage.insert(group);
    // Unmasked, beside them: untouched.
    auto green = platform::RectShape::create(20, 20);
    green->x = 150;
    green->y = 150;
    green->fill.colour = {0, 1, 0, 1};
    stage.insert(green);

    auto px = rt.platform().backend().capture(stage, error);
    ASSERT_TRUE(px) << error;
    // Setting the variable to a path keeps the picture for a look by eye; the checks do not depend
    // on it.
    if (const char* keep = std::getenv("POUNCEBERRY_KEEP_SCREENSHOT")) {
        platform::savePixels(*px, keep, error);
    }
    // Reads the pixel a content point falls on: (50, 50) is pixel (100, 100) at this scale.
    const auto at = [&](double x, double y) {
        const auto p = stage.viewport.toPixels({x, y});
        return px->at(static_cast<int>(p.x), static_cast<int>(p.y));
    };
    EXPECT_TRUE(near(at(50, 50), 255, 0, 0));      // white part of the mask
    EXPECT_TRUE(near(at(70, 50), 128, 128, 128));  // black part
    EXPECT_TRUE(near(at(30, 50), 128, 128, 128));  // on the sprite, outside the mask image
    // Still on the sprite, but 5 units below the mask's last row: outside the mask image counts as
    // hidden, just like black.
    EXPECT_TRUE(near(at(50, 65), 128, 128, 128));
    // The two points lie either side of x 200, one on each rectangle.
    EXPECT_TRUE(near(at(190, 30), 0, 0, 255));  // the group: both children, white part
    EXPECT_TRUE(near(at(210, 30), 0, 0, 255));
    EXPECT_TRUE(near(at(200, 70), 128, 128, 128));  // black part
    EXPECT_TRUE(near(at(200, 5), 128, 128, 128));   // outside the mask image
    EXPECT_TRUE(near(at(150, 150), 0, 255, 0));
}

}  // namespace
