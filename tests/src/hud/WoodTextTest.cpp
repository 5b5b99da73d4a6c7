// Wood texts: lines and their stacking, the border in both variants, scale.
#include <memory>
#include <string>

#include "hud/WoodText.h"
#include "platform/Text.h"
#include "src/hud/ToolkitFixture.h"

namespace {

using pb::WoodText;

// The label's position, rotation and scale are read through its fields and changed
// through its setters: a write would move nothing, so it does not compile.
template <class W>
concept WritablePosition = requires(W& w) {
    w.position = tessomar::vec2{1, 2};
};
// This is settled when the file compiles, so a position that could be assigned again would stop
// the build.
static_assert(!WritablePosition<WoodText>);

class WoodTextTest : public pbtest::ToolkitFixture {
protected:
    // Fills in the menu layer and, where the test names no style, the light one. The options come
    // by value, so the caller's own stay as they were. The anchor is passed on untouched, because
    // leaving it out is a case of its own.
    std::shared_ptr<WoodText> label(WoodText::Options o) {
        o.group = &rt.app().groups[pb::Layer::Menu];
        if (o.style.empty()) o.style = "light";
        return WoodText::create(o);
    }
    static std::vector<double> ys(const WoodText& t) {
        std::vector<double> out;
        for (const auto& l : t.lines()) out.push_back(l->position.y);
        return out;
    }
};

TEST_F(WoodTextTest, EveryNonEmptyLineIsOneTextStackedByTheAnchor) {
    struct Case {
        std::optional<std::string> anchor;
        std::string text;
        std::vector<double> ys;
    };
    // Lines stand 1.1 times the text size apart, so the default size of 20 gives 22. Three lines
    // anchored at the bottom lie at -44, -22 and 0, and centred ones at -22, 0 and 22. An empty
    // line takes no slot: "A\n\nB" puts B at 22, not 44. Without an anchor the lines are centred,
    // so two lie at -11 and 11.
    const double s = 1.1 * 20;
    const Case cases[] = {
        {"tc", "A\n\nB", {0, s}},
        {"tc", "A\nB\n", {0, s}},
        {"bc", "A\nB\nC", {-2 * s, -s, 0}},
        {"c", "A\nB\nC", {-s, 0, s}},
        {std::nullopt, "\nA\nB", {-s / 2, s / 2}},
    };
    for (const auto& c : cases) {
        auto t = label({.text = c.text, .anchor = c.anchor});
        EXPECT_EQ(ys(*t), c.ys) << c.text;
        t->destroy();
    }
}

// The anchor's first letter sets the outline's shift: -1 for top, 0 for centre and 1 for bottom.
// Its second letter sets the alignment, left or right.
TEST_F(WoodTextTest, TheOutlineLiesBeneathAndTowardsTheSideTheLabelGrowsFrom) {
    auto top = label({.text = "Top", .size = 30, .anchor = "tl"});
    ASSERT_EQ(top->lines().size(), 1u);
    auto& line = *top->lines()[0];
    ASSERT_EQ(line.shadows.size(), 1u);
    EXPECT_EQ(line.shadows[0]->font, "FuzzletOutline");
    EXPECT_EQ(line.shadows[0]->position, tessomar::vec2(0, -1));
    EXPECT_EQ(line.textObject().align(), platform::TextAlign::Left);
    EXPECT_EQ(line.color.r, 254) << "the light style's fill";
    EXPECT_EQ(line.shadows[0]->color.r, 82) << "and its border";
    auto middle = label({.text = "Mid", .size = 30, .anchor = "c"});
    EXPECT_EQ(middle->lines()[0]->shadows[0]->position, tessomar::vec2(0, 0));
    auto bottom = label({.text = "Low", .size = 30, .anchor = "br"});
    EXPECT_EQ(bottom->lines()[0]->shadows[0]->position, tessomar::vec2(0, 1));
    EXPECT_EQ(bottom->lines()[0]->textObject().align(), platform::TextAlign::Right);
    for (auto& t : {top, middle, bottom}) t->destroy();
}

TEST_F(WoodTextTest, TheFrameMarksDrawAsBlanks) {
    auto t = label({.text = "Play"});
    const auto& shown = t->lines()[0]->shownText();
    EXPECT_EQ(shown, "\u00B9Play\u00B9") << "every shown text is framed";
    // The label's text keeps its marks, while the layout holds what is drawn, so the two are
    // checked apart.
    const auto& layout = t->lines()[0]->textObject().layout();
    ASSERT_EQ(layout.lines.size(), 1u);
    EXPECT_EQ(layout.lines[0].text.find("\u00B9"), std::string::npos)
        << "never a visible superscript one";
    t->destroy();
}

TEST_F(WoodTextTest, InJapaneseFiveShiftedCopiesInTheMainFontAndASmallerFixedSize) {
    rt.fw().lang = tessomar::Lang::create({.id = "jp", .roots = {pbtest::sourceDir()}});
    auto t = label({.text = "はい\nいいえ", .anchor = "tc", .fixSize = true});
    EXPECT_TRUE(t->japanese());
    EXPECT_DOUBLE_EQ(t->size(), 17);
    EXPECT_NEAR(t->lines()[1]->position.y, 18.7, 1e-9);
    const auto& shadows = t->lines()[0]->shadows;
    ASSERT_EQ(shadows.size(), 5u);
    EXPECT_NEAR(shadows[0]->position.x, -0.34, 1e-9);
    EXPECT_NEAR(shadows[0]->position.y, -0.68, 1e-9);
    EXPECT_EQ(shadows[0]->font, "Pounceberry");
    auto plain = label({.text = "x"});
    EXPECT_DOUBLE_EQ(plain->size(), 20) << "only fixSize shrinks";
    t->destroy();
    plain->destroy();
    rt.fw().lang = tessomar::Lang::create({.id = "en", .roots = {pbtest::sourceDir()}});
}

// A label made hidden has no lines until its first show(). Hiding and showing again must not build
// them twice, and each setText() replaces the lines that were there.
TEST_F(WoodTextTest, HiddenLabelsBuildOnShowAndTextsComeAndGo) {
    auto t = label({.text = "Later", .visible = false});
    EXPECT_TRUE(t->lines().empty());
    t->show();
    ASSERT_EQ(t->lines().size(), 1u);
    t->hide();
    t->show();
    EXPECT_EQ(t->lines().size(), 1u);
    t->setText("");
    EXPECT_TRUE(t->lines().empty());
    t->setText("Again\nTwo");
    EXPECT_EQ(t->lines().size(), 2u);
    t->setText(1234567);
    EXPECT_EQ(t->lines()[0]->shownText(), "\u00B91234567\u00B9");
    t->destroy();

    // A text set before the first show is the one shown (a row total counted up hidden).
    auto total = label({.text = 0, .visible = false, .numeric = true});
    total->setText(9650);
    EXPECT_TRUE(total->lines().empty());
    total->show();
    ASSERT_EQ(total->lines().size(), 1u);
    // The escape takes exactly four hex digits, so this begins with the mark followed by the digit
    // 9. Grouping into thousands comes from `numeric`: the plain number above stays 1234567.
    EXPECT_EQ(total->lines()[0]->shownText(), "\u00B99 650\u00B9");
    total->destroy();

    auto n = label({.text = 1234567, .numeric = true});
    EXPECT_EQ(n->lines()[0]->shownText(), "\u00B91 234 567\u00B9");
    // Each axis is held at 0.01 or more on its own, so a zero in one leaves the other as given.
    n->setScale(0);
    EXPECT_EQ(n->scale, tessomar::vec2(0.01, 0.01));
    n->setScale(tessomar::vec2(2, 0));
    EXPECT_EQ(n->scale, tessomar::vec2(2, 0.01));
    n->destroy();
    // Destroying the labels has to take them out of their layer too, leaving nothing behind from
    // this whole test.
    EXPECT_EQ(rt.app().groups[pb::Layer::Menu].numChildren(), 0u);
}

}  // namespace

