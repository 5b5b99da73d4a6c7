/*
 * Drives the pause menu, the saved-game window and the failed-save message with simulated taps and
 * back keys, then checks what comes out: log lines, bus requests, scenes asked for, and the box
 * file in memory and on disk. The first fixture registers stub scene factories that only record a
 * name, so leaving a menu can be seen without building the real scene. Buttons are pressed by
 * index, and an index means something else once the page changes. The second fixture renders the
 * same windows for two device profiles and judges them by single pixels. Tests that make the disk
 * refuse writes allow them again before they end.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/Environment.h"
#include "hud/Button.h"
#include "hud/SmallButton.h"
#include "menus/ConfirmWindow.h"
#include "menus/MessageWindow.h"
#include "menus/ModalWindow.h"
#include "menus/PauseMenu.h"
#include "menus/ResumeSavedGameWindow.h"
#include "platform/BoxFiles.h"
#include "platform/Text.h"
#include "scenes/SceneSwitcher.h"
#include "sfx/Narrator.h"
#include "src/hud/ToolkitFixture.h"
#include "tessomar/ParticleEmitter.h"

namespace {

// The menus on the toolkit, with the menu scenes they lead to standing by.
class PauseMenuTest : public pbtest::ToolkitFixture {
protected:
    void SetUp() override {
        ToolkitFixture::SetUp();
        pb::Narrator::mute();
        auto& switcher = *rt.app().sceneSwitcher;
        // Builds a factory for one recorded name. The inner lambda takes any options type, so one
        // helper serves both scenes whose options don't matter here.
        const auto scene = [this](const char* name) {
            return [this, name](const auto&) {
                shown.push_back(name);
                return std::make_shared<pb::Scene>();
            };
        };
        switcher.registerScene<pb::ChallengesOptions>(scene("Challenges"));
        switcher.registerScene<pb::ArcadeOptions>(scene("Arcade"));
        // Title and Game get their own factories because the test must know which options came
        // along: the recorded name tells a plain title from one with second buttons, and a
        // restored game from a new one.
        switcher.registerScene<pb::TitleOptions>([this](const pb::TitleOptions& o) {
            shown.push_back(o.showSecondButtons ? "Title second buttons" : "Title");
            return std::make_shared<pb::Scene>();
        });
        switcher.registerScene<pb::GameOptions>([this](const pb::GameOptions& o) {
            shown.push_back(o.restoreSave ? "Game restoring" : "Game");
            return std::make_shared<pb::Scene>();
        });
        pauses = rt.fw().bus.on<tessomar::RequirePause>([this](const tessomar::RequirePause& e) {
            requests.push_back(e.status ? "pause" : "resume");
        });
    }
    void TearDown() override {
        pb::Narrator::unmute();
        ToolkitFixture::TearDown();
    }
    // Takes the centre from the button's own group origin, converted to content coordinates at the
    // moment of the press. Let the window finish opening first, as the tests do with half a
    // second, or the tap aims at a button still on its way.
    void press(pb::ModalWindow& modal, std::size_t i) {
        const auto at = modal.buttons().at(i)->displayGroup().localToContent({0, 0});
        tap(at.x, at.y);
        seconds(0.3);
    }

    // Whether a text node anywhere on the stage shows this (a line of a wood text).
    bool shownText(const std::string& text) {
        // Walks the stage depth first with its own stack. Hidden nodes count too, since visibility
        // is not looked at, and a text matches when it merely contains the wanted one, so an empty
        // string would match the first text node found.
        std::vector<const platform::DisplayObject*> open = {&rt.platform().stage()};
        while (!open.empty()) {
            const auto* node = open.back();
            open.pop_back();
            if (const auto* t = dynamic_cast<const platform::TextObject*>(node);
                t && t->text().find(text) != std::string::npos)
                return true;
            if (const auto* g = dynamic_cast<const platform::Group*>(node))
                for (const auto& child : g->children()) open.push_back(child.get());
        }
        return false;
    }
    // A message window goes when the dimmed screen around it is touched.
    void touchDimmedArea() {
        // The point lies in the content's top left corner, outside the panel; the half second lets
        // the window close.
        tap(4, 4);
        seconds(0.5);
    }

    std::vector<std::string> shown;
    std::vector<std::string> requests;
    // Declared last, so it is destroyed before the two vectors, one of which its handler writes
    // to.
    tessomar::Subscription pauses;
};

TEST_F(PauseMenuTest, TheBackKeyResumesFromTheMainPageAndReturnsFromTheQuitPage) {
    auto menu = pb::PauseMenu::create({.mode = pb::GameModeId::Arcade});
    seconds(0.5);
    EXPECT_TRUE(logged("[Pause] Open pause menu"));
    EXPECT_TRUE(logged("[Pause] Main"));
    press(menu->modal(), 1);  // quit
    EXPECT_TRUE(logged("[Pause] Main: <Quit>"));
    EXPECT_TRUE(menu->onQuitPage());
    backKey();
    seconds(0.3);
    EXPECT_TRUE(logged("[Pause] Quit: <No>"));
    EXPECT_FALSE(menu->onQuitPage());
    // The list has been filling since SetUp, so being empty here also shows that opening the menu
    // sent no request of its own.
    EXPECT_TRUE(requests.empty()) << "the quit page's back sends nothing";
    backKey();
    seconds(0.3);
    EXPECT_TRUE(logged("[Pause] Main: <Resume>"));
    EXPECT_EQ(requests, std::vector<std::string>{"resume"});
    menu->destroy();
}

TEST_F(PauseMenuTest, QuittingLeadsToTheModesMenuScreen) {
    struct Case {
        pb::GameModeId mode;
        std::string scene;
    };
    for (const auto& c : {Case{pb::GameModeId::Challenges, "Challenges"},
                          Case{pb::GameModeId::Test, "Title second buttons"}}) {
        // The record outlives one round, and the check below wants exactly one scene, so the first
        // round's name must go.
        shown.clear();
        auto menu = pb::PauseMenu::create({.mode = c.mode});
        seconds(0.5);
        // Index 1 on the main page opens the quit page; index 0 on that page is then "yes".
        // Swapping the two presses would hit other buttons.
        press(menu->modal(), 1);
        press(menu->modal(), 0);  // yes
        EXPECT_TRUE(logged("[Pause] Quit: <Yes>"));
        seconds(0.5);
        EXPECT_EQ(shown, std::vector<std::string>{c.scene});
        menu->destroy();
    }
}

TEST_F(PauseMenuTest, TheMailButtonComesOnlyWithItsDeveloperSwitch) {
    auto plain = pb::PauseMenu::create({});
    EXPECT_EQ(plain->mailButton(), nullptr);
    plain->destroy();
    rt.app().config.debug.showMailButton = true;
    auto withMail = pb::PauseMenu::create({});
    ASSERT_NE(withMail->mailButton(), nullptr);
    withMail->destroy();
}

TEST_F(PauseMenuTest, ErasingTheSavedGameAsksFirstAndKeepsTheRunOnNo) {
    auto& box = rt.app().data();
    // Every saved key gets a value, so that the loop at the end can show that the erase took each
    // of them and not just the main one.
    for (const char* key : pb::ResumeSavedGameWindow::kSavedKeys) box.store(key, {{"level", 3}});
    box.save();
    // Counting, rather than setting a flag, would reveal a close reported twice.
    int closed = 0;
    auto window = pb::ResumeSavedGameWindow::create({.onClose = [&] { ++closed; }});
    seconds(0.5);
    EXPECT_TRUE(logged("[SavedGame] Resume?"));
    auto& modal = window->modal();
    ASSERT_EQ(modal.buttons().size(), 3u);
    press(modal, 1);
    EXPECT_TRUE(logged("[Confirm] Yes or no?"));
    // While the question is open the buttons beneath it are disabled; answering "no" must bring
    // all three back, or the window would be stuck.
    EXPECT_FALSE(modal.buttons()[0]->enabled());
    backKey();  // "no"
    seconds(0.3);
    for (const auto& b : modal.buttons()) EXPECT_TRUE(b->enabled());
    EXPECT_TRUE(box.has("savedGame"));
    press(modal, 1);
    // Holding the confirmation keeps it at hand while press() works on its modal and lets the
    // frames run. It is let go before the results are checked.
    auto confirm = window->confirmation();
    ASSERT_TRUE(confirm);
    press(confirm->modal(), 0);  // yes
    confirm.reset();
    for (const char* key : pb::ResumeSavedGameWindow::kSavedKeys) EXPECT_FALSE(box.has(key));
    EXPECT_TRUE(box.lastError().empty());
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(window->alive());
}

TEST_F(PauseMenuTest, AnEraseTheDiskRefusesIsToldToThePlayerAndKeptForTheNextSave) {
    auto& box = rt.app().data();
    for (const char* key : pb::ResumeSavedGameWindow::kSavedKeys) box.store(key, {{"level", 3}});
    // This save has to succeed before writes are refused: it puts the keys on disk, so finding one
    // there later proves that the erase did not reach the file.
    ASSERT_TRUE(box.save());
    ASSERT_EQ(boxfiles::refuseWrites(box.path()), "");
    int closed = 0;
    auto window = pb::ResumeSavedGameWindow::create({.onClose = [&] { ++closed; }});
    seconds(0.5);
    press(window->modal(), 1);
    auto confirm = window->confirmation();
    ASSERT_TRUE(confirm);
    press(confirm->modal(), 0);  // yes
    confirm.reset();
    EXPECT_TRUE(box.failing());
    EXPECT_TRUE(boxfiles::valueOf(box.path(), "savedGame")) << "still on disk";
    // The message window says so, in the player's language, before the window closes.
    seconds(1);
    const auto message = rt.fw().lang->translate("saveFailedMessage");
    // Only the first line is looked for, because each line of a wood text is a text node of its
    // own. For a message without a line break, find returns npos and substr keeps the whole text.
    EXPECT_TRUE(shownText(message.substr(0, message.find('\n'))));
    // The close callback waits for the player to dismiss the message, so it is still uncalled here
    // and comes once after the touch.
    EXPECT_EQ(closed, 0);
    touchDimmedArea();
    EXPECT_EQ(closed, 1);

    ASSERT_EQ(boxfiles::allowWrites(box.path()), "");
    // Nothing is erased a second time: the removal is still pending in memory, and the next
    // ordinary save carries it to disk.
    ASSERT_TRUE(box.save()) << box.lastError();
    for (const char* key : pb::ResumeSavedGameWindow::kSavedKeys)
        EXPECT_FALSE(boxfiles::valueOf(box.path(), key)) << key;
}

TEST_F(PauseMenuTest, ResumeRestoresTheRunAndBackLeavesForTheTitleWithoutErasing) {
    auto& box = rt.app().data();
    box.store("savedGame", {{"level", 3}});
    auto window = pb::ResumeSavedGameWindow::create({});
    seconds(0.5);
    backKey();
    seconds(0.5);
    EXPECT_EQ(shown, std::vector<std::string>{"Title second buttons"});
    EXPECT_TRUE(box.has("savedGame"));
    window->destroy();
    // Drops the title recorded by the back key, so the last entry below can only come from the
    // resume button.
    shown.clear();
    auto again = pb::ResumeSavedGameWindow::create({});
    seconds(0.5);
    press(again->modal(), 0);
    EXPECT_TRUE(logged("[SavedGame] <Resume>"));
    seconds(0.5);
    EXPECT_EQ(shown.back(), "Game restoring");
    again->destroy();
}

}  // namespace

namespace {

// The pause menu over a spring stage and the resume window, on a tablet and a
// phone. With POUNCEBERRY_SCREENSHOT_DIR set, the pictures are kept there.
class PauseMenuPictureTest : public pbtest::ToolkitFixture,
                             public ::testing::WithParamInterface<const char*> {
protected:
    // GoogleTest sets the parameter before it constructs the fixture, so GetParam works here.
    // Whatever is not "phone" becomes the tablet.
    PauseMenuPictureTest()
        : ToolkitFixture(std::string(GetParam()) == "phone" ? platform::DeviceProfile::phone()
                                                            : platform::DeviceProfile::tablet()) {}
    void SetUp() override {
        ToolkitFixture::SetUp();
        pb::Narrator::mute();
    }
    void TearDown() override {
        pb::Narrator::unmute();
        ToolkitFixture::TearDown();
    }
    // Renders into the runtime's data folder and hands back the pixels, or an empty optional on
    // failure, which callers must check before reading. The device name in the file name keeps the
    // two runs' pictures apart.
    std::optional<platform::Pixels> picture(const std::string& name) {
        std::string error;
        const auto file = std::string(GetParam()) + "_" + name + ".png";
        auto pixels = rt.screenshot(file, error);
        EXPECT_TRUE(pixels) << error;
        // The folder must already exist: copy_file doesn't create it and throws on failure.
        // Pictures from an earlier run are overwritten.
        if (const char* dir = std::getenv("POUNCEBERRY_SCREENSHOT_DIR"))
            std::filesystem::copy_file(rt.dataDir() / file, std::filesystem::path(dir) / file,
                                       std::filesystem::copy_options::overwrite_existing);
        return pixels;
    }
};

TEST_P(PauseMenuPictureTest, ThePanelsShowOverADarkenedScreen) {
    tessomar::ParticleEmitter::setup({.particles = rt.app().config.particles});
    auto stage = pb::Environment::create({.id = "stageEarlySpring"});
    auto menu = pb::PauseMenu::create({.mode = pb::GameModeId::Arcade});
    seconds(1);
    auto paused = picture("pause_menu");
    ASSERT_TRUE(paused);
    // The grass at the bottom left shows through the dark overlay, darkened.
    const auto grass = paused->at(4, paused->height - 4);
    // More green than red says the pixel is grass; green under 0.68 * 255, about 173, says the
    // overlay darkens it.
    EXPECT_GT(grass.g, grass.r);
    EXPECT_LT(grass.g, 0.68 * 255);
    menu->destroy();
    stage->destroy();
    seconds(0.5);

    auto window = pb::ResumeSavedGameWindow::create({});
    seconds(1);
    auto resume = picture("resume_saved_game");
    ASSERT_TRUE(resume);
    EXPECT_EQ(window->modal().buttons().size(), 3u);
    window->destroy();
    seconds(0.5);

    // A save the disk refused, told in English, in German (the longest) and in Japanese.
    auto& box = rt.app().data();
    box.store("volume", 0.3);
    ASSERT_TRUE(box.save());
    ASSERT_EQ(boxfiles::refuseWrites(box.path()), "");
    for (const char* lang : {"en", "de", "jp"}) {
        rt.fw().lang->load(lang);
        // The file still holds 0.3 from the save that worked, so there is a change the disk can
        // refuse in each language.
        box.store("volume", 0.4);
        EXPECT_FALSE(box.save());
        pb::afterChosenSave(box, {});
        seconds(1);
        const auto told = picture(std::string("save_failed_") + lang);
        ASSERT_TRUE(told);
        // The window's light wood under the text, over the darkened screen.
        const auto wood = told->at(told->width / 2, told->height * 6 / 10);
        EXPECT_GT(wood.r, 120) << lang;
        // Dismisses the message before the next language, so that its picture shows one window and
        // not two.
        tap(4, 4);
        seconds(1);
    }
    ASSERT_EQ(boxfiles::allowWrites(box.path()), "");
}

INSTANTIATE_TEST_SUITE_P(Devices, PauseMenuPictureTest, ::testing::Values("tablet", "phone"));

}  // namespace
