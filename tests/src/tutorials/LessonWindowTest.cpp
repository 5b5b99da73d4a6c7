// The lesson window every level opens: its slide, its looping beats, the OK
// button, and what it takes with it when it closes.
#include <gtest/gtest.h>

#include "config/TutorialKeys.h"
#include "game/levels/Level.h"
#include "hud/WoodText.h"
#include "sfx/GestureMistake.h"
#include "src/tutorials/LessonWorld.h"
#include "tessomar/Text.h"
#include "tutorials/TapLessons.h"

namespace {

using pb::AnimalTutorial;
using pb::Tutorial;
using tessomar::vec2;

struct LessonWindow : pbtest::LessonWorld {};

// The fox lesson at its beats, pass after pass, on the owner's fixed step.
TEST_F(LessonWindow, TheFoxLessonPlaysItsBeatsAtTheirTimesAndLoops) {
    open("fox");
    auto& fox = as<pb::FoxTutorial>();
    stepSeconds(0.3);
    EXPECT_EQ(fox.timeline()->time(), 0);  // nothing moves during the slide
    ASSERT_NO_FATAL_FAILURE(toFirstPass());
    EXPECT_EQ(windowIn, 1);
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        toPassTime(0.25);
        EXPECT_NEAR(fox.animalGroup().x, 149, 0.5);  // half way up
        EXPECT_NEAR(fox.animalGroup().rotation, 10, 0.5);
        EXPECT_EQ(fox.hand(Tutorial::Hand::Right).opacity, 0);
        toPassTime(0.65);
        EXPECT_NEAR(fox.animalGroup().x, AnimalTutorial::kRaised.x, 1e-9);
        EXPECT_NEAR(fox.animalGroup().y, AnimalTutorial::kRaised.y, 1e-9);
        EXPECT_NEAR(fox.animal().image().maskY, 64, 1e-9);
        EXPECT_EQ(fox.hand(Tutorial::Hand::Right).opacity, 1);
        toPassTime(1.0);
        const auto strike = fox.group->localToContent({164, 94});
        EXPECT_NEAR(fox.hand(Tutorial::Hand::Right).position.x, strike.x, 1e-6);
        EXPECT_EQ(head(fox.dovu()), "psycho");
        toPassTime(1.1);
        EXPECT_NEAR(fox.hand(Tutorial::Hand::Right).scale.x, 0.8, 0.02);  // pressed
        toPassTime(1.2);
        EXPECT_EQ(fox.animal().animation.value_or(""), "dead");
        EXPECT_EQ(head(fox.dovu()), "success");
        EXPECT_GT(fox.check().opacity, 0.4);
        EXPECT_LT(fox.check().scale.x, 1.6);
        toPassTime(2.21);
        EXPECT_EQ(head(fox.dovu()), "neutral");
        EXPECT_EQ(fox.check().opacity, 0);
        EXPECT_EQ(fox.animal().opacity, 0);
        EXPECT_TRUE(fox.okButton().visible());
        toNextPass();
        EXPECT_EQ(fox.check().opacity, 0);
        EXPECT_NEAR(fox.animalGroup().y, AnimalTutorial::kLowered.y, 1);
    }
}

// A touch reveals OK only once the window is in; the beat then changes nothing.
TEST_F(LessonWindow, ATouchRevealsOkOnceTheWindowIsIn) {
    open("fox");
    stepSeconds(0.3);
    touchPanel();
    EXPECT_FALSE(lesson->okButton().visible());
    ASSERT_NO_FATAL_FAILURE(toFirstPass());
    touchPanel();
    EXPECT_TRUE(lesson->okButton().visible());
    toPassTime(2.25);
    EXPECT_TRUE(lesson->okButton().visible());
    EXPECT_EQ(lesson->phase(), pb::Window::Phase::Idle);
}

// The narrator speaks 1.25 s after opening, and not once the window hides.
TEST_F(LessonWindow, TheNarratorSpeaksOnItsOwnTimerUnlessTheWindowHides) {
    for (const bool close : {false, true}) {
        SCOPED_TRACE(close);
        open("fox");
        stepSeconds(0.6);
        if (close) lesson->actionPerformed();
        stepSeconds(0.8);
        EXPECT_EQ(playing("narrator_tutorial").size(), close ? 0u : 1u);
        lesson->destroy();
        stepSeconds(3);
    }
}

