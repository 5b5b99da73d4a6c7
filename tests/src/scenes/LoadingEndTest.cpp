/*
 * Starts the real application on a test platform and checks where the Loading scene leads for
 * different saves, screens and sign-in services. A test first makes the start-up object, then
 * writes the records it wants into the save, and only then runs it, because running posts the
 * event that sets the application going. The run gathers log lines frame by frame until Loading
 * has given way to another scene, and the scenes shown are read back from those lines.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/BadgeUnlocker.h"
#include "game/FramerateRegulator.h"
#include "game/RogueTracker.h"
#include "main.h"
#include "platform/KeyValueStore.h"
#include "scenes/Avatar.h"
#include "scenes/Language.h"
#include "scenes/Loading.h"
#include "scenes/SceneSwitcher.h"
#include "support/FakeGameServices.h"
#include "support/TestRuntime.h"
#include "tessomar/Events.h"
#include "tessomar/Lang.h"

namespace {

// A whole start-up through Loading to the first menu scene.
struct Start {
    // The runtime is told to make no context or app of its own, whatever the caller passed,
    // because pb::Main brings the app here. The runtime comes first since Main is built on its
    // platform.
    explicit Start(pbtest::TestRuntime::Options options = {}) {
        options.withContext = false;
        options.withApp = false;
        rt = std::make_unique<pbtest::TestRuntime>(options);
        main = std::make_unique<pb::Main>(rt->platform());
        // The analytics sink drops events in the simulator; the bus still carries them.
        events = rt->fw().bus.on<tessomar::LogEvent>(
            [this](const tessomar::LogEvent& e) { eventIds.push_back(e.id); });
    }
    // Runs until Loading has gone (at most `limit` frames); the frames it took.
    int run(int limit = 900) {
        // Gives -1 when the limit runs out, which is why the tests assert a result above 0. At 60
        // frames a second the default of 900 is 15 seconds.
        rt->platform().postSystemEvent(platform::SystemEventType::ApplicationStart);
        for (int f = 1; f <= limit; ++f) {
            rt->frames(1);
            collect();
            // The scene's name alone is not enough: the switcher must also be idle, so that the
            // tests can go on from a settled scene.
            if (pb::SceneSwitcher::getSceneName() != pb::SceneId::Loading &&
                !main->app().sceneSwitcher->busy())
                return f;
        }
        return -1;
    }
    // Lines are added to those already held, so the log of the whole start stays together. A test
    // that runs more frames itself has to call this again before it reads the lines.
    void collect() {
        for (auto& l : rt->takeLines()) lines.push_back(std::move(l));
    }
    bool has(const std::string& line) const {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    // The prefix is 19 characters long, so "[Scene] Show scene Title" gives "Title". The prefix
    // and the number must be changed together.
    std::vector<std::string> shown() const {
        std::vector<std::string> out;
        for (const auto& l : lines)
            if (l.rfind("[Scene] Show scene ", 0) == 0) out.push_back(l.substr(19));
        return out;
    }
    pb::App& app() { return main->app(); }

    // Members are destroyed from the last to the first: the subscription goes before the list it
    // writes to, and Main before the platform it was built on.
    std::unique_ptr<pbtest::TestRuntime> rt;
    std::unique_ptr<pb::Main> main;
    std::vector<std::string> lines;
    std::vector<std::string> eventIds;
    tessomar::Subscription events;
};

TEST(LoadingEnd, AFirstStartChoosesTheLanguageThenTheAvatar) {
    Start start;
    ASSERT_GT(start.run(), 0);
    EXPECT_EQ(start.shown(), (std::vector<std::string>{"Loading", "Language"}));
    EXPECT_TRUE(start.has("[Loading] Ready"));
    // The desktop has no game service: the sign-in ended at once and says so in the save.
    auto network = start.app().data().retrieve("gameNetwork");
    ASSERT_TRUE(network);
    EXPECT_EQ((*network)["accepted"], false);
    EXPECT_EQ((*network)["firstLaunch"], false);
    // The app-wide services run from now on, made (and so hearing the bus) in this order.
    const auto& app = start.app();
    ASSERT_TRUE(app.rogueTracker && app.badgeUnlocker && app.framerateRegulator);
    EXPECT_LT(app.rogueTracker->id(), app.badgeUnlocker->id());
    EXPECT_LT(app.badgeUnlocker->id(), app.framerateRegulator->id());
    const auto& ids = start.eventIds;
    // The second search begins at "device", so it finds "Start Session" only when that event came
    // later.
    const auto device = std::find(ids.begin(), ids.end(), "device");
    ASSERT_NE(device, ids.end());
    EXPECT_NE(std::find(device, ids.end(), "Start Session"), ids.end());
}

// With a language in the save neither the language nor the avatar screen is shown.
TEST(LoadingEnd, AStoredLanguageGoesToTheTitleInThatLanguage) {
    Start start;
    start.app().data().store("lang", "fr");
    ASSERT_GT(start.run(), 0);
    EXPECT_EQ(start.shown(), (std::vector<std::string>{"Loading", "Title"}));
    EXPECT_EQ(start.rt->fw().lang->getCurrentLanguage(), "fr");
}

// A stored value that names no known language counts as none: it is logged and the player is asked
// to choose, as on a first start.
TEST(LoadingEnd, AStoredLanguageThatIsNoTableIsNeverLoaded) {
    Start start;
    start.app().data().store("lang", "../../config/debug");
    ASSERT_GT(start.run(), 0);
    EXPECT_TRUE(start.has("[Loading] Stored language ../../config/debug is unknown"));
    EXPECT_EQ(start.shown(), (std::vector<std::string>{"Loading", "Language"}));
}

TEST(LoadingEnd, ASignInThatNeverAnswersEndsAtLoadingsOwnLimit) {
    // An Android player who accepted sign-in, with a service that never answers.
    auto device = platform::DeviceProfile::tablet();
    device.platformName = "Android";
    Start start({.device = device, .gameServices = "silent"});
    // Both values matter: this is not the first launch and sign-in was accepted, so Loading tries
    // to sign in and has an answer to wait for.
    start.app().data().store("gameNetwork", {{"firstLaunch", false}, {"accepted", true}});
    const int frames = start.run();
    ASSERT_GT(frames, 0);
    // Five seconds from Loading's creation, then the logo's closing quarter.
    EXPECT_GE(frames, 300);
    // Five seconds are 300 frames and the closing quarter is 15, which makes 315; the bound leaves
    // another 15 to spare.
    EXPECT_LE(frames, 330);
    EXPECT_EQ(start.shown().back(), "Language");
    // Whichever ended it, the wait ended once and Loading went on.
    EXPECT_EQ(std::count(start.lines.begin(), start.lines.end(), "[Loading] Ready"), 1);
}

TEST(LoadingEnd, OnAndroidAPlayerWhoDeclinedSignInIsNotAskedAtStart) {
    auto device = platform::DeviceProfile::tablet();
    device.platformName = "Android";
    Start start({.device = device});
    // The fake is put in place before the run, so it would record a call made at any point of the
    // start.
    auto& services = pbtest::FakeGameServices::install(start.rt->platform(), "Android");
    start.app().data().store("gameNetwork", {{"firstLaunch", false}, {"accepted", false}});
    ASSERT_GT(start.run(), 0);
    EXPECT_TRUE(services.calls.empty());
}

TEST(LoadingEnd, BorderStripsLieOnlyWhereTheScreenIsLargerThanTheContent) {
    struct Case {
        int width, height;
        std::size_t strips;
    };
    // The content keeps the shape of 960 by 600. At 1200 by 600 there are 240 pixels left over in
    // width, 120 on each side, and at 960 by 800 there are 200 left over in height, 100 above and
    // 100 below: two strips each time.
    for (const auto& c : {Case{960, 600, 0}, Case{1200, 600, 2}, Case{960, 800, 2}}) {
        auto device = platform::DeviceProfile::tablet();
        device.pixelWidth = c.width;
        device.pixelHeight = c.height;
        Start start({.device = device});
        ASSERT_GT(start.run(), 0);
        start.rt->frames(20);  // through the fade-out: Loading is destroyed
        EXPECT_EQ(start.app().groups[pb::Layer::Borders].numChildren(), c.strips)
            << c.width << " x " << c.height;
        EXPECT_FALSE(start.has("[Platform] Back key not handled: leave the application"));
    }
}

TEST(LoadingEnd, AFirstStartGoesThroughTheLanguageAndAvatarScreens) {
    Start start;
    ASSERT_GT(start.run(), 0);
    // The cast gives null when another scene is current, so a wrong turn fails at the assert and
    // not inside choose().
    auto* language = dynamic_cast<pb::Language*>(start.app().sceneSwitcher->current());
    ASSERT_NE(language, nullptr);
    language->choose("fr");
    // Forty frames, two thirds of a second, give the switch time to finish before the next scene
    // is asked for.
    start.rt->frames(40);
    auto* avatar = dynamic_cast<pb::Avatar*>(start.app().sceneSwitcher->current());
    ASSERT_NE(avatar, nullptr);
    avatar->chooseDovu(true);
    start.rt->frames(40);
    // The frames since run() were stepped by hand, so their lines are fetched here; without this
    // the list would end at "Language".
    start.collect();
    EXPECT_EQ(start.shown(), (std::vector<std::string>{"Loading", "Language", "Avatar", "Title"}));
    // The test only makes the choices; the screens themselves must have written both to the save.
    EXPECT_EQ(*start.app().data().retrieve("lang"), "fr");
    EXPECT_EQ(*start.app().data().retrieve("dovu"), true);
}

}  // namespace
