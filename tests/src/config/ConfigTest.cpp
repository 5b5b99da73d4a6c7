/*
 * Checks how the configuration is put together at load: values derived from the device's screen,
 * values fixed for the run, the badge table, and the developer switches with their override file.
 * Most tests start a TestRuntime on a chosen device profile and run mode and read its finished
 * config. The scaling and phone boundary tests call the table loaders directly, so they can give
 * exact screen figures that no profile has to match. The switches are the one part that changes
 * after loading, as taking a title jump uses up the switch behind it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "App.h"
#include "config/Badges.h"
#include "config/Config.h"
#include "config/Debug.h"
#include "config/Game.h"
#include "config/Hud.h"
#include "support/TestRuntime.h"

namespace {

// Builds the options for a given device; the mode defaults to the simulator, so a test of device
// behaviour has to ask for RunMode::Device.
pbtest::TestRuntime::Options on(platform::DeviceProfile device,
                                platform::RunMode mode = platform::RunMode::Simulator) {
    return {.mode = mode, .device = std::move(device)};
}

TEST(Config, DensityFactorsAndPhoneTestFollowTheDeviceProfile) {
    struct Case {
        platform::DeviceProfile device;
        bool phone;
    };
    for (const auto& c : {Case{platform::DeviceProfile::phone(), true},
                          Case{platform::DeviceProfile::tablet(), false}}) {
        pbtest::TestRuntime rt(on(c.device));
        const auto& config = rt.app().config;
        const double cdpi = rt.fw().utils.getCdpi();
        // The expected factor is worked out again from the runtime's own cdpi: 42 is the base, and
        // sparser screens are held at 1 rather than scaled down.
        const double density = std::max(1.0, cdpi / 42);
        const auto& factors = config.game.density;
        EXPECT_DOUBLE_EQ(factors.densityFactor, density) << c.device.profileName;
        EXPECT_DOUBLE_EQ(factors.sqrtFactor, std::sqrt(density));
        EXPECT_DOUBLE_EQ(factors.quarterFactor, std::pow(density, 0.25));
        // Shows the two gentler scalings in use: the fox's width grows with the square root of the
        // density, the rabbit's height with its fourth root.
        EXPECT_DOUBLE_EQ(config.game.fox.hitBox.width, 40 * factors.sqrtFactor);
        EXPECT_DOUBLE_EQ(config.game.rabbit.hitBox.height, 35 * factors.quarterFactor);
        EXPECT_DOUBLE_EQ(config.game.bear.hitBox.width, 40) << "not scaled";
        EXPECT_EQ(config.hud.screen.isPhone, c.phone) << c.device.profileName;
        EXPECT_EQ(config.hud.screen.fontSizeModifier, c.phone ? 1.5 : 1);
        EXPECT_EQ(config.hud.screen.halfWidth, 160);
        EXPECT_EQ(config.hud.screen.halfHeight, 100);
    }
    // The phone profile is a dense screen, the tablet the base density.
    pbtest::TestRuntime phone(on(platform::DeviceProfile::phone()));
    EXPECT_GT(phone.app().config.game.density.densityFactor, 1);
}

TEST(Config, DensityScaling) {
    const auto table = pb::loadTable(pb::runtimeDataDir() / "config" / "game.json");
    // A cdpi of 168 gives round factors: 168 / 42 = 4, its square root is 2 and its fourth root is
    // the square root of 2. The fox's width of 40 therefore becomes 80, and the side tolerance of
    // 20 becomes about 28.3.
    const auto dense = pb::loadGame(table, "game.json", {.cdpi = 168});
    EXPECT_DOUBLE_EQ(dense.density.densityFactor, 4);
    EXPECT_DOUBLE_EQ(dense.density.sqrtFactor, 2);
    EXPECT_DOUBLE_EQ(dense.density.quarterFactor, std::sqrt(2.0));
    EXPECT_DOUBLE_EQ(dense.fox.hitBox.width, 80);
    EXPECT_DOUBLE_EQ(dense.fox.hitBox.height, 100);
    EXPECT_DOUBLE_EQ(dense.tap.maxDistance, 10);
    EXPECT_DOUBLE_EQ(dense.sideScreenTolerance, 20 * std::sqrt(2.0));
    EXPECT_DOUBLE_EQ(*dense.machine.bigButton.hitBox.radius, 25 * std::sqrt(2.0));

    // 30 / 42 is about 0.71, which is raised to 1, so the hit box keeps the 40 written in the
    // table.
    const auto sparse = pb::loadGame(table, "game.json", {.cdpi = 30});
    EXPECT_EQ(sparse.density.densityFactor, 1);
    EXPECT_EQ(sparse.density.quarterFactor, 1);
    EXPECT_EQ(sparse.fox.hitBox.width, 40);
}

TEST(Config, PhoneTestAtTheBoundary) {
    const auto table = pb::loadTable(pb::runtimeDataDir() / "config" / "hud.json");
    // The limit is pinned between two close values: a diagonal of 5.5 still counts as a phone and
    // 5.6 no longer does.
    EXPECT_TRUE(pb::loadHud(table, "hud.json", {.screenDiagonal = 5.5}).screen.isPhone);
    EXPECT_FALSE(pb::loadHud(table, "hud.json", {.screenDiagonal = 5.6}).screen.isPhone);
}

TEST(Config, GameTableValuesFixedAtLoad) {
    for (const char* platformName : {"Android", "Linux"}) {
        auto device = platform::DeviceProfile::tablet();
        // Only the platform name differs between the two passes, which ties isAndroid to the name
        // and not to the screen.
        device.platformName = platformName;
        pbtest::TestRuntime rt(on(device));
        const auto& game = rt.app().config.game;
        EXPECT_EQ(game.isAndroid, std::string(platformName) == "Android");
        // The id may differ from run to run, so just its inclusive bounds are tested.
        EXPECT_GE(game.sessionId, 1);
        EXPECT_LE(game.sessionId, 10000);
        EXPECT_FALSE(game.version.empty());
    }
    pbtest::TestRuntime rt;
    const auto& game = rt.app().config.game;
    EXPECT_EQ(game.cooldownTime("tortoise"), 1.25);
    EXPECT_EQ(game.cooldownTime("fox"), 1) << "the default";
    // Compares addresses: kind() hands back the config's own member, not a copy, and null for a
    // name it doesn't know.
    EXPECT_EQ(game.kind("armadillo_heat"), &game.armadillo_heat);
    EXPECT_EQ(game.kind("unicorn"), nullptr);
    EXPECT_FALSE(game.bat.anchor.has_value());
    EXPECT_EQ(game.animals.presets.at("flowerskunk").attachment, "flower");
    EXPECT_EQ(game.animals.presets.at("flowerskunk").fartPower, 0.75);
    EXPECT_EQ(game.medals.arcade[pb::Difficulty::Nightmare].gold, 1200000);
    EXPECT_EQ(game.medals.speedrun.silver, 210);
    EXPECT_EQ(rt.app().config.hud.woodText.styles.size(), 7u);
    EXPECT_EQ(rt.app().config.hud.woodText.shadows.at("japanese").size(), 5u);
}

TEST(Config, TheBadgeTableHasItsFiftyKeysInOrder) {
    pbtest::TestRuntime rt;
    const auto& badges = rt.app().config.badges;
    // Asserted first because the loop below indexes the list up to 49.
    ASSERT_EQ(badges.list.size(), 50u);
    for (std::size_t i = 0; i < 50; ++i) EXPECT_EQ(badges.list[i].key, pb::badgeKeys()[i]);
    EXPECT_EQ(badges.list.front().key, "new_challenger");
    EXPECT_EQ(badges.list[19].key, "auto_hammer");
    EXPECT_EQ(badges.list.back().key, "credits");

    EXPECT_EQ(badges.bonus({"fox", "bird", "speed_kills"}), 17);
    // A target holds either a number or a text. This badge has the text "shiny"; the next one has
    // a number and is read through targetNumber().
    EXPECT_EQ(badges.find("speedrun_glitch")->target,
              (std::optional<std::variant<double, std::string>>("shiny")));
    EXPECT_EQ(badges.find("speedrun_speed")->targetNumber(), 0.95);
    const auto* credits = badges.find("credits");
    EXPECT_TRUE(credits->hidden);
    EXPECT_FALSE(credits->showProgress);
    for (const auto& b : badges.list) {
        if (b.key != "credits") {
            EXPECT_FALSE(b.hidden) << b.key;
        }
    }
    EXPECT_EQ(badges.find("bladewright")->hpModifier, 0.5);
    EXPECT_EQ(badges.find("arcade_easy")->continues, 4);
}

TEST(Config, DeveloperSwitchesOnTheDeviceAndInTheSimulator) {
    pbtest::TestRuntime device(on(platform::DeviceProfile::tablet(), platform::RunMode::Device));
    pb::DebugConfig debug = device.app().config.debug;
    // From here on the name hides the on() helper, so the device runtime has to be built before
    // this line.
    int on = 0;
    pb::DebugConfig::forEachSwitch(debug, [&](const char* name, const auto& value) {
        // The visitor is called with values of several types. The compile-time test keeps the
        // boolean ones and skips the numbers and texts, which are checked by name below.
        if constexpr (std::is_same_v<std::decay_t<decltype(value)>, bool>) {
            if (value) {
                ++on;
                EXPECT_STREQ(name, "enableDebugMenu");
            }
        }
    });
    // Together with the name check in the loop, a count of one proves that the debug menu's switch
    // is set and that no other boolean is.
    EXPECT_EQ(on, 1) << "a device build starts with only the debug menu's code enabled";
    EXPECT_FALSE(debug.forceLanguage.has_value());
    EXPECT_EQ(debug.defaultDifficulty, "hard");
    EXPECT_EQ(debug.lagSkipFrames, 6);

    pbtest::TestRuntime simulator;
    EXPECT_TRUE(simulator.app().config.debug.activated) << "developer mode in the simulator";
    EXPECT_FALSE(simulator.app().config.debug.keepsProgress());
    // Developer mode by itself doesn't keep progress; testUnlock turns that round while the mode
    // stays active.
    simulator.app().config.debug.testUnlock = true;
    EXPECT_TRUE(simulator.app().config.debug.keepsProgress());
}

TEST(Config, AnOverrideFileSetsSwitchesForOneRun) {
    // Run in device mode, where developer mode is off by default, so the check that activated
    // stays false has something to prove.
    pbtest::TestRuntime rt(on(platform::DeviceProfile::tablet(), platform::RunMode::Device));
    const auto file = rt.dataDir() / "switches.json";
    // The stream is a temporary and closes at the end of this statement, so the text is on disk
    // before loadConfig opens the file.
    std::ofstream(file) << R"({"noLoading": true, "firstLevel": 7, "forceLanguage": "de",
                             // comments are fine here too
                             "slowModeRatio": 0.5})";
    pb::ConfigOptions options;
    options.debugSwitches = file;
    const auto debug = pb::loadConfig(options).debug;
    EXPECT_TRUE(debug.noLoading);
    EXPECT_EQ(debug.firstLevel, 7);
    EXPECT_EQ(debug.forceLanguage, "de");
    EXPECT_EQ(debug.slowModeRatio, 0.5);
    EXPECT_FALSE(debug.activated) << "the others keep their defaults";

    // Opening the file again empties it first, so the bad value is now its entire content.
    std::ofstream(file) << R"({"firstLevel": "seven"})";
    try {
        pb::loadConfig(options);
        ADD_FAILURE() << "no error";
    } catch (const pb::DataError& e) {
        EXPECT_EQ(e.file(), file.string());
        EXPECT_EQ(e.key(), "firstLevel");
    }
}

TEST(Config, TitleJumpsHappenOnceEachInTheirOrder) {
    // A bare DebugConfig is enough, as the jumps depend on the switches alone. Options is set
    // before Arcade here but comes out after it, so the order is takeTitleJump's own and not that
    // of the assignments.
    pb::DebugConfig debug;
    debug.showOptions = true;
    debug.showArcade = true;
    auto first = debug.takeTitleJump();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->scene, "Arcade");
    EXPECT_EQ(first->logLine, "[Title] Auto-go to Arcade");
    EXPECT_TRUE(first->instantFadeOut);
    auto second = debug.takeTitleJump();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->scene, "Options");
    // Both switches were cleared as their jumps were taken, so an empty result ends the sequence.
    EXPECT_FALSE(debug.takeTitleJump());

    // The arcade run also clears the arcade menu's jump.
    debug.playArcade = debug.showArcade = true;
    // The difficulty is read when the jump is taken and ends up in its log line.
    debug.defaultDifficulty = "nightmare";
    EXPECT_EQ(debug.takeTitleJump()->logLine, "[Title] Auto-Play Arcade nightmare");
    EXPECT_FALSE(debug.takeTitleJump());

    // So does the challenge run the challenges menu's.
    debug.playChallenge = debug.showSandbox = debug.showChallenges = true;
    // Three switches give two jumps: the sandbox first, then the challenge run, which clears the
    // challenges menu's switch along with its own.
    EXPECT_EQ(debug.takeTitleJump()->id, pb::TitleJumpId::ShowSandbox);
    const auto challenge = debug.takeTitleJump();
    EXPECT_EQ(challenge->logLine, "[Title] Auto-Play Challenge mimic");
    EXPECT_FALSE(challenge->instantFadeOut) << "the challenge jump fades out as usual";
    EXPECT_FALSE(debug.takeTitleJump());
}

}  // namespace
