// The layout pass: every screen in its states, on the tablet and the phone,
// in the seven languages, read off the display tree. No text may run into
// another text or a button, or leave its panel or the screen.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/ImageSheet.h"
#include "platform/SpriteObject.h"
#include "platform/Text.h"
#include "src/layout/LayoutScreens.h"

namespace {

using pbtest::LayoutScreen;

class LayoutPass : public ::testing::TestWithParam<LayoutScreen> {};

TEST_P(LayoutPass, NoTextCollides) {
    const auto& screen = GetParam();
    int checked = 0;
    for (const bool phone : {false, true}) {
        for (const auto& language : pbtest::layoutLanguages()) {
            const std::string where =
                screen.name + " (" + (phone ? "phone" : "tablet") + ", " + language + ")";
            SCOPED_TRACE(where);
            auto records = screen.records;
            records.emplace_back("lang", language);
            pbtest::MenuRun run({.device = phone ? platform::DeviceProfile::phone()
                                                 : platform::DeviceProfile::tablet(),
                                 .records = records});
            pbtest::LayoutSession session(run, where);
            session.allowed = screen.allowed;
            screen.visit(session);
            checked += session.checked;
            for (const auto& f : session.faults) ADD_FAILURE() << f;
        }
    }
    EXPECT_GT(checked, 0) << "the screen was never checked";
}

}  // namespace

namespace pbtest {
void PrintTo(const LayoutScreen& screen, std::ostream* out) {
    *out << screen.name;
}
}  // namespace pbtest

