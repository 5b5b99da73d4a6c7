// The whole game as one player plays it, at the real level lengths with every
// walk and cut-scene: a first start on an empty data folder, an arcade run
// won on easy, then on hard and on nightmare, each through its ending and
// credits to its victory window, and at the end a badge the runs earned
// dragged into an equip slot on the badge screen, kept after leaving it.
// Under the sanitizers only the easy run is played (the full form runs in the
// normal pass). The console log is kept in the build folder's e2e-artifacts
// (whole_game.log).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "config/Debug.h"
#include "config/Levels.h"
#include "config/SaveData.h"
#include "game/Badge.h"
#include "game/ending/CageTransition.h"
#include "game/ending/CreditsTransition.h"
#include "game/ending/EndTransition.h"
#include "game/modes/ArcadeMode.h"
#include "game/scorers/ArcadeScoreTable.h"
#include "hud/WoodText.h"
#include "menus/GameOverWindow.h"
#include "platform/KeyValueStore.h"
#include "scenes/Arcade.h"
#include "scenes/Badges.h"
#include "scenes/Credits.h"
#include "src/scenes/ArcadeMenus.h"
#include "src/scenes/MenuRun.h"
#include "src/scenes/ScriptedPlayer.h"
#include "tessomar/Text.h"
#include "tutorials/Tutorial.h"
#include "tutorials/UnlockTutorial.h"

namespace {

using pbtest::MenuRun;
using pbtest::ScriptedPlayer;
using Ending = pb::EndTransition::Ending;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kShortForm = true;
#else
constexpr bool kShortForm = false;
#endif

// What a label reads, without its border marks.
std::string shown(pb::WoodText& label) {
    std::string out;
    for (const auto& line : label.lines()) out += (out.empty() ? "" : "\n") + line->shownText();
    for (auto at = out.find("\u00B9"); at != std::string::npos; at = out.find("\u00B9"))
        out.erase(at, 2);
    return out;
}

// A number as a label shows it, its thousands apart.
std::string number(long value) {
    auto digits = std::to_string(value);
    for (auto at = static_cast<long>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), " ");
    return digits;
}

struct Difficulty {
    const char* name;
    int levels;  // the run's length
    // What the ending shows: the cut-scenes in turn, its title, its window.
    std::vector<std::string> cutScenes;
    Ending ending;
    const char* endingTitle;
    const char* windowTitle;
    const char* badge;  // earned by the won run
};

const std::vector<std::string> kPages(pb::Credits::kPages, "page");

std::vector<std::string> withCage(std::vector<std::string> scenes) {
    scenes.insert(scenes.begin(), "cage");
    return scenes;
}

std::string cutSceneName(pb::Environment* scene) {
    if (dynamic_cast<pb::CageTransition*>(scene)) return "cage";
    if (dynamic_cast<pb::CreditsTransition*>(scene)) return "page";
    if (dynamic_cast<pb::EndTransition*>(scene)) return "end";
    return "?";
}

// Plays the run on the screen level by level, each to its result table, whose
// title, level score and total are what the run made; OK goes on. Ends when
// the ending's scene stands, with the run's total.
void playRun(MenuRun& run, ScriptedPlayer& player, const Difficulty& d, long& total) {
    total = 0;
    const auto from = run.lines.size();
    for (int id = 1; id <= d.levels; ++id) {
        SCOPED_TRACE(std::string(d.name) + " level " + std::to_string(id));
        ASSERT_TRUE(player.playUntil(
            [&] {
                return player.mode() && player.mode()->levelId == id && player.mode()->scoreTable();
            },
            300))
            << player.where();
        auto* mode = player.mode();
        auto* table = mode->scoreTable();
        ASSERT_TRUE(player.playUntil([&] { return table->okButton().visible(); }, 30))
            << player.where();
        run.seconds(0.5);
        ASSERT_EQ(mode->scores.count(id), 1u);
        total += mode->scores.at(id);
        EXPECT_GT(mode->scores.at(id), 0);
        EXPECT_EQ(shown(table->title()), "Stage " + std::to_string(id) + " cleared!");
        EXPECT_EQ(shown(table->levelScoreValue()), number(mode->scores.at(id)));
        EXPECT_EQ(shown(table->totalScoreValue()), number(total));
        EXPECT_EQ(table->saveButton() != nullptr, id < d.levels) << "no save at the last table";
        if (id == d.levels) run.keepScreen(std::string("whole_game_") + d.name + "_last_table.png");
        run.press(table->okButton());
    }
    EXPECT_EQ(player.mode()->totalScore, total);
    // Every level of the run was played in its order, the bosses', the bear's
    // and the machine's among them, and the machine went through its waves.
    const std::vector<std::string> lines(run.lines.begin() + static_cast<long>(from),
                                         run.lines.end());
    std::vector<std::string> started, expected;
    for (const auto& l : lines)
        if (l.starts_with("[Level] Start\t")) started.push_back(l.substr(14));
    for (int id = 1; id <= d.levels; ++id)
        expected.push_back(run.app().config.modes.arcade.level(id)->name);
    EXPECT_EQ(started, expected);
    const auto count = [&](const std::string& line) {
        return std::count(lines.begin(), lines.end(), line);
    };
    EXPECT_GE(count("[Boss] Boss hit enough"), 3);
    if (d.levels == 16) {
        EXPECT_EQ(count("[Machine] Send wave #6"), 1);
        EXPECT_EQ(count("[Machine] Time out"), 0);
    }
    ASSERT_TRUE(player.playUntil([&] { return run.sceneAs<pb::Credits>() != nullptr; }, 60))
        << player.where();
    EXPECT_EQ(run.sceneAs<pb::Credits>()->options.score, total);
}