namespace {

// The outline font runs wider than the front: on a phone's wide button
// "Continue (3)" filled the front's box while its border wrapped to two lines
// and stood above it. The border copies break where the front does.
TEST_F(WoodTextTest, TheBorderBreaksWhereTheFrontDoes) {
    // The three texts run from short to long, so that at a width of 120 the sizes try different
    // places to break.
    for (const char* text : {"Continue (3)", "Erase save", "Continue the saved run from here"}) {
        for (const double size : {12.0, 18.0, 21.0}) {
            SCOPED_TRACE(std::string(text) + " " + std::to_string(size));
            auto t = label({.text = text, .size = size, .width = 120, .fixSize = true});
            ASSERT_FALSE(t->lines().empty());
            // None of the texts has a line break of its own, so each label has one text object,
            // and the wrapping happens inside that object's layout.
            auto& line = *t->lines()[0];
            const auto& front = line.textObject().layout().lines;
            for (const auto& copy : line.shadows) {
                const auto& lines = copy->textObject().layout().lines;
                // The counts must agree before the loop, which uses one index for both lists.
                ASSERT_EQ(lines.size(), front.size());
                for (std::size_t i = 0; i < lines.size(); ++i)
                    EXPECT_EQ(lines[i].text, front[i].text);
            }
            t->destroy();
        }
    }
}

}  // namespace
