/*
 * Boots pb::Main on a headless runtime and checks what start-up produces: the console banner, the
 * volume, the display layers and the answers to system events. The last two tests call the
 * command-line parser alone. A boot test builds the runtime first and pb::Main on its platform
 * second, because construction prints the banner and applies stored settings. Posted system events
 * are followed by frames before their effect is checked. takeLines() empties the console, so a
 * later call sees only newer lines, and tests call it once before the step whose output they
 * compare.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "App.h"
#include "hud/TouchPreventer.h"
#include "main.h"
#include "platform/KeyValueStore.h"
#include "scenes/SceneSwitcher.h"
#include "support/TestRuntime.h"
#include "tessomar/Events.h"
#include "tessomar/Sound.h"
#include "tessomar/Sprite.h"

namespace {

// Leaves out the runtime's own context and app, because the tests construct pb::Main themselves
// and reach the app through main.app().
pbtest::TestRuntime::Options bare(
    platform::DeviceProfile device = platform::DeviceProfile::tablet()) {
    return {.withContext = false, .withApp = false, .device = device};
}

// The banner is checked by position: 14 lines of art, then version, session and date lines up to
// index 18, then twelve device lines. One line more or less near the top shifts the checks after
// it.
TEST(Startup, BannerLinesInOrder) {
    struct Case {
        platform::DeviceProfile device;
        std::string density, size, resolution;
    };
    // The size is the screen diagonal in inches: the tablet has sqrt(960² + 600²) = 1132.1 pixels,
    // and at 96 dpi that is 11.79. The phone's 1509.4 pixels at 302 dpi give 4.998, printed as 5.
    const Case cases[] = {
        {platform::DeviceProfile::tablet(), "Screen density: 96 dpi (32 cdpi)",
         "Screen size: 11.79", "Screen resolution: 960x600"},
        {platform::DeviceProfile::phone(), "Screen density: 302 dpi (75.5 cdpi)", "Screen size: 5",
         "Screen resolution: 1280x800"},
    };
    for (const auto& c : cases) {
        pbtest::TestRuntime rt(bare(c.device));
        pb::Main main(rt.platform());
        const auto lines = rt.takeLines();
        ASSERT_GE(lines.size(), 31u);
        for (int i = 0; i < 14; ++i) EXPECT_EQ(lines[i].size(), 35u) << "art line " << i;
        EXPECT_EQ(lines[0], std::string(35, ' '));
        EXPECT_EQ(lines[6], std::string(35, ' '));
        EXPECT_EQ(lines[14], "Pounceberry version 4.1.1");
        EXPECT_FALSE(lines[15].empty());
        // Accepts 1 to 10000 without leading zeros: the first branch covers 1 to 9999, the second
        // only 10000.
        EXPECT_TRUE(std::regex_match(lines[16], std::regex("Session id: ([1-9][0-9]{0,3}|10000)")))
            << lines[16];
        EXPECT_EQ(lines[17], " ");
        // Month and day carry no leading zero, so 2024/3/7 matches and 2024/03/07 does not.
        EXPECT_TRUE(std::regex_match(
            lines[18], std::regex("Current date: 20[0-9]{2}/[1-9][0-2]?/[1-9][0-9]?")))
            << lines[18];
        const std::vector<std::string> rest(lines.begin() + 19, lines.begin() + 31);
        EXPECT_EQ(rest, (std::vector<std::string>{
                            " ", "Device: desktop (" + c.device.deviceName + ")",
                            "Model: " + c.device.model + " (x86_64)", "Platform: Linux desktop",
                            "Store: none", " ", c.resolution, c.density, c.size, " ",
                            "Max texture size: 8k", " "}));
    }
}

// The stored value is a slider position and the master volume its square, so half way, 0.5, plays
// at 0.25 while 0 and 1 stay as they are.
TEST(Startup, StoredVolumeIsAppliedSquared) {
    const std::pair<double, double> cases[] = {{0, 0}, {1, 1}, {0.5, 0.25}};
    for (const auto& [stored, master] : cases) {
        pbtest::TestRuntime rt(bare());
        {
            // The setting has to be on disk before pb::Main is built, and the inner scope closes
            // this store first.
            platform::KeyValueStore store(rt.dataDir());
            store.box("data").store("volume", stored);
            ASSERT_TRUE(store.box("data").save());
        }
        // 0.7 is none of the expected results, so a start-up that left the volume alone would fail
        // in each case.
        tessomar::Sound::setGlobalVolume(0.7);
        pb::Main main(rt.platform());
        EXPECT_DOUBLE_EQ(tessomar::Sound::globalVolume(), master) << stored;
    }
}

TEST(Startup, CreatesTheLayersAndWaitsForTheApplicationStart) {
    pbtest::TestRuntime rt(bare());
    pb::Main main(rt.platform());
    EXPECT_EQ(rt.platform().stage().numChildren(), 27u);
    EXPECT_EQ(rt.platform().stage().child(0)->name, "background");
    EXPECT_EQ(rt.platform().stage().child(26)->name, "securityTouch");
    EXPECT_FALSE(pb::SceneSwitcher::getSceneName().has_value()) << "nothing shows before start";
    // Drops the banner, so that index 0 below is the first line the start event causes.
    rt.takeLines();
    rt.platform().postSystemEvent(platform::SystemEventType::ApplicationStart);
    rt.frames(1);
    const auto lines = rt.takeLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "[System] applicationStart");
    EXPECT_EQ(lines[1], "[Scene] Show scene Loading");
    EXPECT_EQ(pb::SceneSwitcher::getSceneName(), pb::SceneId::Loading);
}

// Suspending blocks touch within one frame. Resuming lifts the pause on the first frame but keeps
// touch blocked until the third, so the two are checked separately.
TEST(Startup, SuspendBlocksTouchAndAsksForAPauseResumeGivesTouchBackThreeFramesLater) {
    pbtest::TestRuntime rt(bare());
    pb::Main main(rt.platform());
    std::vector<tessomar::RequirePause> pauses;
    auto sub = tessomar::ctx().bus.on<tessomar::RequirePause>(
        [&](const tessomar::RequirePause& e) { pauses.push_back(e); });
    rt.platform().postSystemEvent(platform::SystemEventType::ApplicationStart);
    rt.frames(2);
    rt.takeLines();
    // The reference holds only while the app runs; the exit test below shows the pointer is reset
    // at exit.
    auto& blocker = *main.app().touchPreventer;

    rt.platform().postSystemEvent(platform::SystemEventType::ApplicationSuspend);
    rt.frames(1);
    // Compares the whole output of the frame, so an extra line fails as well as a missing one.
    EXPECT_EQ(rt.takeLines(), (std::vector<std::string>{"[System] applicationSuspend",
                                                        "[TouchPreventer] Prevent touch"}));
    ASSERT_EQ(pauses.size(), 1u);
    EXPECT_TRUE(pauses[0].status);
    EXPECT_TRUE(pauses[0].system);
    EXPECT_TRUE(blocker.preventing());

    rt.platform().postSystemEvent(platform::SystemEventType::ApplicationResume);
    rt.frames(1);
    ASSERT_EQ(pauses.size(), 2u);
    EXPECT_FALSE(pauses[1].status);
    EXPECT_TRUE(pauses[1].system);
    EXPECT_TRUE(blocker.preventing());
    rt.frames(1);
    EXPECT_TRUE(blocker.preventing());
    rt.frames(1);
    EXPECT_FALSE(blocker.preventing()) << "the third frame event after the resume restores";
    EXPECT_EQ(rt.takeLines(), (std::vector<std::string>{"[System] applicationResume",
                                                        "[TouchPreventer] Restore touch"}));

    // A second suspend within the release window keeps touches blocked.
    rt.platform().postSystemEvent(platform::SystemEventType::ApplicationResume);
    // Stops one frame short of the third, at which touch would be given back.
    rt.frames(2);
    rt.platform().postSystemEvent(platform::SystemEventType::ApplicationSuspend);
    // Five frames run well past the point where the earlier resume would have released touch, so
    // the second suspend must have cancelled that release.
    rt.frames(5);
    EXPECT_TRUE(blocker.preventing());
}

TEST(Startup, ExitTearsDownTheSceneAndTheLayers) {
    pbtest::TestRuntime rt(bare());
    pb::Main main(rt.platform());
    rt.platform().postSystemEvent(platform::SystemEventType::ApplicationStart);
    rt.frames(2);
    rt.takeLines();
    // Without this the unloading check below would also pass for a sheet that had never been
    // loaded.
    ASSERT_TRUE(tessomar::Sprite::isLoaded("quillori"));
    // No frame runs after this call, so the teardown has to be complete when it returns.
    rt.platform().deliverExit();
    const auto lines = rt.takeLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "[System] applicationExit");
    EXPECT_EQ(lines[1], "[TouchPreventer] Prevent touch");
    EXPECT_EQ(main.app().sceneSwitcher->current(), nullptr);
    EXPECT_FALSE(tessomar::Sprite::isLoaded("quillori")) << "sheets are unloaded at exit";
    EXPECT_EQ(rt.platform().stage().numChildren(), 0u);
    EXPECT_EQ(main.app().touchPreventer, nullptr);
}

TEST(Startup, CommandLine) {
    std::string error;
    // The options come in mixed order, flags between options with values, so a value taken wrongly
    // would shift the ones behind it.
    auto ok = pb::parseArguments({"--headless", "--frames", "600", "--simulator", "--device",
                                  "phone", "--seed", "7", "--system-event", "10:applicationSuspend",
                                  "--record", "in.jsonl", "--replay", "out.jsonl", "--mix-audio"},
                                 error);
    ASSERT_TRUE(ok) << error;
    EXPECT_TRUE(ok->platform.headless);
    EXPECT_EQ(ok->platform.frames, 600);
    EXPECT_TRUE(ok->platform.mode == platform::RunMode::Simulator);
    EXPECT_EQ(ok->platform.device.profileName, "phone");
    EXPECT_EQ(ok->platform.seed, 7u);
    ASSERT_EQ(ok->platform.scheduledSystemEvents.size(), 1u);
    // The text 10:applicationSuspend is split at the colon into a number and an event name; the
    // name ends up as the second member.
    EXPECT_EQ(ok->platform.scheduledSystemEvents[0].second,
              platform::SystemEventType::ApplicationSuspend);
    EXPECT_EQ(ok->platform.recordFile, "in.jsonl");
    EXPECT_EQ(ok->platform.replayFile, "out.jsonl");
    EXPECT_TRUE(ok->platform.mixAudio);
    EXPECT_FALSE(pb::parseArguments({"--headless"}, error)->platform.mixAudio);

    // Covers a missing value, a value that is no number, a negative one, an unknown device, an
    // event without a colon, an unknown event name and an unknown option.
    const std::vector<std::vector<std::string>> bad = {{"--frames"},
                                                       {"--frames", "abc"},
                                                       {"--frames", "-1"},
                                                       {"--device", "toaster"},
                                                       {"--system-event", "soon"},
                                                       {"--system-event", "10:somethingElse"},
                                                       {"--record"},
                                                       {"--replay"},
                                                       {"--bogus"}};
    for (const auto& args : bad) {
        // Emptied for each case, so a message left by the previous one cannot satisfy the check.
        error.clear();
        EXPECT_FALSE(pb::parseArguments(args, error)) << args[0];
        EXPECT_FALSE(error.empty());
    }
}

// In 32 bits 2147483648 would wrap to a negative number and 4294967296 to 0, and -1 read as an
// unsigned seed would become the largest one. These must be refused with a message naming the
// range.
TEST(Startup, NumbersOfTheCommandLineAreRangeCheckedNeverWrapped) {
    const struct {
        std::vector<std::string> args;
        std::string error;
    } bad[] = {
        {{"--frames", "2147483648"},
         "--frames: expected a whole number from 0 to 2147483647, got 2147483648"},
        {{"--frames", "4294967296"},
         "--frames: expected a whole number from 0 to 2147483647, got 4294967296"},
        {{"--frames", "-1"}, "--frames: expected a whole number from 0 to 2147483647, got -1"},
        {{"--frames", " 5"}, "--frames: expected a whole number from 0 to 2147483647, got  5"},
        {{"--frames", "5x"}, "--frames: expected a whole number from 0 to 2147483647, got 5x"},
        {{"--seed", "-1"},
         "--seed: expected a whole number from 0 to 18446744073709551615, got -1"},
        {{"--seed", "18446744073709551616"},
         "--seed: expected a whole number from 0 to 18446744073709551615, got "
         "18446744073709551616"},
        {{"--seed", std::string(5000, '9')}, "--seed: expected a whole number from 0 to"},
        {{"--system-event", "2147483648:applicationSuspend"},
         "--system-event: expected a whole number from 0 to 2147483647, got 2147483648"},
        {{"--data-dir", ""}, "--data-dir needs a folder, got an empty text"},
        {{"--alert-answer", "0"}, "--alert-answer: expected a whole number from 1 to 9, got 0"},
        {{"--alert-answer", "10"}, "--alert-answer: expected a whole number from 1 to 9, got 10"},
    };
    for (const auto& c : bad) {
        std::string error;
        EXPECT_FALSE(pb::parseArguments(c.args, error)) << c.args[0] << " " << c.args[1];
        // Finding the text at position 0 means the message starts with it, so a case may give only
        // the beginning, as the 5000-digit seed does.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        // Keeps an overlong argument from being echoed in full.
        EXPECT_LT(error.size(), 200u);
    }
    // The ends of each range are fine.
    std::string error;
    const auto ok = pb::parseArguments({"--frames", "2147483647", "--seed", "18446744073709551615",
                                        "--system-event", "0:applicationSuspend"},
                                       error);
    ASSERT_TRUE(ok) << error;
    EXPECT_EQ(ok->platform.frames, 2147483647);
    EXPECT_EQ(ok->platform.seed, 18446744073709551615u);
}

}  // namespace
