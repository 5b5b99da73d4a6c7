// The toolkit fixture drawn off-screen on both device profiles. With
// POUNCEBERRY_KEEP_SCREENSHOT naming a file, the picture is kept to be looked at.
#include <memory>

#include "config/Hud.h"
#include "fixtures/Fixtures.h"
#include "menus/ConfirmWindow.h"
#include "platform/Renderer.h"
#include "src/hud/ToolkitFixture.h"

namespace {

struct Rgb {
    int r, g, b;
};

class ToolkitScreen : public pbtest::ToolkitFixture {
protected:
    explicit ToolkitScreen(platform::DeviceProfile device) : ToolkitFixture(device, 3) {}

    void look(const std::string& name) {
        auto fixture = pb::showFixture("toolkit", rt.app().groups[pb::Layer::Debug]);
        ASSERT_NE(fixture, nullptr);
        seconds(1);  // the stamp and the fades are done
        std::string error;
        auto shot = rt.screenshot(name, error);
        if (!shot) GTEST_SKIP() << "no off-screen renderer here: " << error;
        const auto& vp = rt.platform().stage().viewport;
        auto at = [&](double x, double y) {
            const auto p = vp.toPixels({x, y});
            const auto c = shot->at(static_cast<int>(p.x), static_cast<int>(p.y));
            return Rgb{c.r, c.g, c.b};
        };
        // The vignette darkens the backdrop at the left edge.
        const auto edge = at(1, 170), inward = at(40, 170);
        EXPECT_LT(edge.g, inward.g);
        // The confirmation's cream panel on the right, the slider's bar at the bottom left.
        const auto panel = at(rt.app().config.hud.screen.isPhone ? 300 : 240, 165);
        EXPECT_GT(panel.r, 230);
        EXPECT_GT(panel.g, 215);
        const auto bar = at(40, 182);
        EXPECT_LT(bar.r, 140) << "the dark wooden track";
        fixture->destroy();
        EXPECT_EQ(rt.app().groups[pb::Layer::Windows].numChildren(), 0u);
    }
};

class TabletToolkitScreen : public ToolkitScreen {
protected:
    TabletToolkitScreen() : ToolkitScreen(platform::DeviceProfile::tablet()) {}
};
class PhoneToolkitScreen : public ToolkitScreen {
protected:
    PhoneToolkitScreen() : ToolkitScreen(platform::DeviceProfile::phone()) {}
};

TEST_F(TabletToolkitScreen, ShowsEveryPieceBesideTheConfirmation) {
    look("toolkit-tablet.png");
}

TEST_F(PhoneToolkitScreen, ShowsEveryPieceBesideTheConfirmation) {
    look("toolkit-phone.png");
}

}  // namespace
