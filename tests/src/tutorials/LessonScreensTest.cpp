// Every lesson window drawn off-screen at a few beats of its first pass, on
// the tablet and on the phone, through `--fixture lessons`. With
// POUNCEBERRY_KEEP_SCREENS=folder each picture is kept there as
// lesson_<key>_<device>_<beat>.png to be looked at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "App.h"
#include "fixtures/Fixtures.h"
#include "fixtures/LessonsFixture.h"
#include "hud/SmallButton.h"
#include "hud/Window.h"
#include "platform/Particles.h"
#include "support/Paths.h"
#include "support/TestRuntime.h"
#include "tessomar/Lang.h"
#include "tessomar/Sound.h"
#include "tessomar/Sprite.h"
#include "tutorials/MimicWindow.h"
#include "tutorials/Tutorial.h"

namespace {

// Distinct coarse colours in the picture: a blank or half-drawn window has few.
int colours(const platform::Pixels& px) {
    std::set<int> seen;
    for (int y = 0; y < px.height; y += 4)
        for (int x = 0; x < px.width; x += 4) {
            const auto c = px.at(x, y);
            seen.insert((c.r / 32) * 64 + (c.g / 32) * 8 + c.b / 32);
        }
    return static_cast<int>(seen.size());
}

void drawEveryLesson(platform::DeviceProfile device, const std::string& name) {
    pbtest::TestRuntime rt({.device = device, .imageScale = 2});
    rt.app().groups.create(rt.platform().stage());
    rt.fw().lang = tessomar::Lang::create({.id = "en", .roots = {pbtest::sourceDir()}});
    rt.platform().particles().startAutoUpdate();
    auto fixture = std::dynamic_pointer_cast<pb::LessonsFixture>(
        pb::showFixture("lessons", rt.app().groups[pb::Layer::Debug]));
    ASSERT_TRUE(fixture);
    const char* keep = std::getenv("POUNCEBERRY_KEEP_SCREENS");
    const auto keys = pb::LessonsFixture::keys();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(keys[i]);
        fixture->open(i);
        auto* lesson = fixture->lesson();
        ASSERT_NE(lesson, nullptr);
        for (int f = 0; f < 60 && lesson->phase() != pb::Window::Phase::Idle; ++f) rt.frames(1);
        ASSERT_EQ(lesson->phase(), pb::Window::Phase::Idle);
        const auto* timeline = lesson->timeline();
        const double length = timeline ? timeline->duration() : 0;
        for (const double share : {0.12, 0.35, 0.6}) {
            if (timeline)
                for (int f = 0; f < 900 && timeline->time() < share * length; ++f) rt.frames(1);
            else
                rt.frames(20);  // nothing moves but the weapon's pulse
            const auto file = "lesson_" + keys[i] + "_" + name + "_" +
                              std::to_string(static_cast<int>(share * 100)) + ".png";
            std::string error;
            const auto px = rt.screenshot(file, error);
            ASSERT_TRUE(px) << error;
            EXPECT_GT(colours(*px), 12) << file;
            if (keep)
                std::filesystem::copy_file(rt.dataDir() / file, std::filesystem::path(keep) / file,
                                           std::filesystem::copy_options::overwrite_existing);
        }
    }
    // The memory game's row card is a lesson window too: its one OK under the row.
    fixture->open(0);
    fixture->lesson()->destroy();
    auto mimic = pb::MimicWindow::create(
        {.title = "Mimic", .animals = {"fox", "rabbit", "tortoise", "frog"}});
    rt.frames(40);
    EXPECT_TRUE(mimic->okButton().visible());
    const auto file = "mimic_window_" + name + ".png";
    std::string error;
    ASSERT_TRUE(rt.screenshot(file, error)) << error;
    if (keep)
        std::filesystem::copy_file(rt.dataDir() / file, std::filesystem::path(keep) / file,
                                   std::filesystem::copy_options::overwrite_existing);
    mimic->destroy();
    fixture->destroy();
    tessomar::Sound::tearDown();
    tessomar::Sprite::tearDown();
}

TEST(LessonScreens, EveryLessonDrawsOnATablet) {
    drawEveryLesson(platform::DeviceProfile::tablet(), "tablet");
}

TEST(LessonScreens, EveryLessonDrawsOnAPhone) {
    drawEveryLesson(platform::DeviceProfile::phone(), "phone");
}

}  // namespace
