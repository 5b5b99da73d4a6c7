// The Credits scene in the whole game: the cut-scenes of each ending in
// turn, each change in the dark between a fade-out and a fade-in, the events
// around them, who may skip, and the back key that never leaves.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "App.h"
#include "config/Debug.h"
#include "game/GameEvents.h"
#include "game/MusicPlayer.h"
#include "game/ending/CageTransition.h"
#include "game/ending/CreditsTransition.h"
#include "game/ending/EndTransition.h"
#include "game/ending/EndingEvents.h"
#include "hud/Fader.h"
#include "hud/SmallButton.h"
#include "menus/GameOverWindow.h"
#include "scenes/Credits.h"
#include "scenes/SceneSwitcher.h"
#include "src/scenes/MenuRun.h"
#include "tessomar/Sound.h"

namespace {

using pb::Difficulty;

// What the scene plays, and what it says, in order.
struct Watch {
    explicit Watch(pbtest::MenuRun& run) : run(run) {
        auto& bus = run.app().fw.bus;
        subs.push_back(bus.on<pb::EndGame>([this](const pb::EndGame& e) {
            events.push_back("endGame " + std::string(pb::difficultyName(*e.difficulty)) + " " +
                             std::to_string(e.continues) + " " + std::to_string(e.score));
        }));
        subs.push_back(bus.on<pb::CreditsStarted>(
            [this](const pb::CreditsStarted&) { events.push_back("creditsStarted"); }));
        subs.push_back(bus.on<pb::CreditsStopped>(
            [this](const pb::CreditsStopped&) { events.push_back("creditsStopped"); }));
        subs.push_back(bus.on<pb::SaveBadges>(
            [this](const pb::SaveBadges&) { events.push_back("saveBadges"); }));
    }
    pb::Credits* credits() { return run.sceneAs<pb::Credits>(); }
    // The running cut-scene's name: "cage", "page 3", "end".
    std::string now() {
        auto* c = credits();
        if (!c || !c->transition) return "";
        auto* t = c->transition.get();
        if (dynamic_cast<pb::CageTransition*>(t)) return "cage";
        if (dynamic_cast<pb::CreditsTransition*>(t))
            return "page " + std::to_string(c->transitionId);
        if (dynamic_cast<pb::EndTransition*>(t)) return "end";
        return "?";
    }
    // Plays until the victory window is up (or the limit), noting each new
    // cut-scene and the darkness it began in.
    void playToWindow(double limit = 120) {
        for (int f = 0; f < static_cast<int>(limit * 60); ++f) {
            run.frames(1);
            const auto name = now();
            if (name != last && !name.empty()) {
                scenes.push_back(name);
                darkness.push_back(credits()->fader->opacity());
                last = name;
            }
            if (auto* end = dynamic_cast<pb::EndTransition*>(credits()->transition.get());
                end && end->window)
                return;
        }
    }

