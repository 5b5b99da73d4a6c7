// Rectangles: kinds, strokes, gradients and size-based hiding.
#include <gtest/gtest.h>

#include "support/TestRuntime.h"
#include "tessomar/Rectangle.h"

namespace {

using namespace tessomar;

// Two flags are compared: the rectangle's own isVisible, which records what was asked for, and the
// display object's, which also needs a width above zero.
TEST(Rectangle, ZeroWidthStaysHiddenUntilResized) {
    pbtest::TestRuntime rt;
    auto r = Rectangle::create({.height = 10});
    EXPECT_TRUE(r->isVisible);
    EXPECT_FALSE(r->getDisplayObject().isVisible);
    r->resize({.width = 5});
    EXPECT_TRUE(r->getDisplayObject().isVisible);
    EXPECT_DOUBLE_EQ(r->getDisplayObject().width(), 5);
    EXPECT_DOUBLE_EQ(r->getDisplayObject().height(), 10);
    r->hide();
    // Both sizes are above zero now, so only the earlier hide keeps it unseen: a resize must not
    // undo hide.
    r->resize({.height = 20});
    EXPECT_FALSE(r->getDisplayObject().isVisible);
}

TEST(Rectangle, KindStrokeAndGradient) {
    pbtest::TestRuntime rt;
    auto plain = Rectangle::create(
        {.width = 10, .height = 10, .strokeWidth = 2, .strokeColor = Colour{0, 255, 0}});
    // Corner and stroke settings live on RectShape, so the display object is cast down first.
    auto* shape = dynamic_cast<platform::RectShape*>(&plain->getDisplayObject());
    ASSERT_TRUE(shape);
    EXPECT_DOUBLE_EQ(shape->cornerRadius, 0);
    EXPECT_DOUBLE_EQ(shape->strokeWidth, 2);
    // Channels from 0 to 255 become fractions: 255 / 255 = 1, and the absent alpha counts as 255.
    EXPECT_EQ(shape->strokeColour, (platform::Rgba{0, 1, 0, 1}));
    EXPECT_EQ(plain->strokeColor, (Colour{0, 255, 0, 255}));

    auto rounded =
        Rectangle::create({.width = 10,
                           .height = 10,
                           .cornerRadius = 3,
                           .gradient = Rectangle::Gradient{
                               {255, 0, 0}, {0, 0, 255, 0}, platform::GradientDirection::Left}});
    const auto& fill = rounded->getDisplayObject().fill;
    ASSERT_TRUE(fill.gradient);
    EXPECT_EQ(fill.gradient->direction, platform::GradientDirection::Left);
    EXPECT_FLOAT_EQ(fill.gradient->from.a, 1);  // absent alpha: opaque
    // An alpha of 0 is kept as given and not taken for absent.
    EXPECT_FLOAT_EQ(fill.gradient->to.a, 0);
    EXPECT_DOUBLE_EQ(dynamic_cast<platform::RectShape&>(rounded->getDisplayObject()).cornerRadius,
                     3);
}

TEST(Rectangle, MissingImageStopsWithItsPath) {
    pbtest::TestRuntime rt;
    try {
        Rectangle::create({.width = 10, .height = 10, .image = "runtimedata/none.png"});
        // FAIL returns from the test and by default throws nothing, so the catch below cannot hide
        // it.
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Cannot load image (runtimedata/none.png)");
    }
}

}  // namespace