// OK: the lesson freezes, the hands go, its effects go at once, and the owner
// hears the window out; what others made lives on, and a second close does nothing.
TEST_F(LessonWindow, ClosingDestroysOnlyWhatTheLessonSpawned) {
    open("bird");
    ASSERT_NO_FATAL_FAILURE(toFirstPass());
    toPassTime(1.5);  // the corpse falls, the mistake marks of others float
    const auto others = pb::GestureMistake::create({.position = {40, 40}}).lock();
    ASSERT_TRUE(others);
    ASSERT_FALSE(lesson->rogueElements().empty());  // the bird's corpse
    std::vector<std::weak_ptr<pb::RogueElement>> spawned;
    for (const auto& [id, element] : lesson->rogueElements()) spawned.push_back(element);
    auto& ok = lesson->okButton();
    ok.show();
    stepSeconds(0.3);
    const auto at = ok.displayGroup().localToContent({0, 0});
    const auto finger = rt.platform().input().touchBegan({at.x, at.y});
    rt.platform().input().touchEnded(finger, {at.x, at.y});
    stepSeconds(0.2);  // the press plays, then the action
    EXPECT_EQ(lesson->phase(), pb::Window::Phase::Hiding);
    const double frozen = lesson->timeline()->time();
    EXPECT_EQ(lesson->hand(Tutorial::Hand::Right).opacity, 0);
    for (const auto& element : spawned) EXPECT_TRUE(element.expired() || !element.lock()->alive());
    EXPECT_TRUE(lesson->rogueElements().empty());
    EXPECT_TRUE(others->alive());
    EXPECT_NEAR(lesson->timeline()->time(), frozen, 1e-9);
    lesson->actionPerformed();  // the back key during the slide-out
    stepSeconds(0.5);
    EXPECT_NEAR(lesson->timeline()->time(), frozen, 1e-9);
    EXPECT_EQ(windowOut, 1);
    EXPECT_GE(time, 0);
}

// A lesson without animation shows OK at once, and OK works during the slide.
TEST_F(LessonWindow, LessonsWithoutAnimationOfferOkAtOnce) {
    for (const char* key : {"unknown", "machine"}) {
        SCOPED_TRACE(key);
        windowOut = 0;
        open(key);
        EXPECT_EQ(lesson->timeline(), nullptr);
        stepSeconds(0.25);
        EXPECT_TRUE(lesson->okButton().visible());
        lesson->okButton().select();
        stepSeconds(1);
        EXPECT_EQ(windowOut, 1);
        lesson->destroy();
    }
}

// With the developer switch `autoPlay` OK presses itself as it shows.
TEST_F(LessonWindow, AutoPlayPressesOkAtItsBeat) {
    rt.app().config.debug.autoPlay = true;
    open("fox");
    ASSERT_NO_FATAL_FAILURE(toFirstPass());
    toPassTime(2.1);
    EXPECT_EQ(lesson->phase(), pb::Window::Phase::Idle);
    toPassTime(2.25);
    EXPECT_EQ(lesson->phase(), pb::Window::Phase::Hiding);
    // OK at the pass's very end: the loop does not start again behind the closing window.
    open("new_gestures");
    ASSERT_NO_FATAL_FAILURE(toFirstPass());
    toPassTime(8.4);
    EXPECT_EQ(lesson->phase(), pb::Window::Phase::Idle);
    stepSeconds(0.2);
    EXPECT_EQ(lesson->phase(), pb::Window::Phase::Hiding);
    EXPECT_FALSE(lesson->timeline()->isPlaying());
    rt.app().config.debug.autoPlay = false;
}

TEST_F(LessonWindow, TheTitleIsTheLessonsOwnTheOptionsOrTheStage) {
    struct Case {
        std::optional<std::string> own, option;
        nlohmann::json levelId;
        std::string shown;
    };
    for (const auto& c : {Case{std::nullopt, std::nullopt, 4, "Stage 4"},
                          Case{std::nullopt, std::nullopt, nullptr, ""},
                          Case{std::nullopt, "Ninja Rabbits", "rabbit_ninja", "Ninja Rabbits"},
                          Case{"Speedrun", "Ninja Rabbits", 2, "Speedrun"}}) {
        EXPECT_EQ(pb::WeaponTutorial::titleText(c.own, {.levelId = c.levelId, .title = c.option}),
                  c.shown);
    }
    open("fox", {.levelId = 7});
    EXPECT_NE(as<pb::FoxTutorial>().levelIdText().lines().at(0)->shownText().find("Stage 7"),
              std::string::npos);
}

// Every key of the catalogue opens its lesson, which plays two passes with
// every beat it names, closes, and leaves nothing behind.
TEST_F(LessonWindow, EveryLessonKeyOpensAndPlaysItsPasses) {
    for (const auto& key : pb::tutorialKeys()) {
        SCOPED_TRACE(key);
        if (!pb::TutorialTable::game().has(key)) {
            ADD_FAILURE() << "no lesson for " << key;
            continue;
        }
        open(key, {.levelId = 1, .glitch = key == "fox"});
        ASSERT_NO_FATAL_FAILURE(toFirstPass());
        const double length = lesson->timeline() ? lesson->timeline()->duration() : 0;
        stepSeconds(2 * length + 0.1);
        lesson->actionPerformed();
        EXPECT_TRUE(lesson->rogueElements().empty());
        stepSeconds(0.5);
        lesson->destroy();
        purge();
        stepSeconds(0.1);
    }
}

}  // namespace