// Watches the ending to its victory window, which shows the run's total, and
// leaves it with OK for the arcade menu.
void watchEnding(MenuRun& run, ScriptedPlayer& player, const Difficulty& d, long total) {
    std::vector<std::string> seen;
    std::uint64_t last = 0;
    pb::EndTransition* end = nullptr;
    bool titleShown = false;
    int endFrames = 0;
    constexpr int kMeetingFrames = 60 * 11 / 2;
    ASSERT_TRUE(player.playUntil(
        [&] {
            auto* credits = run.sceneAs<pb::Credits>();
            auto* now = credits ? credits->transition.get() : nullptr;
            if (now && now->tessomar::Object::id() != last) {
                seen.push_back(cutSceneName(now));
                last = now->tessomar::Object::id();
            }
            end = dynamic_cast<pb::EndTransition*>(now);
            // The companion met, in the night.
            if (end && ++endFrames == kMeetingFrames)
                run.keepScreen(std::string("whole_game_") + d.name + "_meeting.png");
            if (end && !titleShown && end->endingTitle->getDisplayGroup().alpha >= 1) {
                titleShown = true;
                run.keepScreen(std::string("whole_game_") + d.name + "_ending.png");
            }
            return end && end->window && end->window->okButton().visible();
        },
        300))
        << d.name << " " << player.where();
    auto expected = d.cutScenes;
    expected.push_back("end");
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(end->ending, d.ending);
    EXPECT_EQ(shown(*end->endingTitle), d.endingTitle);
    EXPECT_TRUE(titleShown);
    auto& window = *end->window;
    EXPECT_EQ(shown(window.title()), d.windowTitle);
    ASSERT_NE(window.row("finalScore"), nullptr);
    EXPECT_EQ(shown(*window.row("finalScore")->value), number(total));
    run.seconds(1);
    run.keepScreen(std::string("whole_game_") + d.name + "_victory.png");
    run.press(window.okButton());
    ASSERT_TRUE(player.playUntil(
        [&] {
            return pb::SceneSwitcher::getSceneName() == pb::SceneId::Arcade &&
                   !run.app().sceneSwitcher->busy();
        },
        20))
        << d.name;
}

// Nightmare stays locked until a hard run is won: its row opens the window
// that says so, and OK closes it on the arcade menu.
void expectNightmareLocked(MenuRun& run) {
    auto* arcade = run.sceneAs<pb::Arcade>();
    ASSERT_NE(arcade, nullptr);
    run.press(*arcade->row(pb::Difficulty::Nightmare));
    auto* lock = arcade->unlockWindow();
    ASSERT_NE(lock, nullptr);
    for (int f = 0; f < 60 * 5 && !lock->okButton().visible(); ++f) run.frames(1);
    run.seconds(0.5);
    run.press(lock->okButton());
    run.seconds(1);
    EXPECT_EQ(arcade->unlockWindow(), nullptr);
    EXPECT_EQ(run.sceneAs<pb::Arcade>(), arcade);
}

// The badge screen from the arcade menu; its lesson, shown on the first
// visit only, closed with OK.
void openBadges(MenuRun& run, bool firstVisit, pb::Badges*& scene) {
    auto* arcade = run.sceneAs<pb::Arcade>();
    ASSERT_NE(arcade, nullptr);
    ASSERT_NE(arcade->badgesButton(), nullptr);
    run.press(*arcade->badgesButton());
    ASSERT_TRUE(run.runTo(pb::SceneId::Badges));
    run.seconds(1);
    scene = run.sceneAs<pb::Badges>();
    auto* lesson = dynamic_cast<pb::Tutorial*>(scene->tutorial());
    EXPECT_EQ(lesson != nullptr, firstVisit);
    if (lesson) {
        // OK shows at the lesson's beat.
        for (int f = 0; f < 60 * 20 && !lesson->okButton().visible(); ++f) run.frames(1);
        run.seconds(0.5);
        run.press(lesson->okButton());
        run.seconds(1);
    }
    ASSERT_EQ(scene->tutorial(), nullptr);
}

// The page of the screen that holds the badge.
int pageOf(const std::string& key) {
    for (int p = 0; p < pb::Badges::kPages; ++p)
        for (const char* k : pb::Badges::pages()[static_cast<std::size_t>(p)])
            if (key == k) return p + 1;
    return 0;
}

