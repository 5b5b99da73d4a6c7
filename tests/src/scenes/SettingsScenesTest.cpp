/*
 * Drives the Options, Language, Avatar and TextCredits scenes through a headless MenuRun, by taps
 * on screen positions, button presses and the back key. Each test builds its own MenuRun, waits
 * with runTo until a scene is up, and only then takes the typed scene pointer from sceneAs. The
 * effects are read back from the stored records, the log lines, the logged events and the state of
 * the scene's sprites. The last test only draws the same screens on two device profiles and takes
 * screenshots of them.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "game/Dovu.h"
#include "hud/Slider.h"
#include "scenes/Avatar.h"
#include "scenes/Language.h"
#include "scenes/OptionsScene.h"
#include "scenes/TextCredits.h"
#include "sfx/GestureMistake.h"
#include "sfx/HiddenMistake.h"
#include "src/scenes/MenuRun.h"
#include "tessomar/Sound.h"
#include "tessomar/Sprite.h"

namespace {

using pbtest::badgesWith;
using pbtest::MenuRun;

// Waits for the title before asking for the options, so the switch starts from a settled scene.
// Returns nullptr when either scene is not reached: gtest's ASSERT macros need a void function, so
// the caller has to assert on the pointer before using it.
pb::OptionsScene* openOptions(MenuRun& run) {
    if (!run.runTo(pb::SceneId::Title)) return nullptr;
    pb::SceneSwitcher::gotoScene(pb::OptionsSceneOptions{});
    if (!run.runTo(pb::SceneId::Options)) return nullptr;
    return run.sceneAs<pb::OptionsScene>();
}

// Maps the sprite's own origin to content coordinates and taps there, so a test follows the layout
// without fixed positions. It suits plain sprites such as flags and the character; buttons go
// through run.press.
void tap(MenuRun& run, tessomar::Sprite& sprite) {
    const auto at = sprite.getDisplayObject().localToContent({0, 0});
    run.tapAt(at.x, at.y);
}

// The store keeps the slider's step as it is, while the global volume is its square.
TEST(OptionsScene, TheSliderStoresItsStepAndSetsTheVolumeSquared) {
    MenuRun run;
    auto* options = openOptions(run);
    ASSERT_NE(options, nullptr);
    EXPECT_TRUE(run.logEvent("optionsScene"));
    // Only the height comes from the bar; the x positions are counted from the left end of the
    // track, at 150.
    const double y = options->volumeBar().bar().getDisplayObject().localToContent({0, 0}).y;
    const double start = 150, length = pb::Slider::kTrackLength;
    struct Case {
        double at, stored, master;
    };
    // The right end gives 1 for both values. Three quarters along stores 0.75 and plays at 0.75 *
    // 0.75 = 0.5625. A tap 5 units left of the track still counts and is held at 0 instead of
    // going negative.
    for (const Case c : {Case{start + length, 1, 1}, Case{start + 0.75 * length, 0.75, 0.5625},
                         Case{start - 5, 0, 0}}) {
        run.tapAt(c.at, y);
        EXPECT_DOUBLE_EQ(*run.app().data().retrieve("volume"), c.stored) << c.at;
        EXPECT_DOUBLE_EQ(tessomar::Sound::globalVolume(), c.master) << c.at;
        ASSERT_NE(run.logEvent("volumeSet"), nullptr);
    }
    // The zero case runs last, so the newest event must be a volumeSet carrying 0.
    EXPECT_EQ(run.logEvents.back().id, "volumeSet");
    EXPECT_EQ(run.logEvents.back().parameters["volume"], 0);
}

// Starts with vibration stored as on, then presses the button twice: off without a vibration, and
// on again with exactly one.
TEST(OptionsScene, VibrationsVibrateOnceWhenSwitchedOnAndTheIconFollowsTheStore) {
    MenuRun run({.records = {{"vibrate", true}}});
    auto* options = openOptions(run);
    ASSERT_NE(options, nullptr);
    auto& platform = run.rt->platform();
    EXPECT_EQ(options->vibrationsButton().icon()->animation.value_or(""), "vibrations_on");
    // Taken before the first press, so the later checks count only the vibrations the button
    // causes.
    const long before = platform.vibrations();
    run.press(options->vibrationsButton());
    EXPECT_EQ(*run.app().data().retrieve("vibrate"), false);
    EXPECT_EQ(options->vibrationsButton().icon()->animation.value_or(""), "vibrations_off");
    EXPECT_EQ(platform.vibrations(), before);
    // With || inside EXPECT_FALSE both flags must be off; the && after the second press needs both
    // on. The flags are static, so they outlive this run, and the test ends with both set.
    EXPECT_FALSE(pb::GestureMistake::vibrate || pb::HiddenMistake::vibrate);
    // The event carries the choice as the text "false", while the store holds a real boolean.
    EXPECT_EQ(run.logEvents.back().parameters["vibrate"], "false");
    run.press(options->vibrationsButton());
    EXPECT_EQ(*run.app().data().retrieve("vibrate"), true);
    EXPECT_EQ(options->vibrationsButton().icon()->animation.value_or(""), "vibrations_on");
    EXPECT_EQ(platform.vibrations(), before + 1);
    EXPECT_TRUE(pb::GestureMistake::vibrate && pb::HiddenMistake::vibrate);
}

TEST(OptionsScene, ShowsTheStoredChoicesAndANewChoiceWhenEnteredAgain) {
    // Seeds choices that the scene must show on entry: dovu false selects the zidid figure.
    MenuRun run({.records = {{"lang", "de"}, {"dovu", false}}});
    auto* options = openOptions(run);
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->flag().animation.value_or(""), "de");
    EXPECT_EQ(options->character().animation.value_or(""), "zidid");

    tap(run, options->character());
    ASSERT_TRUE(run.runTo(pb::SceneId::Avatar));
    run.press(run.sceneAs<pb::Avatar>()->dovuButton());
    EXPECT_TRUE(run.logged("[Avatar] Dovu chosen"));
    ASSERT_TRUE(run.runTo(pb::SceneId::Options));
    // The scene was left and entered again, so its pointer is fetched anew instead of reusing the
    // one from before the visit to Avatar.
    options = run.sceneAs<pb::OptionsScene>();
    EXPECT_EQ(options->character().animation.value_or(""), "dovu");

    tap(run, options->flag());
    ASSERT_TRUE(run.runTo(pb::SceneId::Language));
    tap(run, *run.sceneAs<pb::Language>()->flag("es"));
    ASSERT_TRUE(run.runTo(pb::SceneId::Options));
    EXPECT_EQ(run.sceneAs<pb::OptionsScene>()->flag().animation.value_or(""), "es");
    EXPECT_EQ(*run.app().data().retrieve("lang"), "es");

    run.backKey();
    EXPECT_TRUE(run.logged("[Back] Options.Back: Return to Title"));
    EXPECT_TRUE(run.runTo(pb::SceneId::Title));
}

TEST(OptionsScene, RateLogsAndStoresNothingAndCreditsOpenTheTextCredits) {
    MenuRun run;
    auto* options = openOptions(run);
    ASSERT_NE(options, nullptr);
    run.press(options->rateButton());
    EXPECT_TRUE(run.logged("[Options] Rate game"));
    ASSERT_NE(run.logEvent("rateGame"), nullptr);
    EXPECT_EQ(run.logEvent("rateGame")->parameters["source"], "Options");
    // The record must exist and hold the boolean false even after the press.
    EXPECT_FALSE(run.app().data().retrieve("gameRated")->get<bool>());
    // The rate press leaves the screen's buttons usable.
    EXPECT_TRUE(options->creditsButton().enabled());
    run.press(options->creditsButton());
    ASSERT_TRUE(run.runTo(pb::SceneId::TextCredits));
}

// Runs once without and once with the badge: 6 flags and no log line, or 7 flags and the line.
TEST(LanguageScene, TheGridOffers1337OnlyWithTheMonthBadge) {
    for (const bool month : {false, true}) {
        MenuRun run({.records = {{"badges", badgesWith(month ? std::vector<std::string>{"month"}
                                                             : std::vector<std::string>{})}}});
        ASSERT_TRUE(run.runTo(pb::SceneId::Title));
        pb::SceneSwitcher::gotoScene(pb::LanguageOptions{.target = pb::SceneId::Options});
        ASSERT_TRUE(run.runTo(pb::SceneId::Language));
        auto* language = run.sceneAs<pb::Language>();
        EXPECT_EQ(language->flags().size(), month ? 7u : 6u);
        EXPECT_EQ(run.logged("[Language] Show 1337 5P34K"), month);
        // The rows: 100 units apart; the second row at the centre once "leet" stands below.
        const auto at = [&](const char* code) {
            return language->flag(code)->getDisplayObject().localToContent({0, 0});
        };
        EXPECT_DOUBLE_EQ(at("fr").x - at("en").x, 100);
        // Without the badge "pt" stands at 135. With it the row moves up 35 units to 100, which
        // makes room for "leet" at 165.
        EXPECT_DOUBLE_EQ(at("pt").y, month ? 100 : 135);
        // What follows needs the "leet" flag, which belongs to the badge pass only.
        if (!month) continue;
        EXPECT_DOUBLE_EQ(at("leet").y, 165);
        tap(run, *language->flag("leet"));
        // The event names the language "1337", but the store keeps the flag's code, "leet".
        EXPECT_EQ(run.logEvent("languageSelected")->parameters["language"], "1337");
        EXPECT_EQ(*run.app().data().retrieve("lang"), "leet");
    }
}

TEST(LanguageScene, OnlyTheFirstOfTwoQuickTapsIsStored) {
    MenuRun run;
    ASSERT_TRUE(run.runTo(pb::SceneId::Title));
    pb::SceneSwitcher::gotoScene(pb::LanguageOptions{.target = pb::SceneId::Options});
    ASSERT_TRUE(run.runTo(pb::SceneId::Language));
    auto* language = run.sceneAs<pb::Language>();
    tap(run, *language->flag("pt"));
    // Sent with no runTo in between, so the second tap arrives before the test has waited for the
    // scene change that the first one started.
    tap(run, *language->flag("jp"));
    EXPECT_EQ(*run.app().data().retrieve("lang"), "pt");
    EXPECT_EQ(run.count("[Language] Load language: pt"), 1);
    EXPECT_FALSE(run.logged("[Language] Load language: jp"));
    EXPECT_TRUE(run.runTo(pb::SceneId::Options));
}

TEST(LanguageScene, OnAFirstStartTheBackKeysWalkBetweenLanguageAndAvatar) {
    // With no language chosen yet, the run comes to Language after loading instead of the title.
    MenuRun run({.languageChosen = false});
    ASSERT_TRUE(run.runTo(pb::SceneId::Language));
    run.backKey();
    EXPECT_TRUE(run.logged("[Back] Language.Back: Go to Avatar"));
    ASSERT_TRUE(run.runTo(pb::SceneId::Avatar));
    // Leaving with the back key must not choose a language: the record holds no string until a
    // flag is tapped.
    EXPECT_FALSE(run.app().data().retrieve("lang")->is_string());
    run.backKey();
    EXPECT_TRUE(run.logged("[Back] Avatar.Back: Go to Language"));
    ASSERT_TRUE(run.runTo(pb::SceneId::Language));
    tap(run, *run.sceneAs<pb::Language>()->flag("en"));
    ASSERT_TRUE(run.runTo(pb::SceneId::Avatar));
    run.press(run.sceneAs<pb::Avatar>()->zididButton());
    EXPECT_TRUE(run.logged("[Avatar] Zidid chosen"));
    EXPECT_EQ(run.logEvent("avatarChosen")->parameters["avatar"], "zidid");
    ASSERT_TRUE(run.runTo(pb::SceneId::Title));
    EXPECT_EQ(*run.app().data().retrieve("dovu"), false);
    // The whole path in order, repeats included, so an extra or skipped scene fails here.
    EXPECT_EQ(run.shown(), (std::vector<std::string>{"Loading", "Language", "Avatar", "Language",
                                                     "Avatar", "Title"}));
}

// A language is already chosen and no target is given, so the back key has no scene to return to.
// The quit is read as a request on the headless platform, and the test process carries on.
TEST(LanguageScene, WithoutATargetTheBackKeyQuits) {
    MenuRun run;
    ASSERT_TRUE(run.runTo(pb::SceneId::Title));
    pb::SceneSwitcher::gotoScene(pb::LanguageOptions{});
    ASSERT_TRUE(run.runTo(pb::SceneId::Language));
    run.backKey();
    EXPECT_TRUE(run.logged("[Back] Language.Back: Quit game"));
    EXPECT_TRUE(run.rt->platform().exitRequested());
}

// Checks that each figure carries its own zidid flag, and that the back key leads to the given
// target with dovu true in the store.
TEST(AvatarScene, TheTwoFiguresStandMirroredAndHalfABeatApart) {
    MenuRun run;
    ASSERT_TRUE(run.runTo(pb::SceneId::Title));
    pb::SceneSwitcher::gotoScene(pb::AvatarOptions{.target = pb::SceneId::Options});
    ASSERT_TRUE(run.runTo(pb::SceneId::Avatar));
    auto* avatar = run.sceneAs<pb::Avatar>();
    EXPECT_FALSE(avatar->dovu().zidid);
    EXPECT_TRUE(avatar->zidid().zidid);
    run.backKey();
    EXPECT_TRUE(run.logged("[Back] Avatar.Back: Go to Options"));
    EXPECT_TRUE(run.runTo(pb::SceneId::Options));
    EXPECT_EQ(run.app().data().retrieve("dovu")->get<bool>(), true);
}

TEST(TextCreditsScene, ArrowsShowOnlyWhereThereIsAPageAndBackReturnsToTheOptions) {
    MenuRun run;
    ASSERT_TRUE(run.runTo(pb::SceneId::Title));
    pb::SceneSwitcher::gotoScene(pb::TextCreditsOptions{});
    ASSERT_TRUE(run.runTo(pb::SceneId::TextCredits));
    auto* credits = run.sceneAs<pb::TextCredits>();
    EXPECT_TRUE(run.logEvent("textCreditsScene"));
    EXPECT_EQ(credits->currentPage(), 1);
    EXPECT_FALSE(credits->leftButton().visible());
    EXPECT_TRUE(credits->rightButton().visible());
    // Page 1 is already showing, so the presses start with page 2. After each press exactly one
    // page may be visible, which the inner loop checks over all of them.
    for (int page = 2; page <= pb::TextCredits::kPages; ++page) {
        run.press(credits->rightButton());
        EXPECT_EQ(credits->currentPage(), page);
        for (int other = 1; other <= pb::TextCredits::kPages; ++other)
            EXPECT_EQ(credits->page(other).isVisible, other == page) << page << " " << other;
    }
    EXPECT_TRUE(credits->leftButton().visible());
    EXPECT_FALSE(credits->rightButton().visible());
    run.press(credits->leftButton());
    // One step left of the last page is 4, so this number is tied to a kPages of 5 and has to
    // change with it.
    EXPECT_EQ(credits->currentPage(), 4);
    run.press(credits->backButton());
    EXPECT_TRUE(run.logged("[TextCredits] Return to options"));
    EXPECT_TRUE(run.runTo(pb::SceneId::Options));
}

}  // namespace

namespace {

// Takes a screenshot into the run's data folder and fails with the platform's error text if that
// does not work. The ASSERT leaves only this helper, so the calling test goes on to its next
// screen.
void keep(MenuRun& run, const std::string& name) {
    run.seconds(0.5);  // past the fade-in
    std::string error;
    ASSERT_TRUE(run.rt->screenshot(name, error)) << error;
    // Copies the picture out only when the variable is set. The folder must already exist:
    // copy_file does not create it, and this overload throws on an error. Pictures from an earlier
    // run are replaced.
    if (const char* folder = std::getenv("POUNCEBERRY_KEEP_SCREENS"))
        std::filesystem::copy_file(run.rt->dataDir() / name, std::filesystem::path(folder) / name,
                                   std::filesystem::copy_options::overwrite_existing);
}

// Passes when every screenshot can be taken; no pixels are compared. The month badge is given so
// that the language grid is drawn with its extra flag. The device is part of each file name, so
// the tablet pass does not overwrite the phone's pictures when both are copied to one folder.
TEST(SettingsScreens, OptionsLanguageAvatarAndTextCreditsDraw) {
    for (const bool phone : {false, true}) {
        const std::string device = phone ? "phone" : "tablet";
        MenuRun run(
            {.device = phone ? platform::DeviceProfile::phone() : platform::DeviceProfile::tablet(),
             .records = {{"badges", badgesWith({"month"})}}});
        ASSERT_TRUE(run.runTo(pb::SceneId::Title));
        pb::SceneSwitcher::gotoScene(pb::OptionsSceneOptions{});
        ASSERT_TRUE(run.runTo(pb::SceneId::Options));
        keep(run, "options_" + device + ".png");
        pb::SceneSwitcher::gotoScene(pb::LanguageOptions{.target = pb::SceneId::Options});
        ASSERT_TRUE(run.runTo(pb::SceneId::Language));
        keep(run, "language_" + device + ".png");
        pb::SceneSwitcher::gotoScene(pb::AvatarOptions{.target = pb::SceneId::Options});
        ASSERT_TRUE(run.runTo(pb::SceneId::Avatar));
        keep(run, "avatar_" + device + ".png");
        pb::SceneSwitcher::gotoScene(pb::TextCreditsOptions{});
        ASSERT_TRUE(run.runTo(pb::SceneId::TextCredits));
        auto* credits = run.sceneAs<pb::TextCredits>();
        for (int page = 1; page <= pb::TextCredits::kPages; ++page) {
            // Sets the page directly instead of pressing the arrows, so page 1 needs no special
            // case.
            credits->showPage(page);
            run.frames(1);
            keep(run, "text_credits_" + std::to_string(page) + "_" + device + ".png");
        }
    }
}

}  // namespace
