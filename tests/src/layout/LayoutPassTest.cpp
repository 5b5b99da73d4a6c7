// The layout pass: every screen in its states, on the tablet and the phone,
// in the seven languages, read off the display tree. No text may run into
// another text or a button, or leave its panel or the screen.

#include <gtest/gtest.h>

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
            pbtest::MenuRun run(
                {.device = phone ? platform::DeviceProfile::phone()
                                 : platform::DeviceProfile::tablet(),
                 .records = records});
            pbtest::LayoutSession session(run, where);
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
    EXPECT_EQ(pbtest::layoutFaults(pbtest::readScreen(stage), {{"Animals", "21000", "a test"},
                                                               {"Time", "button", "a test"}}),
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

}  // namespace
