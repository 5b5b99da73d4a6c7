/*
 * Drives the game into the screens and states the layout pass examines, and turns what is found
 * there into fault lines. A LayoutScreen holds the records a run starts with, the overlaps it
 * alone permits and a visit function. The visit steers the session's run by scene changes, presses
 * and waits, and calls check() whenever a state has settled. check() reads the display tree, joins
 * the common allowances with the screen's own and appends the faults to the session, where the
 * test picks them up. The static lists are built once and shared by the runs, so a visit must undo
 * whatever outlives its own session.
 */
#include "src/layout/LayoutScreens.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "config/Challenges.h"
#include "fixtures/Fixtures.h"
#include "fixtures/LessonsFixture.h"
#include "fixtures/ResultsFixture.h"
#include "game/Frame.h"
#include "game/ending/CreditsTransition.h"
#include "game/ending/EndTransition.h"
#include "game/scorers/ArcadeScoreTable.h"
#include "game/scorers/ChallengeScoreTable.h"
#include "game/scorers/SpeedrunScoreTable.h"
#include "hud/UiEvents.h"
#include "menus/Challenge.h"
#include "menus/GameOverWindow.h"
#include "menus/ModalWindow.h"
#include "menus/PauseMenu.h"
#include "scenes/Arcade.h"
#include "scenes/Badges.h"
#include "scenes/ChallengesScene.h"
#include "scenes/Credits.h"
#include "scenes/DebugMenu.h"
#include "scenes/SceneSwitcher.h"
#include "scenes/TextCredits.h"
#include "scenes/Title.h"
#include "tessomar/Context.h"
#include "tessomar/dev/MenuButton.h"
#include "tessomar/dev/WindowManager.h"

