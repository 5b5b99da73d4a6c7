// The walk between stages and the game-over cut-scene on the shipped
// transition layouts: the avatar's walk and its one end whatever mix of
// skip button, back key and leaving the screen comes, the animals a layout
// names, its timeline, and the kicked avatar's scene reaching its window once.
#include <memory>
#include <set>
#include <string>

#include "config/Badges.h"
#include "config/Debug.h"
#include "game/Dovu.h"
#include "game/FlyingDovu.h"
#include "game/GameOverTransition.h"
#include "game/LevelTransition.h"
#include "game/MusicPlayer.h"
#include "game/Spawner.h"
#include "hud/SmallButton.h"
#include "menus/GameOverWindow.h"
#include "src/game/BetweenLevels.h"

namespace {

using pb::GameOverTransition;
using pb::LevelTransition;

// Fixture for both cut-scenes. walk() and gameOver() fill in the fixture's layouts and kinds,
// create the scene and hook it up to the `drive` and `back` callbacks; end() unhooks and destroys
// it. A test that runs several scenes calls end() between them, because there is only one pair of
// callbacks.
class TransitionsTest : public pbtest::BetweenLevels {
protected:
    using BetweenLevels::BetweenLevels;
    std::shared_ptr<LevelTransition> walk(LevelTransition::Options o) {
        o.layouts = &layouts;
        o.kinds = &kinds;
        auto t = LevelTransition::create(o);
        // The lambda shares ownership, so the scene object outlives its own destroy(). The alive()
        // check is what keeps a destroyed scene from being given another frame.
        drive = [t](const pb::Frame& f) {
            if (t->alive()) t->enterFrame(f);
        };
        // For a destroyed scene this answers false without calling back().
        back = [t] { return t->alive() && t->back(); };
        return t;
    }
    std::shared_ptr<GameOverTransition> gameOver(GameOverTransition::Options o) {
        o.layouts = &layouts;
        o.kinds = &kinds;
        auto t = GameOverTransition::create(o);
        drive = [t](const pb::Frame& f) {
            if (t->alive()) t->enterFrame(f);
        };
        back = [t] { return t->alive() && t->back(); };
        return t;
    }
    // The kinds queued on a cut-scene's spawner, "porcupine*" for one that may die.
    static std::multiset<std::string> queued(const pb::Spawner& spawner) {
        // A multiset ignores the order of the queue but still counts two animals of the same kind.
        std::multiset<std::string> out;
        for (const auto& [id, waiting] : spawner.waitingAnimals)
            out.insert(waiting.animal->type + (waiting.animal->canDie ? "*" : ""));
        return out;
    }
    // The callbacks go first, so no later frame or key reaches the destroyed scene and their
    // shared pointers are released. Taking the Environment base lets it serve both kinds of scene.
    void end(pb::Environment& stage) {
        drive = nullptr;
        back = nullptr;
        stage.destroy();
    }
};

TEST_F(TransitionsTest, TheAvatarWalksOffTheScreenAndTheWalkEndsOnce) {
    auto t = walk({.id = "transitionEarlySpring", .dovuFace = "success"});
    ASSERT_TRUE(t->dovu);
    EXPECT_EQ(t->dovu->position, tessomar::vec2(10, 177));
    EXPECT_EQ(t->dovu->head->animation, "success");
    EXPECT_EQ(t->dovu->body->animation, "walking");
    EXPECT_EQ(rt.app().music->currentName(), "music_arcade_transition");
    EXPECT_TRUE(t->gestureDetector) << "the walk's animals can be killed";
    seconds(2);
    // 70 units a second for 2 s from x = 10 gives 150. The tolerance is a little more than one
    // frame's step of 70 / 60 = 1.17.
    EXPECT_NEAR(t->dovu->position.x, 10 + 70 * 2, 1.5);
    // (320 - 10) / 70 = 4.43 s
    seconds(2.35);
    // At 4.35 s the avatar is near 10 + 70 * 4.35 = 314.5, just short of 320. The next 0.15 s
    // bring it to about 325, past the edge.
    EXPECT_EQ(walkEnds, 0);
    seconds(0.15);
    EXPECT_EQ(walkEnds, 1);
    EXPECT_TRUE(t->ended());
    EXPECT_FALSE(t->gestureDetector) << "no more gestures";
    const double x = t->dovu->position.x;
    seconds(2);
    // Two more seconds are worth about 140 units, so 100 leaves room for frame timing.
    EXPECT_GT(t->dovu->position.x, x + 100) << "it walks on until the mode ends the scene";
    EXPECT_EQ(walkEnds, 1);
    // Two presses, because during a walk the first only shows the skip button and it takes the
    // second to skip.
    backKey();
    backKey();
    EXPECT_EQ(walkEnds, 1) << "the back key no longer skips";
    end(*t);
    EXPECT_FALSE(rt.app().music->currentName());
}

TEST_F(TransitionsTest, TheSkipButtonAndTheBackKeyInOneFrameEndTheWalkOnce) {
    auto t = walk({.id = "transitionEarlySpring"});
    seconds(0.5);
    tap({60, 60});  // a touch that ends shows the skip button
    ASSERT_TRUE(t->skipButtonShown());
    seconds(0.3);
    const auto at = onScreen(t->skipButton->displayGroup());
    // One frame: the button is tapped and the back key comes.
    const auto finger = input().touchBegan({at.x, at.y});
    input().touchEnded(finger, {at.x, at.y});
    input().pressKey(platform::Key::Back);
    rt.frames(1);
    // The button was already shown, so the log must say that the key skipped, not that it brought
    // the button up.
    EXPECT_TRUE(logged("[Back] Environment.Back: Skip"));
    EXPECT_EQ(walkEnds, 1);
    seconds(0.5);  // the button's press ends and finds the walk over
    EXPECT_EQ(walkEnds, 1);
    // A direct call after the end must do nothing, and neither may the avatar reaching the edge
    // during the next five seconds.
    t->skip();
    seconds(5);  // the avatar leaves the screen
    EXPECT_EQ(walkEnds, 1);
    end(*t);

    // The button alone, then the back key twice after it.
    walkEnds = 0;
    auto again = walk({.id = "transitionRedFall"});
    seconds(0.2);
    backKey();
    EXPECT_TRUE(logged("[Back] Environment.Back: Show skip button"));
    EXPECT_EQ(walkEnds, 0);
    seconds(0.3);
    tap(onScreen(again->skipButton->displayGroup()));
    seconds(0.3);
    EXPECT_EQ(walkEnds, 1);
    backKey();
    backKey();
    EXPECT_EQ(walkEnds, 1);
    end(*again);
}

TEST_F(TransitionsTest, UnderNoTransitionTheWalkEndsOnItsFirstFrame) {
    // Set before the walk is created. The avatar has hardly moved after one frame, so the end
    // cannot come from its reaching the edge.
    rt.app().config.debug.noTransition = true;
    auto t = walk({.id = "transitionSunnySummer"});
    rt.frames(1);
    EXPECT_EQ(walkEnds, 1);
    seconds(1);
    EXPECT_EQ(walkEnds, 1);
    end(*t);
}

TEST_F(TransitionsTest, TheLayoutNamesTheAnimalsOfTheWalk) {
    // One row is one set of options with the queue it must give. On the early spring layout
    // `secondAnimal` swaps the fox for a rabbit instead of adding one. On the shiny spring layout
    // `killPorcupines` leaves the same two animals and changes only whether the porcupine may die.
    struct Case {
        const char* layout;
        bool secondAnimal, noAnimals, killPorcupines;
        std::multiset<std::string> animals;
    };
    // The test kinds are fox, wolf, rabbit, porcupine, bird and bat: the
    // others are left out with a line.
    for (const auto& c :
         {Case{"transitionEarlySpring", false, false, false, {"fox*"}},
          Case{"transitionEarlySpring", true, false, false, {"rabbit*"}},
          Case{"transitionEarlySpring", false, true, false, {}},
          Case{"transitionShinySpring", false, false, false, {"rabbit*", "porcupine"}},
          Case{"transitionShinySpring", false, false, true, {"rabbit*", "porcupine*"}},
          Case{"transitionRedFall", false, false, false, {"wolf*"}}}) {
        SCOPED_TRACE(std::string(c.layout) + (c.secondAnimal ? " second" : "") +
                     (c.noAnimals ? " none" : "") + (c.killPorcupines ? " kill" : ""));
        auto t = walk({.id = c.layout,
                       .noAnimals = c.noAnimals,
                       .secondAnimal = c.secondAnimal,
                       .killable = {.porcupines = c.killPorcupines}});
        // Read straight after creation, before a frame has run, while the animals are still
        // waiting on the spawner.
        EXPECT_EQ(queued(*t->spawner), c.animals);
        end(*t);
    }
}

TEST_F(TransitionsTest, TheEarlyFallFaceTurnsSickOnlyWhenTheSkunkComesOut) {
    struct Case {
        bool secondAnimal, noAnimals;
        const char* faceAfter;
    };
    for (const auto& c :
         {Case{false, false, "sick"}, Case{true, false, "success"}, Case{false, true, "success"}}) {
        SCOPED_TRACE(std::string(c.secondAnimal ? "second" : "") + (c.noAnimals ? "none" : ""));
        auto t = walk({.id = "transitionEarlyFall",
                       .dovuFace = "success",
                       .noAnimals = c.noAnimals,
                       .secondAnimal = c.secondAnimal});
        // Only the row with both flags off has a timeline. Without one nothing changes the face,
        // so the other two rows keep "success".
        EXPECT_EQ(t->timeline.get() != nullptr, !c.secondAnimal && !c.noAnimals);
        // The checks at 2.4 s and 2.6 s close in on the moment of the change: too early fails the
        // first, too late the second.
        seconds(2.4);
        EXPECT_EQ(t->dovu->head->animation, "success");
        seconds(0.2);
        EXPECT_EQ(t->dovu->head->animation, c.faceAfter);
        end(*t);
    }
    // The grotto's face at 1 s.
    auto grotto = walk({.id = "transitionGloomyGrotto", .dovuFace = "neutral"});
    EXPECT_EQ(grotto->dovu->position, tessomar::vec2(10, 180));
    // The walk was created with a neutral face, so "surprised" shows that the face changes during
    // the scene and does not come from the options.
    seconds(1.1);
    EXPECT_EQ(grotto->dovu->head->animation, "surprised");
    end(*grotto);
}

TEST_F(TransitionsTest, OobWalksHigherInTheForegroundAndWarpFacesBackwards) {
    auto t = walk({.id = "transitionEarlySpring", .oob = true, .warp = true, .muteMusic = true});
    EXPECT_EQ(t->dovu->position, tessomar::vec2(10, 32));
    EXPECT_EQ(t->dovu->group().parent(), &rt.app().groups[pb::Layer::Foreground]);
    EXPECT_TRUE(t->dovu->isReversed);
    EXPECT_FALSE(rt.app().music->currentName()) << "muted after a continue";
    seconds(1);
    // One second takes the avatar from 10 to about 80. Being reversed turns the figure only; a
    // walk to the left would bring x below 10.
    EXPECT_GT(t->dovu->position.x, 70) << "still walking to the right";
    end(*t);

    // The same layout without the options, to show that the layer and the facing come from them
    // and not from the layout.
    auto plain = walk({.id = "transitionEarlySpring"});
    EXPECT_EQ(plain->dovu->group().parent(), &rt.app().groups[pb::Layer::Level]);
    EXPECT_FALSE(plain->dovu->isReversed);
    EXPECT_FALSE(plain->dovu->glitch);
    end(*plain);

    auto glitched = walk({.id = "transitionEarlySpring", .glitch = true});
    EXPECT_TRUE(glitched->dovu->glitch);
    // The pointer is tested before it is used, since modifiers() may give null. The glitch has to
    // reach the spawner too, not just the avatar.
    ASSERT_TRUE(glitched->spawner->modifiers() && glitched->spawner->modifiers()->glitchActive());
    end(*glitched);
}

// The kick lands nearer the left on a phone.
class PhoneTransitionsTest : public TransitionsTest {
protected:
    // Only the device profile differs from the base fixture. The tablet's value for the same
    // layout is 155, checked in the game-over test below.
    PhoneTransitionsTest() : TransitionsTest(platform::DeviceProfile::phone()) {}
};

TEST_F(PhoneTransitionsTest, TheKickedAvatarLandsAt125) {
    auto t = gameOver({.id = "transitionEarlySpring", .glitch = true});
    EXPECT_EQ(t->dovu->endX, 125);
    EXPECT_TRUE(t->dovu->glitch);
    end(*t);
}

TEST_F(TransitionsTest, TheGameOverSceneAsksForTheBadgesOnceAndOpensTheWindowOnce) {
    // The test plays the badge unlocker. It keeps the callbacks instead of calling them, which
    // holds the scene between its request and the answer and lets the test choose when to reply.
    std::vector<std::function<void()>> asked;
    subscriptions.push_back(rt.fw().bus.on<pb::SaveBadges>(
        [&](const pb::SaveBadges& e) { asked.push_back(e.callback); }));
    auto t = gameOver({.id = "transitionEarlySpring",
                       .score = 1200,
                       .level = 3,
                       .difficulty = pb::Difficulty::Hard,
                       .stats = {{"kills", 12}},
                       .continues = 2});
    ASSERT_TRUE(t->dovu);
    EXPECT_EQ(t->dovu->endX, 155) << "a tablet";
    // No star here: the same layout queues "fox*" for the walk, but in this scene the fox cannot
    // die.
    EXPECT_EQ(queued(*t->spawner), (std::multiset<std::string>{"fox"}));
    seconds(3.4);
    EXPECT_TRUE(asked.empty());
    seconds(0.15);
    ASSERT_EQ(asked.size(), 1u) << "after 3.5 s, the skip button never shown";
    EXPECT_FALSE(t->window) << "the badges come first";
    EXPECT_FALSE(t->skipButtonShown());
    asked[0]();
    ASSERT_TRUE(t->window);
    // Shared ownership, so the window can still be asked whether it is alive after the scene has
    // been destroyed.
    const auto window = t->window.shared();
    asked[0]();  // a second call opens nothing more
    EXPECT_EQ(t->window.shared(), window);
    backKey();
    backKey();
    // The scene has passed 6.5 s by now, well beyond the 3.5 s at which it asked.
    seconds(3);
    EXPECT_EQ(asked.size(), 1u) << "neither the clock nor the back key asks again";
    EXPECT_EQ(rt.app().groups[pb::Layer::Windows].numChildren(), 2u)
        << "one window: its overlay and panel";
    end(*t);
    EXPECT_FALSE(window->alive()) << "the window goes with the scene";
}

TEST_F(TransitionsTest, SkippingTheGameOverSceneAsksAtOnceAndTheClockNeverAgain) {
    std::vector<std::function<void()>> asked;
    subscriptions.push_back(rt.fw().bus.on<pb::SaveBadges>(
        [&](const pb::SaveBadges& e) { asked.push_back(e.callback); }));
    auto t = gameOver({.id = "transitionShinySpring"});
    seconds(0.5);
    // The first back key only shows the skip button, so nothing has been asked yet.
    backKey();
    EXPECT_TRUE(asked.empty());
    // The second back key and a tap on the shown button in one frame.
    const auto at = onScreen(t->skipButton->displayGroup());
    const auto finger = input().touchBegan({at.x, at.y});
    input().touchEnded(finger, {at.x, at.y});
    input().pressKey(platform::Key::Back);
    rt.frames(1);
    EXPECT_EQ(asked.size(), 1u);
    // This passes the 3.5 s at which an unskipped scene asks by itself. The skip must have used up
    // that request.
    seconds(4);
    EXPECT_EQ(asked.size(), 1u);
    end(*t);
}

TEST_F(TransitionsTest, WithoutABadgeUnlockerTheWindowOpensAtTheEndOfTheScene) {
    auto t = gameOver({.id = "transitionRainyWinter", .score = 500, .level = 2, .continues = 1});
    // Nobody in this test subscribes to SaveBadges, so no callback will ever come and the scene
    // has to open the window itself. It does so between 3.45 s and 3.55 s, the same moment at
    // which it would otherwise ask.
    seconds(3.45);
    EXPECT_FALSE(t->window);
    seconds(0.1);
    ASSERT_TRUE(t->window);
    EXPECT_EQ(t->window->phaseName(), "showing");
    seconds(8);
    EXPECT_TRUE(t->window->okButton().visible());
    end(*t);
}

}  // namespace
