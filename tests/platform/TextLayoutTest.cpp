// Text layout with the real fonts: single lines, wrapping, alignment, the
// spacing mark and the font faces.
#include <gtest/gtest.h>

#include "platform/Text.h"
#include "support/TestRuntime.h"

namespace {

using namespace platform;

TEST(TextLayout, SingleLineIsAsWideAsItsText) {
    pbtest::TestRuntime rt({.withApp = false});
    auto shortText = TextObject::create("Hi", "Pounceberry", 10);
    auto longText = TextObject::create("Hi there, fox", "Pounceberry", 10);
    EXPECT_GT(shortText->width(), 0);
    // The factor of two keeps the check free of exact glyph widths: the longer text only has to be
    // clearly wider, so a change of font metrics does not upset it.
    EXPECT_GT(longText->width(), 2 * shortText->width());
    EXPECT_EQ(longText->layout().lines.size(), 1u);
    // Twice the size, twice the width.
    auto big = TextObject::create("Hi there, fox", "Pounceberry", 20);
    // The tolerance is a twentieth of the larger width, so the doubled size need only come close
    // to doubling the advance.
    EXPECT_NEAR(big->width(), 2 * longText->width(), 0.05 * big->width());
    // New lines break even without a box.
    EXPECT_EQ(TextObject::create("a\nb", "Pounceberry", 10)->layout().lines.size(), 2u);
}

TEST(TextLayout, BoxWrapsAtWordsWithinItsWidthAndAligns) {
    pbtest::TestRuntime rt({.withApp = false});
    const std::string text = "the quick brown fox jumps over the lazy dog";
    for (auto align : {TextAlign::Left, TextAlign::Center, TextAlign::Right}) {
        // The fourth argument is the box width and the fifth its height; a height of 0 lets the
        // layout grow with its lines, as the height check below shows.
        const auto layout = TextMeasure::layout(text, "Pounceberry", 8, 60, 0, align);
        ASSERT_GT(layout.lines.size(), 2u);
        // With a box the layout reports the box's width, even when its widest line is narrower.
        EXPECT_DOUBLE_EQ(layout.width, 60);
        EXPECT_NEAR(layout.height, layout.lineHeight * static_cast<double>(layout.lines.size()),
                    1e-9);
        std::string joined;
        for (const auto& line : layout.lines) {
            EXPECT_LE(line.width, 60 + 1e-9) << line.text;
            EXPECT_EQ(line.text.front() == ' ' || line.text.back() == ' ', false) << line.text;
            const double room = 60 - line.width;
            const double expected = align == TextAlign::Left     ? 0
                                    : align == TextAlign::Center ? room / 2
                                                                 : room;
            EXPECT_NEAR(line.x, expected, 1e-9);
            joined += (joined.empty() ? "" : " ") + line.text;
        }
        // Each break swallows the one blank it falls on, so joining the lines with single blanks
        // must give back the text with no word lost, doubled or split.
        EXPECT_EQ(joined, text);
    }
    // A word wider than the box breaks between its letters.
    const auto word =
        TextMeasure::layout("Pounceberrypounceberry", "Pounceberry", 8, 30, 0, TextAlign::Left);
    EXPECT_GT(word.lines.size(), 1u);
    for (const auto& line : word.lines) EXPECT_LE(line.width, 30 + 1e-9);
}

TEST(TextLayout, FixedHeightKeepsOnlyTheLinesThatFit) {
    pbtest::TestRuntime rt({.withApp = false});
    // With neither width nor height the text stays on one line, which serves here to learn the
    // line height of this font at size 8.
    const auto one = TextMeasure::layout("x", "Pounceberry", 8, 0, 0, TextAlign::Left);
    const auto layout = TextMeasure::layout("one two three four five six", "Pounceberry", 8, 20,
                                            one.lineHeight * 2.5, TextAlign::Left);
    // A height of 2.5 lines has room for two whole ones; the half line left over shows no third,
    // yet the layout keeps the full height asked for.
    EXPECT_EQ(layout.lines.size(), 2u);
    EXPECT_DOUBLE_EQ(layout.height, one.lineHeight * 2.5);
}

TEST(TextLayout, SpacingMarkIsAGapNotADigit) {
    pbtest::TestRuntime rt({.withApp = false});
    const auto marked = TextMeasure::layout(
        "\u00B9"
        "1 000\u00B9",
        "Pounceberry", 10, 0, 0, TextAlign::Left);
    ASSERT_EQ(marked.lines.size(), 1u);
    EXPECT_EQ(marked.lines[0].text.find("\u00B9"), std::string::npos);
    const auto plain = TextMeasure::layout("1 000", "Pounceberry", 10, 0, 0, TextAlign::Left);
    const auto withOne = TextMeasure::layout("11 0001", "Pounceberry", 10, 0, 0, TextAlign::Left);
    // Both marks together must take some room, but less than a digit 1 set in each of their
    // places, which is what the last text measures.
    EXPECT_GT(marked.width, plain.width);
    EXPECT_LT(marked.width, withOne.width);
}

TEST(TextLayout, FacesForTheGameFontsAndJapanese) {
    pbtest::TestRuntime rt({.withApp = false});
    const auto rounded = Fonts::resolve("Pounceberry", "Fox");
    const auto outline = Fonts::resolve("FuzzletOutline", "Fox");
    ASSERT_FALSE(rounded.file.empty());
    // Both names lead to the same font file; only the outline flag tells the faces apart, so code
    // that compares faces by file alone would mix them up.
    EXPECT_EQ(outline.file, rounded.file);
    EXPECT_TRUE(outline.outline);
    EXPECT_FALSE(rounded.outline);
    // The outline adds to the width.
    EXPECT_GT(TextMeasure::lineWidth(outline, 10, "Fox"),
              TextMeasure::lineWidth(rounded, 10, "Fox"));
    // Japanese glyphs the rounded face lacks bring the Japanese face.
    const auto jp = Fonts::resolve("Pounceberry", "\u30AD\u30C4\u30CD");
    EXPECT_NE(jp.file, rounded.file);
    EXPECT_TRUE(TextMeasure::hasGlyphs(jp.file, "\u30AD\u30C4\u30CD"));
    // The language is set by a static call, not on this runtime, and turns even Latin text to the
    // Japanese face. It is put back before the wrapping check so that the check runs under
    // English.
    Fonts::setLanguage("jp");
    EXPECT_EQ(Fonts::resolve("Pounceberry", "Fox").file, jp.file);
    Fonts::setLanguage("en");
    // Japanese text without blanks still wraps.
    const auto wrapped =
        TextMeasure::layout("\u30AD\u30C4\u30CD\u30AD\u30C4\u30CD\u30AD\u30C4\u30CD", "Pounceberry",
                            10, 25, 0, TextAlign::Left);
    EXPECT_GT(wrapped.lines.size(), 1u);
}

}  // namespace