namespace pbtest {

namespace {

using nlohmann::json;

// The title with its menu open, on the first or the second buttons.
pb::Title* openTitle(LayoutSession& s, bool second) {
    auto& run = s.run;
    if (!run.runTo(pb::SceneId::Title)) return nullptr;
    // The second buttons are asked for through the scene's options, while the first ones come up
    // by a tap on the title once it has had its 2.2 seconds.
    if (second) {
        pb::SceneSwitcher::gotoScene(pb::TitleOptions{.showSecondButtons = true});
        // The scene asked for is the title again, so thirty frames pass before runTo(); waiting
        // for the title at once could be met by the one being left.
        run.frames(30);
        run.runTo(pb::SceneId::Title);
    } else {
        run.seconds(2.2);
        run.tapAt(20, 190);
    }
    run.seconds(1);
    // Callers must test the result: it is null when the title was never reached, and a visit then
    // stops at its assertion instead of pressing buttons that are not there.
    return run.sceneAs<pb::Title>();
}

// Goes the way a player does, by the arcade button among the title's second buttons, so what opens
// first depends on the records: a saved game brings the resume window, a run without one shows the
// rows.
pb::Arcade* openArcade(LayoutSession& s) {
    auto* title = openTitle(s, true);
    if (!title) return nullptr;
    s.run.press(*title->arcadeButton());
    if (!s.run.runTo(pb::SceneId::Arcade)) return nullptr;
    s.run.seconds(1.5);
    return s.run.sceneAs<pb::Arcade>();
}

// A window alone on bare layers, held until it has settled.
template <class W>
void alone(LayoutSession& s, const std::string& state, std::shared_ptr<W> window,
           double settle = 2) {
    // The wait comes before the reading because a window that is still moving in would be measured
    // in the wrong place. Slow tables pass a longer settle time, such as the 8 seconds of the
    // result tables.
    s.run.seconds(settle);
    s.check(state);
    // The window may be null or already gone by itself, so both are tested before destroy(). The
    // two frames afterwards run without it, before the caller builds its next state.
    if (window && window->alive()) window->destroy();
    s.run.frames(2);
}

// The badge screen with a few badges earned, equipped, new and counted.
json badgesScreenRecord() {
    // The first list names the earned badges and the second the equipped ones. "rabbit" is in
    // neither, so its progress of 1234 makes it the locked badge with a count, while "wolf" is
    // earned, not equipped and marked new.
    auto badges =
        badgesWith({"fox", "wolf", "flower", "arcade_hard_continue", "week"}, {"fox", "flower"});
    badges["rabbit"]["progress"] = 1234;
    badges["wolf"]["new"] = true;
    return badges;
}

// Passes through the title first and names it as the target. Whether the lesson shows is left to
// the records: badgesScene sets badgeTutorialShown and badgesLesson does not.
pb::Badges* openBadgesScene(LayoutSession& s) {
    if (!s.run.runTo(pb::SceneId::Title)) return nullptr;
    pb::SceneSwitcher::gotoScene(pb::BadgesOptions{.target = pb::SceneId::Title});
    if (!s.run.runTo(pb::SceneId::Badges)) return nullptr;
    s.run.seconds(1);
    return s.run.sceneAs<pb::Badges>();
}

// Presses a developer menu button of the top window by its label.
void pressMenu(LayoutSession& s, pb::DebugMenu& menu, const std::string& label) {
    // An unknown label presses nothing and reports nothing, so the labels given here must match
    // the menu's own text, or the check that follows reads the menu that was already up.
    if (auto* b = menu.button(label)) {
        // Half the width and height is the button's middle in its own coordinates.
        // localToContent() turns that into the content coordinates tapAt() works in, wherever the
        // window has been placed.
        const auto at = b->getDisplayObject().localToContent({b->width / 2, b->height / 2});
        s.run.tapAt(at.x, at.y);
        s.run.seconds(0.2);
    }
}

json highscores() {
    // Each difficulty holds an object with a score in it, unlike the "speedrun" record of the
    // speedrun screen, which is a bare number under the same "highscores" key.
    return {{"easy", {{"score", 9876543}}},
            {"hard", {{"score", 8765432}}},
            {"nightmare", {{"score", 7654321}}}};
}

// The longest figures a table can show.
pb::ArcadeScoreTable::Options longestTable(bool boss) {
    // The two tables fill different rows: the boss one has a single kill, a targets time and an
    // extra heart, the other has speed kills and the best scores. Both end on a seven digit final
    // score, so the widest totals are seen in either form.
    if (boss)
        return {.levelId = 28,
                .canSave = true,
                .boss = true,
                .kills = 1,
                .animalCount = 1,
                .baseScore = 99000,
                .time = 88,
                .targetsTime = 30,
                .penalties = 3,
                .penaltyValue = 75000,
                .badgeBonus = 100,
                .totalBonus = 99000,
                .total = 999000,
                .finalScore = 9999999,
                .extraHeart = true};
    return {.levelId = 27,
            .canSave = true,
            .kills = 188,
            .animalCount = 188,
            .baseScore = 188000,
            .speedKills = 188,
            .time = 59,
            .penalties = 3,
            .penaltyValue = 75000,
            .badgeBonus = 100,
            .totalBonus = 188000,
            .total = 999000,
            .finalScore = 9999999,
            .bestLevelScore = 8888888,
            .bestTotalScore = 9999999};
}

}  // namespace

// Call this only once a state has settled, as it reads the tree at this very moment. The count
// rises before anything can fail, and the test sums it to make sure that a screen was looked at in
// at least one run.
void LayoutSession::check(const std::string& state) {
    ++checked;
    // Keeping pictures is optional and changes nothing in the result. The folder named by the
    // variable must exist already, since this form of copy_file throws when it cannot write.
    if (const char* folder = std::getenv("POUNCEBERRY_KEEP_SCREENS")) {
        std::string name = "layout " + where_ + " " + state + ".png";
        // Spaces, brackets and commas become underscores to give a plain file name. With "title
        // (tablet, en)" and the state "first buttons" it comes out as
        // "layout_title__tablet__en__first_buttons.png", so device, language and state keep the
        // names apart.
        for (char& c : name)
            if (c == ' ' || c == '(' || c == ')' || c == ',') c = '_';
        std::string error;
        // The screenshot lands in the run's own data folder and is copied out from there,
        // replacing the picture of an earlier pass. If it cannot be taken, the copy is skipped and
        // the layout is still checked.
        if (run.rt->screenshot(name, error))
            std::filesystem::copy_file(run.rt->dataDir() / name,
                                       std::filesystem::path(folder) / name,
                                       std::filesystem::copy_options::overwrite_existing);
    }
    const auto drawn = readScreen(run.rt->platform().stage());
    // A copy is needed here: allowedOverlaps() hands out the shared list, and the screen's own
    // entries must not stay in it for the screens that follow.
    auto all = allowedOverlaps();
    all.insert(all.end(), allowed.begin(), allowed.end());
    // Every fault carries the run and the state in front, because one visit checks several states
    // and the test prints the lines only after the visit has ended.
    for (const auto& f : layoutFaults(drawn, all))
        faults.push_back(where_ + " " + state + ": " + f);
}

void LayoutSession::clearScene() {
    // Leaves the layers bare, so that a window built by hand afterwards is not measured against
    // the scene it replaced. The visits reach the title first and clear it, and only then create
    // their window.
    pb::SceneSwitcher::destroyScene();
    run.frames(2);
}

const std::vector<std::string>& layoutLanguages() {
    // The codes are written to the "lang" record before a run starts. With seven of them and two
    // devices, each screen is visited 2 x 7 = 14 times, so a new language adds two runs to every
    // screen.
    static const std::vector<std::string> all = {"en", "de", "fr", "es", "pt", "jp", "leet"};
    return all;
}

const std::vector<AllowedOverlap>& allowedOverlaps() {
    // Either side of a pair may match either thing, and an empty side matches anything, edges
    // included. Names match by containing the text, so the dot in "misc/sun." ends the set's name,
    // while "misc/mushroom" also takes longer names. Keep entries narrow: they hold for every
    // screen, and one that fits a single screen belongs in its own allowed list, as the ending
    // does for "misc/dovu_".
    static const std::vector<AllowedOverlap> all = {
        {"role:stamp", "button", "a stamp is printed across the button it marks"},
        // Backdrops: what every other part of the screen lies on.
        {"picture:menus/background.page", "", "the menus' backdrop"},
        {"picture:stageTitle/", "", "the title's stage behind its menus"},
        {"picture:/transition.", "", "a walk's scenery behind its texts"},
        // Art that drifts or walks across the screen, and in from beyond it.
        {"picture:misc/sun.", "", "the sky's sun behind the menus and the credits"},
        {"picture:misc/cloud.", "", "the credits' drifting clouds"},
        {"picture:misc/wave.", "", "the credits' rain"},
        {"picture:misc/butterfly.", "", "the credits' butterflies"},
        {"picture:misc/star.", "", "the ending's falling stars"},
        {"picture:team/", "", "the credits' companions walk in from beyond the screen"},
        {"picture:misc/shadow.", "", "a walker's shadow walks with it"},
        {"picture:misc/mushroom", "screen", "the credits' mushrooms grow at the screen's edge"},
        {"picture:animals/", "", "the menus' animals peek from behind the scenery"},
        // Drawn onto each other.
        {"picture:misc/tube.", "",
         "the combo tube's labels are printed on it; it leans on the edge"},
        {"picture:misc/hand.", "", "the lessons' hand points at what it explains"},
        {"picture:misc/check.", "button", "the check mark is stamped on the requirement it marks"},
        {"picture:misc/new_record.", "role:stamp", "the record stamp carries its own word"},
        {"picture:misc/dovu_", "screen",
         "the avatar stands on the screen's foot, leans on its side"},
        // Set on a corner of their window, half over its frame.
        {"button:menus/button.square", "panel", "a square button sits on its panel's corner"},
        {"picture:menus/button.", "panel", "a square button's icon sits on its panel's corner"},
        {"picture:misc/dovu_", "panel", "the avatar sits on its window's top left corner"},
        {"picture:misc/new_record.", "panel", "the record stamp sits on its window's corner"},
        {"role:stamp", "panel", "a stamp's word lies across its window's corner"},
        {"picture:boss2/hive.", "screen", "the bear lesson's hive hangs from the top"},
        {"picture:misc/bee.", "screen", "the bees fly in and out of their hive"},
    };
    return all;
}

const std::vector<LayoutScreen>& layoutScreens() {
    // The name becomes part of a test's name, so it must be unique and made of letters, digits or
    // underscores. An ASSERT in a visit leaves the visit only, and the faults gathered until then
    // are still reported.
    static const std::vector<LayoutScreen> all = {
        {.name = "title",
         .visit =
             [](LayoutSession& s) {
                 auto* title = openTitle(s, false);
                 ASSERT_NE(title, nullptr);
                 s.check("first buttons");
                 s.run.press(*title->smallButton(pb::TitleSmallButton::Close));
                 s.run.seconds(1);
                 s.check("quit confirmation");
             }},
        {.name = "modes",
         .visit =
             [](LayoutSession& s) {
                 auto* title = openTitle(s, true);
                 ASSERT_NE(title, nullptr);
                 s.check("second buttons");
                 // No progress is recorded for this screen, so the button brings up the unlock
                 // window rather than the speedrun scene.
                 s.run.press(*title->speedrunButton());
                 s.run.seconds(1.5);
                 s.check("speedrun unlock window");
             }},
        {.name = "arcade",
         .records = {{"highscores", highscores()},
                     {"savedGame", {{"difficulty", "easy"}, {"level", 3}}}},
         .visit =
             [](LayoutSession& s) {
                 auto* arcade = openArcade(s);
                 ASSERT_NE(arcade, nullptr);
                 s.check("resume window");
                 // Makes sure that the state just read really was the resume window. Without it
                 // the back key would act on the menu itself and the next check would look at
                 // something else.
                 ASSERT_NE(arcade->resumeWindow(), nullptr);
                 s.run.backKey();
                 s.run.seconds(1.5);
                 s.check("menu");
             }},
        {.name = "speedrun",
         .records = {{"highscores", {{"speedrun", 5999.99}}}, {"progress", {{"speedrun", 3}}}},
         .visit =
             [](LayoutSession& s) {
                 // The scene is entered directly, not by its button. Its record of 5999.99 seconds
                 // is 99 minutes and 59.99 seconds, the longest time these screens are given.
                 ASSERT_TRUE(s.run.runTo(pb::SceneId::Title));
                 pb::SceneSwitcher::gotoScene(pb::SpeedrunOptions{});
                 ASSERT_TRUE(s.run.runTo(pb::SceneId::Speedrun));
                 s.run.seconds(1.5);
                 s.check("menu with a record");
             }},
        {.name = "arcadeFresh",
         .visit =
             [](LayoutSession& s) {
                 auto* arcade = openArcade(s);
                 ASSERT_NE(arcade, nullptr);
                 s.check("new rows");
                 // With no scores recorded the nightmare row is locked, so pressing it shows the
                 // unlock window instead of starting a game.
                 s.run.press(*arcade->row(pb::Difficulty::Nightmare));
                 s.run.seconds(1.5);
                 s.check("nightmare unlock window");
             }},
        {.name = "pause",
         .visit =
             [](LayoutSession& s) {
                 ASSERT_TRUE(s.run.runTo(pb::SceneId::Title));
                 s.clearScene();
                 auto menu = pb::PauseMenu::create({.mode = pb::GameModeId::Arcade});
                 s.run.seconds(1);
                 s.check("menu");
                 const auto& buttons = menu->modal().buttons();
                 // Taking the last of an empty list is undefined, so this has to stand before
                 // back(). The last button is the one that leads to the quit page.
                 ASSERT_FALSE(buttons.empty());
                 s.run.press(*buttons.back());
                 s.run.seconds(1);
                 s.check("quit page");
                 menu->destroy();
             }},
        {.name = "resume",
         .visit =
             [](LayoutSession& s) {
                 ASSERT_TRUE(s.run.runTo(pb::SceneId::Title));
                 s.clearScene();
                 alone(s, "window",
                       pb::showFixture("resume", s.run.app().groups[pb::Layer::Debug]));
             }},
        {.name = "resultTable",
         .visit =
             [](LayoutSession& s) {
                 ASSERT_TRUE(s.run.runTo(pb::SceneId::Title));
                 s.clearScene();
                 for (const bool boss : {false, true}) {
                     // The mode drives its table.
                     auto table = pb::ArcadeScoreTable::create(longestTable(boss));
                     // The table does not advance by itself here, so each frame event is passed on
                     // to it. The subscription is held in a variable across alone(), which runs
                     // the frames. The handler tests alive() because alone() destroys the table
                     // and then runs two more frames.
                     auto drive = tessomar::ctx().bus.on<tessomar::EnterFrame>(
                         [table](const tessomar::EnterFrame& e) {
                             if (table->alive()) table->enterFrame({e.time, e.dt, false});
                         });
                     alone(s, boss ? "boss level" : "longest values", table, 8);
                 }
             }},
        {.name = "gameOver",
         .visit =
             [](LayoutSession& s) {
                 ASSERT_TRUE(s.run.runTo(pb::SceneId::Title));
                 s.clearScene();
                 s.run.app().config.debug.activated = false;
                 // The two level scores add up to the total shown: 1000 + 9998999 = 9999999.
                 alone(s, "record",
                       pb::GameOverWindow::create({.score = 9999999,
                                                   .scores = {{"1", 1000}, {"2", 9998999}},
                                                   .difficulty = pb::Difficulty::Nightmare,
                                                   .stats = {{"kills", 18888},
                                                             {"missedtap", 888},
                                                             {"missedswipe", 888},
                                                             {"missedpush", 888},
                                                             {"hidden", 888},
                                                             {"porcupine", 888}},
                                                   .level = 58,
                                                   .continues = 3}),
                       8);
                 s.clearScene();
                 alone(s, "victory",
                       pb::GameOverWindow::create({.type = pb::GameOverWindowType::Victory,
                                                   .score = 1234567,
                                                   .difficulty = pb::Difficulty::Hard,
                                                   .stats = {{"kills", 1888}},
                                                   .level = 16}),
                       8);
             }},
        {.name = "timeTrial",
         .visit =
             [](LayoutSession& s) {
                 ASSERT_TRUE(s.run.runTo(pb::SceneId::Title));
                 s.clearScene();
                 s.run.app().config.debug.activated = false;
                 // A first record, stamped, with the longest time and score.
                 alone(s, "speedrun", pb::SpeedrunScoreTable::create({.time = 5999.99}), 5);
                 // The table is given a pointer to this configuration, so it has to outlive the
                 // table; alone() destroys the window before the visit returns. The score of
                 // 8888888 lies between bronze at 100 and silver at 9000000.
                 pb::ChallengesConfig challenges;
                 challenges.add({.id = "rabbit_ninja",
                                 .type = pb::ChallengeType::RabbitNinja,
                                 .medals = {.bronze = 100, .silver = 9000000, .gold = 9999999},
                                 .score = true});
                 alone(s, "score challenge",
                       pb::ChallengeScoreTable::create(
                           {.id = "rabbit_ninja", .score = 8888888, .challenges = &challenges}),
                       5);
             }},
        {.name = "badges",
         .visit =
             [](LayoutSession& s) {
                 ASSERT_TRUE(s.run.runTo(pb::SceneId::Title));
                 s.clearScene();
                 alone(s, "window", pb::showFixture("badges", s.run.app().groups[pb::Layer::Debug]),
                       3);
             }},
        {.name = "badgesScene",
         .records = {{"badges", badgesScreenRecord()}, {"badgeTutorialShown", true}},
         .visit =
             [](LayoutSession& s) {
                 auto* scene = openBadgesScene(s);
                 ASSERT_NE(scene, nullptr);
                 s.check("first page");
                 // The longest details: a counted locked badge, an equipped one with its bonus.
                 for (const char* key : {"rabbit", "wolf", "fox"}) {
                     s.run.seconds(0.2);
                     // The selection is made by a direct call, so the details change without a tap
                     // having to hit a small badge. The pauses on both sides let one selection
                     // finish before the next.
                     scene->onBadgeSelect(*scene->badge(key));
                     s.run.seconds(0.2);
                     s.check(std::string("details of ") + key);
                 }
                 // The scene opens on its first page, so starting at 2 presses the button kPages -
                 // 1 times and ends on the last one. Each press gets 0.6 seconds for the page to
                 // turn.
                 for (int page = 2; page <= pb::Badges::kPages; ++page) {
                     s.run.press(scene->rightButton());
                     s.run.seconds(0.6);
                 }
                 s.run.seconds(0.2);
                 scene->onBadgeSelect(*scene->badge("week"));
                 s.run.seconds(0.2);
                 s.check("last page");
             },
         .allowed = {{"picture:badges/badge.background_", "",
                      "the screen's planks hold its parts"}}},
        {.name = "badgesLesson",
         .visit =
             [](LayoutSession& s) {
                 // No record says that the badge lesson was shown, so this opens the screen as on
                 // a first visit, with the lesson over it.
                 ASSERT_NE(openBadgesScene(s), nullptr);
                 s.run.seconds(1);
                 s.check("first visit");
             }},
        {.name = "debugMenu",
         .visit =
             [](LayoutSession& s) {
                 ASSERT_TRUE(s.run.runTo(pb::SceneId::Title));
                 pb::SceneSwitcher::gotoScene(pb::DebugMenuOptions{});
                 ASSERT_TRUE(s.run.runTo(pb::SceneId::DebugMenu));
                 auto* menu = s.run.sceneAs<pb::DebugMenu>();
                 ASSERT_NE(menu, nullptr);
                 s.check("main");
                 for (const char* window : {"Scene select", "Level select", "Test Animals", "Game",
                                            "Graphics", "Save"}) {
                     pressMenu(s, *menu, window);
                     s.check(window);
                     // Each submenu is left again before the next label is looked up, because the
                     // labels in this list belong to the main menu.
                     menu->back();
                     s.run.frames(1);
                 }
                 tessomar::WindowManager::removeAllWindows();
             }},
        // Each walk between the levels, as it starts and halfway.
        {.name = "walks",
         .visit =
             [](LayoutSession& s) {
                 ASSERT_TRUE(s.run.runTo(pb::SceneId::Title));
                 s.clearScene();
                 // The fixture comes back as a general type, and the cast gives null if another
                 // kind was registered under the name, which the assertion catches.
                 auto fixture = std::dynamic_pointer_cast<pb::ResultsFixture>(
                     pb::showFixture("results", s.run.app().groups[pb::Layer::Debug]));
                 ASSERT_NE(fixture, nullptr);
                 // The number only bounds the loop and names the states; it is not passed on, so
                 // reaching every walk relies on show() moving to the next one at each call. The
                 // readings are taken one and three seconds into a walk.
                 for (std::size_t walk = 1; walk <= pb::ResultsFixture::walkCount(); ++walk) {
                     fixture->show(pb::ResultsFixture::Screen::Walk);
                     s.run.seconds(1);
                     s.check("walk " + std::to_string(walk) + " starts");
                     s.run.seconds(2);
                     s.check("walk " + std::to_string(walk) + " halfway");
                 }
                 fixture->destroy();
             }},
        // Every lesson window and the badge screen's help, once its pass has played.
        {.name = "lessons",
         .visit =
             [](LayoutSession& s) {
                 ASSERT_TRUE(s.run.runTo(pb::SceneId::Title));
                 s.clearScene();
                 auto fixture = std::dynamic_pointer_cast<pb::LessonsFixture>(
                     pb::showFixture("lessons", s.run.app().groups[pb::Layer::Debug]));
                 ASSERT_NE(fixture, nullptr);
                 const auto keys = pb::LessonsFixture::keys();
                 // The index given to open() is also used to name the state, so keys() must list
                 // the lessons in the order the fixture opens them.
                 for (std::size_t i = 0; i < keys.size(); ++i) {
                     fixture->open(i);
                     s.run.seconds(1.5);
                     s.check("lesson " + keys[i]);
                 }
                 fixture->destroy();
             }},
        {.name = "hud",
         .visit =
             [](LayoutSession& s) {
                 ASSERT_TRUE(s.run.runTo(pb::SceneId::Title));
                 s.clearScene();
                 auto hud = pb::showFixture("hud", s.run.app().groups[pb::Layer::Debug]);
                 s.run.seconds(1);
                 // The combo is sent over the bus, as the HUD listens there, and only after the
                 // HUD has had a second to appear. alone() then gives the tube half a second
                 // before reading it.
                 tessomar::ctx().bus.send(pb::SetCombo{.combo = 1, .multiplicator = 3});
                 alone(s, "combo tube full", hud, 0.5);
             }},
        {.name = "options",
         .visit =
             [](LayoutSession& s) {
                 ASSERT_TRUE(s.run.runTo(pb::SceneId::Title));
                 pb::SceneSwitcher::gotoScene(pb::OptionsSceneOptions{});
                 ASSERT_TRUE(s.run.runTo(pb::SceneId::Options));
                 s.run.seconds(1);
                 s.check("settings");
             }},
        {.name = "language",
         .records = {{"badges", badgesWith({"month"})}},
         .visit =
             [](LayoutSession& s) {
                 // The "month" badge in the records is what brings in the extra choice that the
                 // state's name speaks of.
                 ASSERT_TRUE(s.run.runTo(pb::SceneId::Title));
                 pb::SceneSwitcher::gotoScene(pb::LanguageOptions{.target = pb::SceneId::Options});
                 ASSERT_TRUE(s.run.runTo(pb::SceneId::Language));
                 s.run.seconds(1);
                 s.check("flags with 1337");
             }},
        {.name = "avatar",
         .visit =
             [](LayoutSession& s) {
                 ASSERT_TRUE(s.run.runTo(pb::SceneId::Title));
                 pb::SceneSwitcher::gotoScene(pb::AvatarOptions{.target = pb::SceneId::Options});
                 ASSERT_TRUE(s.run.runTo(pb::SceneId::Avatar));
                 s.run.seconds(1);
                 s.check("characters");
             }},
        {.name = "challenges",
         .records = {{"highscores",
                      {{"challenges",
                        {{"order", 83.5},
                         {"lcd_handheld", 30},
                         {"raccoon", 59.99},
                         {"wildboar", 44},
                         {"rabbit_ninja", 12345}}}}}},
         .visit =
             [](LayoutSession& s) {
                 // The page is remembered outside the scene and would carry over from one run to
                 // the next. It is set at the start so that "page 1" is true, and again at the end
                 // for whatever runs later; an assertion may skip the second call, but not the
                 // first.
                 pb::ChallengesScene::rememberPage(1);
                 ASSERT_TRUE(s.run.runTo(pb::SceneId::Title));
                 pb::SceneSwitcher::gotoScene(pb::ChallengesOptions{});
                 ASSERT_TRUE(s.run.runTo(pb::SceneId::Challenges));
                 auto* grid = s.run.sceneAs<pb::ChallengesScene>();
                 ASSERT_NE(grid, nullptr);
                 s.run.seconds(1);
                 s.check("page 1");
                 // A time, a score and a challenge without any record, so the window is seen in
                 // its three forms. Each is closed with back() and given a second before the next
                 // tile is touched.
                 for (const char* id : {"order", "rabbit_ninja", "armadillo_overheat"}) {
                     grid->tile(id)->touched();
                     s.run.seconds(1);
                     s.check(std::string("window of ") + id);
                     grid->tile(id)->back();
                     s.run.seconds(1);
                 }
                 for (int page = 2; page <= pb::ChallengesScene::kPages; ++page) {
                     // Moves one page on from where the grid stands, so the windows above have to
                     // leave it on page 1 for the state names to be right.
                     grid->movePanel(+1);
                     s.run.seconds(1);
                     s.check("page " + std::to_string(page));
                 }
                 pb::ChallengesScene::rememberPage(1);
             }},
        {.name = "textCredits",
         .visit =
             [](LayoutSession& s) {
                 ASSERT_TRUE(s.run.runTo(pb::SceneId::Title));
                 pb::SceneSwitcher::gotoScene(pb::TextCreditsOptions{});
                 ASSERT_TRUE(s.run.runTo(pb::SceneId::TextCredits));
                 auto* credits = s.run.sceneAs<pb::TextCredits>();
                 ASSERT_NE(credits, nullptr);
                 for (int page = 1; page <= pb::TextCredits::kPages; ++page) {
                     credits->showPage(page);
                     s.run.seconds(0.5);
                     s.check("page " + std::to_string(page));
                 }
             }},
        // The credits pages and the ending's texts of hard, then its window.
        {.name = "ending",
         .visit =
             [](LayoutSession& s) {
                 ASSERT_TRUE(s.run.runTo(pb::SceneId::Title));
                 pb::CreditsOptions run{
                     .score = 9876543, .level = 16, .difficulty = pb::Difficulty::Hard};
                 run.stats = {{"kills", 99999}, {"hidden", 9999}, {"porcupine", 999}};
                 pb::SceneSwitcher::gotoScene(run);
                 ASSERT_TRUE(s.run.runTo(pb::SceneId::Credits));
                 auto* credits = s.run.sceneAs<pb::Credits>();
                 ASSERT_NE(credits, nullptr);
                 const auto waitFor = [&](auto done) {
                     // Gives up after 60 * 30 = 1800 frames, which is thirty seconds at sixty
                     // frames a second. The condition is asked before each frame and once more at
                     // the end, so it must be harmless to repeat.
                     for (int f = 0; f < 60 * 30 && !done(); ++f) s.run.frames(1);
                     ASSERT_TRUE(done());
                 };
                 for (int page = 1; page <= pb::Credits::kPages; ++page) {
                     // The page number alone is not enough: the transition has to be there and be
                     // a credits page. A cast from null gives null, so a gap between two
                     // transitions simply keeps the wait going.
                     waitFor([&] {
                         return credits->transitionId == page &&
                                dynamic_cast<pb::CreditsTransition*>(credits->transition.get());
                     });
                     s.run.seconds(1);
                     s.check("page " + std::to_string(page));
                 }
                 pb::EndTransition* end = nullptr;
                 waitFor([&] {
                     // The condition also stores what it finds, for the wait on its window below.
                     // The pointer is borrowed from the credits scene and holds only as long as
                     // that transition stays in place.
                     end = dynamic_cast<pb::EndTransition*>(credits->transition.get());
                     return end != nullptr;
                 });
                 s.run.seconds(12);
                 s.check("ending texts");
                 waitFor([&] { return end->window != nullptr; });
                 // The window exists before it has finished filling, so six more seconds pass
                 // before its figures are measured.
                 s.run.seconds(6);
                 s.check("victory window");
             },
         .allowed = {{"picture:misc/dovu_", "", "the avatar walks through the credits"}}},
    };
    return all;
}

}  // namespace pbtest