namespace {

INSTANTIATE_TEST_SUITE_P(Screens, LayoutPass, ::testing::ValuesIn(pbtest::layoutScreens()),
                         [](const auto& param) { return param.param.name; });

// A window on the stage: its panel from (100, 50) to (200, 110), a button
// whose face lies from (130, 87) to (170, 103).
std::pair<platform::Group*, platform::Group*> smallWindow(platform::Stage& stage) {
    auto window = platform::Group::create();
    stage.insert(window);
    auto panel = platform::RectShape::create(100, 60);
    panel->name = "panel";
    panel->anchorX = panel->anchorY = 0;
    panel->x = 100;
    panel->y = 50;
    window->insert(panel);
    auto button = platform::Group::create();
    button->name = "button";
    button->x = 150;
    button->y = 95;
    window->insert(button);
    button->insert(platform::RectShape::create(40, 16));
    return {window.get(), button.get()};
}

// The check itself, on a small screen built by hand.
TEST(LayoutCheck, FindsCollisionsAndLetsLabelsSitOnTheirButtons) {
    platform::Stage stage;
    auto text = [&stage](platform::Group& g, const std::string& s, double x, double y) {
        auto t = platform::TextObject::create(s, "system", 10);
        t->x = x;
        t->y = y;
        g.insert(t);
        return t;
    };
    const auto [window, button] = smallWindow(stage);
    text(*button, "OK", 0, 0);  // its own label

    text(*window, "Animals", 130, 60);
    text(*window, "21000", 140, 60);  // runs into "Animals"
    text(*window, "Time", 172, 98);   // on the button
    text(*window, "100%", 205, 80);   // past the panel's right edge
    text(stage, "Far", 330, 10);      // off the screen
    const auto faults = pbtest::layoutFaults(pbtest::readScreen(stage), {});
    const std::vector<std::string> expected = {
        "\"Animals\" overlaps \"21000\"",
        "\"Time\" overlaps a button",
        "\"100%\" leaves its panel on the right",
        "\"Far\" leaves the screen on the right",
    };
    EXPECT_EQ(faults, expected);
    const std::vector<std::string> left = {expected[2], expected[3]};
    EXPECT_EQ(pbtest::layoutFaults(pbtest::readScreen(stage),
                                   {{"Animals", "21000", "a test"}, {"Time", "button", "a test"}}),
              left);

    // A window's panel hides what lies beneath it: the screen under a window
    // does not collide with the window.
    auto over = platform::Group::create();
    stage.insert(over);
    auto cover = platform::RectShape::create(320, 200);
    cover->name = "panel";
    cover->anchorX = cover->anchorY = 0;
    over->insert(cover);
    text(*over, "Quit?", 150, 60);
    EXPECT_EQ(pbtest::layoutFaults(pbtest::readScreen(stage), {}),
              std::vector<std::string>{"\"Far\" leaves the screen on the right"});
}

// Pictures by their ink: a sprite whose frame has a clear margin collides only
// where it is drawn; one parked beyond the screen is not there at all.
TEST(LayoutCheck, ReadsPicturesByTheirInkAndTextsWithTheirShadows) {
    platform::Stage stage;
    // A 20 by 20 frame whose middle 10 by 10 is ink.
    std::vector<std::uint8_t> rgba(20 * 20 * 4, 0);
    for (int y = 5; y < 15; ++y)
        for (int x = 5; x < 15; ++x) rgba[(y * 20 + x) * 4 + 3] = 255;
    std::string error;
    const auto sheet = platform::ImageSheet::fromBitmap(
        platform::Bitmap::fromPixels(20, 20, rgba, "images/marks.png"),
        {.frames = {{0, 0, 20, 20}}, .contentWidth = 20, .contentHeight = 20}, error);
    ASSERT_NE(sheet, nullptr) << error;
    const auto sequences = std::make_shared<const platform::SpriteSequences>(
        platform::SpriteSequences{{.name = "star", .frames = {1}}});
    const auto mark = [&](platform::Group& g, double x, double y) {
        auto s = platform::SpriteObject::create(sheet, sequences);
        s->name = "mark";
        s->x = x;
        s->y = y;
        g.insert(s);
    };
    const auto text = [](platform::Group& g, const std::string& s, double x, double y) {
        auto t = platform::TextObject::create(s, "system", 10);
        t->x = x;
        t->y = y;
        g.insert(t);
    };
    const auto [window, button] = smallWindow(stage);
    mark(*button, 10, 0);  // its own lock

    mark(*window, 150, 80);   // its clear margin reaches the face, its ink does not
    mark(*window, 160, 100);  // on the face
    mark(*window, 198, 70);   // past the panel's right edge
    mark(*window, 108, 74);   // on "Score"
    text(*window, "Score", 125, 74);
    mark(stage, 318, 20);   // past the screen's right edge
    mark(stage, 335, 100);  // parked beyond it
    // A title whose shadow copy alone rises past the panel's top.
    auto title = platform::Group::create();
    window->insert(title);
    text(*title, "Title", 150, 52);
    text(*title, "Title", 150, 57);

    using ::testing::StartsWith;
    const auto faults = pbtest::layoutFaults(pbtest::readScreen(stage), {});
    EXPECT_THAT(faults,
                ::testing::UnorderedElementsAre(
                    "\"Title\" leaves its panel on the top",
                    StartsWith("the picture \"marks/mark.star\" at (103, 69)-(113, 79) overlaps "
                               "\"Score\" at ("),
                    "the picture \"marks/mark.star\" at (155, 95)-(165, 105) overlaps a button",
                    "the picture \"marks/mark.star\" at (193, 65)-(203, 75) leaves its panel on "
                    "the right",
                    "the picture \"marks/mark.star\" at (313, 15)-(323, 25) leaves the screen on "
                    "the right"));
    EXPECT_THAT(pbtest::layoutFaults(pbtest::readScreen(stage),
                                     {{"picture:marks/mark.", "button", "a test"},
                                      {"picture", "panel", "a test"},
                                      {"picture:mark", "screen", "a test"},
                                      {"Score", "picture:/mark.star", "a test"}}),
                ::testing::ElementsAre("\"Title\" leaves its panel on the top"));
}

}  // namespace
