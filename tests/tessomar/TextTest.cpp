// Texts: digit grouping, spacing marks, shadows and box layout.
#include <gtest/gtest.h>

#include "support/TestRuntime.h"
#include "tessomar/Text.h"

namespace {

using namespace tessomar;

TEST(Text, FormatNumberGroupsTheFirstRunOfDigits) {
    const std::pair<const char*, const char*> cases[] = {
        {"1234567", "1 234 567"}, {"12345", "12 345"},
        {"100", "100"},           {"-1234", "-1 234"},
        {"1234.56", "1 234.56"},  {"", ""},
        {"fox", "fox"},           {"x12345y6789", "x12 345y6789"}};
    for (const auto& [in, out] : cases) EXPECT_EQ(Text::formatNumber(in), out) << in;
}

TEST(Text, NumericWithSpacesAndShadowsShowTheSameCharacters) {
    pbtest::TestRuntime rt;
    auto t = Text::create({.text = "1000",
                           .numeric = true,
                           .addSpaces = true,
                           .shadows = {{.offset = {1, 1}}, {.offset = {-1, 2}}}});
    // The grouped number sits between two spacing marks, one at each end, and each shadow must
    // carry the same string as the text above it.
    const std::string expected = std::string(Text::kSpacingMark) + "1 000" + Text::kSpacingMark;
    EXPECT_EQ(t->shownText(), expected);
    for (auto& s : t->shadows) EXPECT_EQ(s->shownText(), expected);
    // With true as the second argument the string is shown as given, without grouping or marks,
    // and the shadows follow.
    t->setText("12345", true);
    EXPECT_EQ(t->shownText(), "12345");
    EXPECT_EQ(t->shadows[1]->shownText(), "12345");
    // The spacing mark is laid out as a gap, never as a digit.
    t->setText("7");
    for (const auto& line : t->textObject().layout().lines)
        EXPECT_EQ(line.text.find(Text::kSpacingMark), std::string::npos);
}

TEST(Text, ShadowsLieBeneathAtTheirOffsetsAndFollowRotationAndSize) {
    pbtest::TestRuntime rt;
    auto& stage = rt.platform().stage();
    auto t = Text::create(
        {.text = "Wood",
         .font = "Pounceberry",
         .size = 10,
         .shadows = {{.offset = {1, 1}}, {.offset = {-2, 3}, .color = Colour{90, 40, 0}}},
         .display = {
             .group = &stage, .position = {100, 50}, .color = tessomar::Colour{255, 255, 255}}});
    ASSERT_TRUE(t->group);
    // Two shadows and the text itself make three children, with the text last so that it is drawn
    // over them.
    ASSERT_EQ(t->group->numChildren(), 3u);
    EXPECT_EQ(t->group->child(2).get(), &t->getDisplayObject());  // the text on top
    EXPECT_EQ(t->getWorldCoordinates(), vec2(100, 50));
    // Each shadow stands at the text's position plus its own offset, so the second is at (100 - 2,
    // 50 + 3) = (98, 53).
    EXPECT_EQ(t->shadows[0]->getWorldCoordinates(), vec2(101, 51));
    EXPECT_EQ(t->shadows[1]->getWorldCoordinates(), vec2(98, 53));
    // A shadow without a colour is opaque black, and a colour given without alpha is opaque too.
    EXPECT_EQ(t->shadows[0]->color, (Colour{0, 0, 0, 255}));
    EXPECT_EQ(t->shadows[1]->color, (Colour{90, 40, 0, 255}));

    t->setRotation(30);
    for (auto& s : t->shadows) EXPECT_DOUBLE_EQ(s->getDisplayObject().rotation, 30);
    t->setSize(20);
    for (auto& s : t->shadows) EXPECT_DOUBLE_EQ(s->textObject().size(), 20);
    EXPECT_DOUBLE_EQ(t->textObject().size(), 20);

    t->destroy();
    EXPECT_EQ(stage.numChildren(), 0u);
    EXPECT_FALSE(t->shadows.size());
}

TEST(Text, BoxWrapsToItsWidthAndAligns) {
    pbtest::TestRuntime rt;
    auto t = Text::create({.text = "a fox, a boar and a bear came out of the wood",
                           .width = 60,
                           .font = "Pounceberry",
                           .align = platform::TextAlign::Right});
    const auto& layout = t->textObject().layout();
    ASSERT_GT(layout.lines.size(), 1u);
    for (const auto& line : layout.lines) {
        EXPECT_LE(line.width, 60 + 1e-9);
        // Right alignment puts the end of each line, x plus width, on the box edge at 60.
        EXPECT_NEAR(line.x + line.width, 60, 1e-9);
    }
    EXPECT_DOUBLE_EQ(t->getDisplayObject().width(), 60);
}

}  // namespace