    pbtest::MenuRun& run;
    std::vector<std::string> events, scenes;
    std::vector<double> darkness;
    std::string last;
    std::vector<tessomar::Subscription> subs;
};

pb::CreditsOptions run(Difficulty d, bool noAnimals = false) {
    pb::CreditsOptions o{.score = 4321, .level = 16, .difficulty = d, .continues = 2};
    o.noAnimals = noAnimals;
    o.stats = {{"kills", 321}};
    o.scores = {{1, 2000}, {2, 2321}};
    return o;
}

bool startCredits(pbtest::MenuRun& menus, const pb::CreditsOptions& options) {
    if (!menus.runTo(pb::SceneId::Title)) return false;
    pb::SceneSwitcher::gotoScene(options);
    return menus.runTo(pb::SceneId::Credits);
}

std::vector<std::string> pagesThenEnd(std::vector<std::string> first) {
    for (int n = 1; n <= pb::Credits::kPages; ++n) first.push_back("page " + std::to_string(n));
    first.push_back("end");
    return first;
}

// Each ending plays its cut-scenes in turn, every one begun in the dark, and
// ends on its window; the events come in order.
TEST(Credits, EachEndingPlaysItsCutScenesInTurnAndEndsOnItsWindow) {
    struct Case {
        Difficulty difficulty;
        bool noAnimals;
        std::vector<std::string> scenes;
        const char* ending;
        pb::EndTransition::Ending kind;
    };
    for (const auto& c :
         {Case{Difficulty::Easy, false, pagesThenEnd({}), "easy", pb::EndTransition::Ending::Easy},
          Case{Difficulty::Hard, false, pagesThenEnd({"cage"}), "hard",
               pb::EndTransition::Ending::Hard},
          Case{Difficulty::Nightmare, true, pagesThenEnd({"cage"}), "nightmare",
               pb::EndTransition::Ending::Alone}}) {
        SCOPED_TRACE(c.ending);
        pbtest::MenuRun menus;
        Watch watch(menus);
        ASSERT_TRUE(startCredits(menus, run(c.difficulty, c.noAnimals)));
        EXPECT_TRUE(menus.logEvent("creditsScene"));
        EXPECT_EQ(menus.app().music->currentName(), "music_credits");
        auto* credits = watch.credits();
        EXPECT_FALSE(credits->skippable) << "the first time this ending is seen";
        EXPECT_EQ(credits->animal.has_value(), c.difficulty != Difficulty::Easy && !c.noAnimals);
        watch.playToWindow();
        EXPECT_EQ(watch.scenes, c.scenes);
        for (std::size_t i = 1; i < watch.darkness.size(); ++i)
            EXPECT_GT(watch.darkness[i], 0.9) << watch.scenes[i] << " begins in the dark";
        auto* end = dynamic_cast<pb::EndTransition*>(credits->transition.get());
        ASSERT_TRUE(end && end->window);
        EXPECT_EQ(end->ending, c.kind);
        EXPECT_EQ(watch.events,
                  (std::vector<std::string>{"endGame " + std::string(c.ending) + " 2 4321",
                                            "creditsStarted", "creditsStopped", "saveBadges"}));
        menus.seconds(8);
        EXPECT_EQ(std::count(watch.events.begin(), watch.events.end(), "saveBadges"), 1);
        // OK leads to the arcade menu.
        menus.press(end->window->okButton());
        EXPECT_TRUE(menus.runTo(pb::SceneId::Arcade));
    }
}

// A player who has seen this ending before may skip: skipping a page skips
// the pages left. Without that badge a touch shows no skip button.
TEST(Credits, OnlyASeenEndingCanBeSkippedAndASkippedPageSkipsTheRest) {
    for (const bool seen : {false, true}) {
        SCOPED_TRACE(seen);
        pbtest::MenuRun menus(
            {.records = {{"badges",
                          pbtest::badgesWith(seen ? std::vector<std::string>{"arcade_easy_continue"}
                                                  : std::vector<std::string>{})}}});
        Watch watch(menus);
        ASSERT_TRUE(startCredits(menus, run(Difficulty::Easy)));
        EXPECT_EQ(watch.credits()->skippable, seen);
        // On to page 3.
        for (int f = 0; f < 60 * 30 && watch.now() != "page 3"; ++f) menus.frames(1);
        ASSERT_EQ(watch.now(), "page 3");
        menus.seconds(0.5);
        menus.tapAt(60, 60);
        auto* page = watch.credits()->transition.get();
        EXPECT_EQ(page->skipButtonShown(), seen);
        if (!seen) continue;
        menus.seconds(0.3);
        menus.press(*page->skipButton);
        menus.seconds(0.6);
        EXPECT_EQ(watch.now(), "end") << "straight to the end";
        EXPECT_TRUE(watch.credits()->skip);
    }
}

// The back key is answered and does nothing, through every cut-scene.
TEST(Credits, TheBackKeyNeverLeavesOrSkipsTheEnding) {
    pbtest::MenuRun menus({.records = {{"badges", pbtest::badgesWith({"arcade_hard_continue"})}}});
    Watch watch(menus);
    ASSERT_TRUE(startCredits(menus, run(Difficulty::Hard)));
    for (int n = 0; n < 30; ++n) {
        menus.backKey();
        menus.seconds(0.5);
    }
    EXPECT_EQ(pb::SceneSwitcher::getSceneName(), pb::SceneId::Credits);
    EXPECT_FALSE(watch.credits()->skip);
    EXPECT_FALSE(watch.credits()->transition->skipButtonShown());
    EXPECT_EQ(watch.now(), "page 2") << "the ending went on by itself";
}

// A second end during the fade-out goes on from the darkness reached and
// replaces the pending step: the next page still starts once.
TEST(Credits, ASecondEndDuringTheFadeOutStartsTheNextPageOnce) {
    pbtest::MenuRun menus;
    Watch watch(menus);
    ASSERT_TRUE(startCredits(menus, run(Difficulty::Easy)));
    auto* credits = watch.credits();
    menus.seconds(1);
    ASSERT_EQ(watch.now(), "page 1");
    watch.last = "page 1";
    auto& bus = menus.app().fw.bus;
    bus.send(pb::CreditsTransitionEnded{});
    menus.frames(6);
    const double reached = credits->fader->opacity();
    EXPECT_GT(reached, 0.2);
    bus.send(pb::CreditsTransitionEnded{});
    menus.frames(1);
    EXPECT_GE(credits->fader->opacity(), reached) << "no step back to clear";
    watch.playToWindow(1);
    EXPECT_EQ(watch.scenes, std::vector<std::string>{"page 2"});
    EXPECT_GT(watch.darkness[0], 0.9);
    menus.seconds(1);
    EXPECT_EQ(watch.now(), "page 2");
    EXPECT_LT(credits->fader->opacity(), 0.1) << "faded in";
}

// The developer switch goes from the cage (or at once) to the end; straight to
// the end there are no pages, so "creditsStarted" is not sent.
TEST(Credits, SkipCreditsGoesToTheEndWithoutThePages) {
    for (const auto d : {Difficulty::Easy, Difficulty::Nightmare}) {
        SCOPED_TRACE(pb::difficultyName(d));
        pbtest::MenuRun menus({.debug = [](pb::DebugConfig& debug) { debug.skipCredits = true; }});
        Watch watch(menus);
        ASSERT_TRUE(startCredits(menus, run(d)));
        watch.playToWindow(40);
        const bool cage = d != Difficulty::Easy;
        const std::vector<std::string> scenes =
            cage ? std::vector<std::string>{"cage", "end"} : std::vector<std::string>{"end"};
        EXPECT_EQ(watch.scenes, scenes);
        std::vector<std::string> events{"endGame " + std::string(pb::difficultyName(d)) +
                                        " 2 4321"};
        if (cage) events.push_back("creditsStarted");
        events.push_back("creditsStopped");
        events.push_back("saveBadges");
        EXPECT_EQ(watch.events, events);
        if (cage) {
            auto* end = dynamic_cast<pb::EndTransition*>(watch.credits()->transition.get());
            ASSERT_TRUE(end);
            EXPECT_TRUE(end->slugWalkSound == nullptr || end->slugWalkSound->key() == "slug_walk");
        }
    }
}

}  // namespace