// The badges the runs earned can be dragged; the last one, dragged into the
// first equip slot, is still there when the player comes back to the screen.
void equipEarnedBadge(MenuRun& run, const std::vector<Difficulty>& played) {
    pb::Badges* scene = nullptr;
    ASSERT_NO_FATAL_FAILURE(openBadges(run, true, scene));
    for (const auto& d : played) {
        ASSERT_NE(scene->badge(d.badge), nullptr) << d.badge;
        EXPECT_TRUE(scene->badge(d.badge)->unlocked) << d.badge;
        EXPECT_TRUE(scene->badge(d.badge)->draggable) << d.badge;
    }
    const std::string key = played.back().badge;
    while (scene->currentGroup() < pageOf(key)) {
        run.press(scene->rightButton());
        run.seconds(0.5);
    }
    ASSERT_EQ(scene->equippedBadge(1), nullptr);
    const auto from = scene->badge(key)->slot().getDisplayObject().localToContent({0, 0});
    const auto to = scene->equipSlot(1).getDisplayObject().localToContent({0, 0});
    run.drag(from, to);
    run.seconds(0.5);
    ASSERT_NE(scene->equippedBadge(1), nullptr);
    EXPECT_EQ(scene->equippedBadge(1)->id, key);
    run.press(scene->backButton());
    ASSERT_TRUE(run.runTo(pb::SceneId::Arcade));
    const auto saved = pb::SavedBadges(pb::SaveData(run.app().data()).badges()).equippedSlots();
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(saved.front(), key);

    ASSERT_NO_FATAL_FAILURE(openBadges(run, false, scene));
    ASSERT_NE(scene->equippedBadge(1), nullptr);
    EXPECT_EQ(scene->equippedBadge(1)->id, key);
    EXPECT_FALSE(scene->badge(key)->draggable) << "an equipped badge stays as a shadow";
    run.keepScreen("whole_game_badges.png");
}

TEST(WholeGame, AFirstStartThenARunWonOnEachDifficultyAndAnEarnedBadgeEquipped) {
    std::vector<Difficulty> difficulties = {
        {"easy", 15, kPages, Ending::Easy, "The end?", "Half victory", "arcade_easy"},
        {"hard", 16, withCage(kPages), Ending::Hard, "A faithful friend", "Victory!",
         "arcade_hard"},
        {"nightmare", 16, withCage(kPages), Ending::Nightmare, "A slimy friend", "Victory!",
         "arcade_nightmare"}};
    if (kShortForm) difficulties.resize(1);
    pbtest::SharedDataDir data;
    MenuRun run({.debug = [](pb::DebugConfig& d) { d.activated = false; },
                 .seed = 42,
                 .languageChosen = false,
                 .dataDir = data.path,
                 .consoleLog = pbtest::artifact("whole_game.log")});
    ASSERT_NO_FATAL_FAILURE(pbtest::chooseFirst(run, pb::SceneId::Language));
    ASSERT_NO_FATAL_FAILURE(pbtest::chooseFirst(run, pb::SceneId::Avatar));
    ASSERT_NO_FATAL_FAILURE(pbtest::openArcadeMenu(run));
    EXPECT_EQ(run.shown(),
              (std::vector<std::string>{"Loading", "Language", "Avatar", "Title", "Arcade"}));
    for (const auto& d : difficulties) {
        SCOPED_TRACE(d.name);
        if (d.ending != Ending::Nightmare) {
            ASSERT_NO_FATAL_FAILURE(expectNightmareLocked(run));
        }
        const auto started = std::chrono::steady_clock::now();
        auto* arcade = run.sceneAs<pb::Arcade>();
        ASSERT_NE(arcade, nullptr);
        auto* row = arcade->row(*pb::difficultyFromName(d.name));
        ASSERT_NE(row, nullptr);
        run.press(*row);
        ASSERT_TRUE(run.runTo(pb::SceneId::Game)) << "not locked: " << d.name;
        // A person's reaction: a fifth of a second before an animal is touched.
        ScriptedPlayer player(run, {.reactionFrames = 12});
        ASSERT_NE(player.mode(), nullptr);
        EXPECT_EQ(pb::difficultyName(player.mode()->difficulty), std::string(d.name));
        long total = 0;
        ASSERT_NO_FATAL_FAILURE(playRun(run, player, d, total));
        ASSERT_NO_FATAL_FAILURE(watchEnding(run, player, d, total));
        EXPECT_TRUE(pb::SavedBadges(pb::SaveData(run.app().data()).badges()).unlocked(d.badge));
        const auto& announced = player.badgesAnnounced();
        EXPECT_NE(std::find(announced.begin(), announced.end(), d.badge), announced.end())
            << "its window was shown and closed";
        std::printf(
            "[ whole game ] %s: %d frames of play, %.1f s\n", d.name, player.frames(),
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    }
    ASSERT_NO_FATAL_FAILURE(equipEarnedBadge(run, difficulties));
}

}  // namespace
