// The ending's cut-scenes on the shipped layouts, driven as the Credits scene
// drives them: the cage scene's three timelines and the crawling sound it
// hands over, a credits page's walk and its one end, and the four endings of
// the end cut-scene each opening their window once.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fixtures/EndingFixture.h"
#include "fixtures/Fixtures.h"
#include "game/Dovu.h"
#include "game/FlyingDovu.h"
#include "game/SpawnPoint.h"
#include "game/Spawner.h"
#include "game/animals/AnimalInterface.h"
#include "game/ending/CageTransition.h"
#include "game/ending/CreditsTransition.h"
#include "game/ending/EndTransition.h"
#include "game/ending/EndingEvents.h"
#include "hud/SmallButton.h"
#include "hud/WoodText.h"
#include "menus/GameOverWindow.h"
#include "src/game/BetweenLevels.h"
#include "tessomar/Lang.h"
#include "tessomar/Rectangle.h"
#include "tessomar/Sound.h"
#include "tessomar/Text.h"

namespace {

using pb::CageTransition;
using pb::CompanionKind;
using pb::CreditsPage;
using pb::CreditsTransition;
using pb::EndTransition;
using tessomar::vec2;

// A null pointer and a destroyed sound both count as silent, so tests can pass a scene's loop
// without first checking that there is one.
bool playing(const std::shared_ptr<tessomar::Sound>& s) {
    return s && s->alive() && s->isPlaying();
}

// Plays one cut-scene at a time and records how it ended. play() hooks the scene up to the frames
// and the back key, until() moves time on, and end() unhooks and destroys it. A test that plays
// several scenes must reset played_ and clear the recorded ends between them wherever it uses them
// again.
class EndingCutScenes : public pbtest::BetweenLevels {
protected:
    void SetUp() override {
        BetweenLevels::SetUp();
        auto& bus = rt.fw().bus;
        // Storing the pointer keeps the handed-over sound alive after its scene is destroyed, as
        // the tests need in order to see whether it plays on.
        subscriptions.push_back(bus.on<pb::CageTransitionEnded>(
            [this](const pb::CageTransitionEnded& e) { cageEnds.push_back(e.slugWalkSound); }));
        subscriptions.push_back(bus.on<pb::CreditsTransitionEnded>(
            [this](const pb::CreditsTransitionEnded& e) { pageEnds.push_back(e.skip); }));
    }
    template <class T>
    std::shared_ptr<T> play(std::shared_ptr<T> t) {
        // The hooks hold the scene by shared pointer, so it lives at least as long as they stay
        // installed. They check alive() because a scene may be destroyed while still hooked up;
        // back then reports the key as not handled.
        drive = [t](const pb::Frame& f) {
            if (t->alive()) t->enterFrame(f);
        };
        back = [t] { return t->alive() && t->back(); };
        return t;
    }
    std::shared_ptr<CageTransition> cage(std::optional<CompanionKind> animal,
                                         bool skippable = false) {
        return play(CageTransition::create(
            {.skippable = skippable, .animal = animal, .layouts = &layouts}));
    }
    // Taken by value, so the layouts and kinds can be filled in here and a test names only the
    // options it is about.
    std::shared_ptr<CreditsTransition> page(CreditsTransition::Options o) {
        o.layouts = &layouts;
        o.kinds = &kinds;
        return play(CreditsTransition::create(o));
    }
    std::shared_ptr<EndTransition> ending(EndTransition::Options o) {
        o.layouts = &layouts;
        return play(EndTransition::create(o));
    }
    void end(pb::Environment& stage) {
        // The hooks go first, so no frame or back key can reach a destroyed scene. That also drops
        // their references to it, so the caller must still hold its own pointer.
        drive = nullptr;
        back = nullptr;
        stage.destroy();
    }
    // Plays on to `at` seconds into the cut-scene.
    void until(double at) {
        // Turns a moment of the scene into the time left to play: until(1.5) followed by
        // until(2.5) plays one second. Moments must therefore rise, and time played with seconds()
        // directly is not counted.
        seconds(at - played_);
        played_ = at;
    }

    std::vector<std::shared_ptr<tessomar::Sound>> cageEnds;
    std::vector<bool> pageEnds;
    double played_ = 0;
};

// Two entries with a title and people each make four text objects, the line break in the second
// adding none, and two animals make a waiting count of 2. The page tests rely on both numbers.
CreditsPage onePage() {
    return {.id = "transitionRedFall",
            .size = CreditsPage::Size::Medium,
            .texts = {{.title = "soundDesign", .people = "Studio", .offset = {0, -25}},
                      {.title = "voiceActing", .people = "One\nTwo", .offset = {0, 22}}},
            .animals = {{.type = "rabbit", .spawnPoint = 2, .delay = 0.5, .speed = 1.5},
                        {.type = "fox", .delay = {0.5, 3}, .speed = 1.5}}};
}

// The dog: in at the gate, out of the cage, the hops, and the end at 8.25 s.
TEST_F(EndingCutScenes, TheDogLeavesTheCageAndTheSceneEndsOnce) {
    auto t = cage(CompanionKind::Dog);
    ASSERT_TRUE(t->animal && t->dovu);
    EXPECT_EQ(t->dovu->position, vec2(0, 185));
    EXPECT_EQ(t->animal->sprite->animation, "idle");
    EXPECT_EQ(t->cageGate->position, vec2(268, 189));
    until(1.5);
    EXPECT_EQ(t->dovu->head->animation, "surprised");
    until(2.5);
    EXPECT_NEAR(t->dovu->position.x, 100, 0.01);
    EXPECT_EQ(t->dovu->body->animation, "weapons");
    // The gate rises 59 units, from 189 to 130, and is halfway at 2.5 s: 189 - 29.5 = 159.5.
    EXPECT_NEAR(t->cageGate->position.y, 189 - 59 * 0.5, 0.6);
    // This moment and the next bracket the dog's hop over the threshold, where the floor under its
    // shadow drops from 170 to 180.
    until(3.35);
    EXPECT_EQ(t->animal->shadow->position.y, 170) << "the floor inside the cage";
    until(3.5);
    EXPECT_EQ(t->animal->shadow->position.y, 180) << "the floor outside";
    EXPECT_EQ(t->cageGate->position, vec2(268, 130));
    until(5.3);
    // Body and shadow are placed separately, so both are checked: the shadow ends 5 units to the
    // right of the dog and 20 below it.
    EXPECT_EQ(t->animal->position, vec2(155, 160));
    EXPECT_EQ(t->animal->shadow->position, vec2(160, 180));
    EXPECT_EQ(t->dovu->head->animation, "neutral");
    until(6.1);
    EXPECT_EQ(t->dovu->head->animation, "success");
    EXPECT_EQ(t->animal->sprite->animation, "idle");
    // 8.2 and 8.3 enclose the end at 8.25 s, so the event may come neither early nor late.
    until(8.2);
    EXPECT_TRUE(cageEnds.empty());
    until(8.3);
    ASSERT_EQ(cageEnds.size(), 1u);
    EXPECT_FALSE(cageEnds[0]) << "no sound to hand over with the dog";
    // The timeline goes on after the event, taking the dog to x = 0, and must not announce the end
    // again.
    until(11);
    EXPECT_EQ(cageEnds.size(), 1u);
    EXPECT_EQ(t->animal->position, vec2(0, 160));
    end(*t);
}

TEST_F(EndingCutScenes, TheEmptyCageEndsWithNoCompanionAndNoSound) {
    auto t = cage(std::nullopt);
    EXPECT_FALSE(t->animal);
    until(1.5);
    // With a companion the face is "surprised" at this moment; the empty cage has its own
    // expressions but ends at the same time as the dog's scene.
    EXPECT_EQ(t->dovu->head->animation, "confused");
    until(4.1);
    EXPECT_EQ(t->dovu->head->animation, "alone");
    until(8.3);
    ASSERT_EQ(cageEnds.size(), 1u);
    EXPECT_FALSE(cageEnds[0]);
    EXPECT_FALSE(t->loopSound);
    end(*t);
}

// The slug's crawl is heard from 2.8 s; a skip hands over the sound that
// plays, or a fresh one when the slug is still; the cage stops only the loops
// it kept for itself.
TEST_F(EndingCutScenes, TheSlugsCrawlingSoundIsHandedOverWhateverTheMomentOfTheSkip) {
    struct Case {
        double skipAt;
        bool crawling;
    };
    // The three moments fall before the first crawl, during it, and in the pause between the first
    // loop and the second.
    for (const auto& c : {Case{1.0, false}, Case{3.0, true}, Case{6.5, false}}) {
        SCOPED_TRACE(c.skipAt);
        // Both belong to the fixture and outlive a round; without the reset, until() would count
        // from the previous round's last moment and the size check would see its event.
        cageEnds.clear();
        played_ = 0;
        auto t = cage(CompanionKind::Slug, true);
        until(c.skipAt);
        // Kept from before the skip, to tell afterwards whether the scene passed on this very
        // sound or made another.
        const auto crawl = t->loopSound;
        EXPECT_EQ(playing(crawl), c.crawling);
        backKey();  // shows the skip button
        backKey();  // skips
        ASSERT_EQ(cageEnds.size(), 1u);
        const auto handed = cageEnds[0];
        ASSERT_TRUE(playing(handed));
        EXPECT_EQ(handed->key(), "slug_walk");
        if (c.crawling) {
            EXPECT_EQ(handed, crawl) << "the one already playing";
        }
        // The timeline plays on until the scene is destroyed: a loop it starts
        // now is its own.
        until(c.skipAt + 2.5);
        const auto own = t->loopSound;
        end(*t);
        seconds(0.6);  // a stopped loop fades out
        EXPECT_TRUE(playing(handed)) << "it plays on into the credits";
        // The second condition leaves out the case where the scene's loop is the one handed over,
        // which has to go on playing.
        EXPECT_FALSE(playing(own) && own != handed) << "the cage's own loop stops with it";
        // The receiver owns the sound from here on; in this test that is the test itself, so it
        // has to stop it before the next round.
        handed->stop();
    }
}

TEST_F(EndingCutScenes, TheSlugsSceneEndsAt875HandingOverItsSecondLoop) {
    auto t = cage(CompanionKind::Slug);
    until(3);
    ASSERT_TRUE(playing(t->loopSound));
    // Needed as a separate pointer, because the scene lets go of the loop when the slug stops and
    // its fade could not be checked otherwise.
    const auto first = t->loopSound;
    until(6.6);
    EXPECT_FALSE(playing(first)) << "the slug stops, and its sound fades";
    EXPECT_EQ(t->dovu->head->animation, "sick");
    EXPECT_FALSE(t->loopSound) << "a fading loop is never handed over";
    until(8.7);
    EXPECT_TRUE(cageEnds.empty());
    // Read just before the end at 8.75 s, so that the event can be compared with the exact loop
    // that was playing.
    const auto second = t->loopSound;
    ASSERT_TRUE(playing(second));
    until(8.8);
    ASSERT_EQ(cageEnds.size(), 1u);
    EXPECT_EQ(cageEnds[0], second);
    end(*t);
    // Destroying the scene leaves this loop alone, since it was given away when the scene ended.
    EXPECT_TRUE(playing(second));
    second->stop();
}

// A page: the avatar enters at the right facing left, the companion 70 units
// behind, and the page ends once as the avatar leaves, or at a skip.
TEST_F(EndingCutScenes, ACreditsPageEndsOnceWhenTheAvatarLeavesOrTheSkip) {
    auto t = page({.animal = CompanionKind::Dog, .page = onePage()});
    ASSERT_TRUE(t->dovu && t->animal);
    EXPECT_EQ(t->dovu->position.x, 320);
    EXPECT_TRUE(t->dovu->isReversed);
    EXPECT_EQ(t->dovu->head->animation, "success");
    EXPECT_EQ(t->animal->position - t->dovu->position, vec2(70, -23));
    EXPECT_EQ(t->animal->shadow->position - t->animal->position, vec2(6, 19));
    ASSERT_EQ(t->texts.size(), 4u);
    // Texts come in pairs, title then people, so index 0 is the first title and index 3 the second
    // entry's people. Each entry's own offset is added to the place from the layout: 58 - 25 = 33
    // and 59 + 22 = 81.
    EXPECT_EQ(t->texts[0]->getDisplayGroup().y, 58 - 25);
    EXPECT_EQ(t->texts[3]->getDisplayGroup().y, 59 + 22);
    EXPECT_TRUE(t->gestureDetector);
    EXPECT_EQ(t->spawner->waitingAnimalCount, 2);
    seconds(2);
    // The distance is unchanged after two seconds, so avatar and companion walk at the same speed.
    EXPECT_NEAR(t->animal->position.x - t->dovu->position.x, 70, 1e-6);
    // 320 / 60 = 5.33 s
    seconds(3.25);
    EXPECT_TRUE(pageEnds.empty());
    seconds(0.15);
    EXPECT_EQ(pageEnds, std::vector<bool>{false});
    seconds(1);
    // A skip after the page has ended by itself must not add a second event, or the pages that
    // follow would be skipped as well.
    t->skip();
    EXPECT_EQ(pageEnds, std::vector<bool>{false}) << "ended is ended";
    end(*t);

    pageEnds.clear();
    auto skipped = page({.skippable = true, .page = onePage()});
    EXPECT_FALSE(skipped->animal);
    // The first press only brings up the skip button; the second one skips.
    backKey();
    backKey();
    EXPECT_EQ(pageEnds, std::vector<bool>{true}) << "a skip skips the pages left too";
    // Long enough to pass the natural end at 5.33 s, which must stay silent after a skip.
    seconds(6);
    EXPECT_EQ(pageEnds.size(), 1u);
    end(*skipped);
}

TEST_F(EndingCutScenes, APageWithoutAnimalsHasTheAvatarAloneAndNothingToKill) {
    auto t = page({.noAnimals = true, .page = onePage()});
    EXPECT_EQ(t->dovu->head->animation, "alone");
    EXPECT_FALSE(t->animal);
    // The page itself lists two animals, so a count of zero shows that noAnimals overrides it.
    EXPECT_EQ(t->spawner->waitingAnimalCount, 0);
    end(*t);
}

TEST_F(EndingCutScenes, TheDogBarksOncePerPageTheNumberGoingOnFromPageToPage) {
    // Each call uses up a number, and the counter is shared by all pages, so the test starts from
    // whatever value earlier tests left instead of expecting 1.
    const int first = CreditsTransition::nextBark();
    EXPECT_EQ(CreditsTransition::nextBark(), first % 3 + 1);
    for (int n = 0; n < 2; ++n) {
        auto t = page({.animal = CompanionKind::Dog, .noAnimals = false, .page = onePage()});
        // Past the moment of the bark but short of the page's end.
        seconds(4.1);
        end(*t);
    }
    // Four numbers have been drawn by now, two by the calls above and one by each page, so this is
    // the fifth. Starting from 2, the calls give 2 and 3, the pages take 1 and 2, and this returns
    // 3 = (2 + 3) % 3 + 1.
    EXPECT_EQ(CreditsTransition::nextBark(), (first + 3) % 3 + 1);
}

// The four endings: the texts and the window of each, which opens once at its
// beat, or at once after a skip.
TEST_F(EndingCutScenes, EachEndingOpensItsWindowOnce) {
    struct Case {
        std::optional<CompanionKind> animal;
        bool noAnimals;
        EndTransition::Ending ending;
        const char* window;
        double at;
    };
    // Without a companion, noAnimals decides between Alone and Easy; with one, the dog leads to
    // Hard and the slug to Nightmare. The windowOptions difficulty is Hard in every round, so it
    // is not what picks the ending.
    for (const auto& c :
         {Case{std::nullopt, true, EndTransition::Ending::Alone, "halfVictory", 18.5},
          Case{std::nullopt, false, EndTransition::Ending::Easy, "halfVictory", 21.5},
          Case{CompanionKind::Dog, false, EndTransition::Ending::Hard, "victory", 16.5},
          Case{CompanionKind::Slug, false, EndTransition::Ending::Nightmare, "victory", 17.5}}) {
        // Two endings share each window name, so the time is added to tell the rounds apart.
        SCOPED_TRACE(c.window + std::to_string(c.at));
        played_ = 0;
        auto t = ending({.animal = c.animal,
                         .noAnimals = c.noAnimals,
                         .goodEnding = c.animal.has_value(),
                         .windowOptions = {.score = 1234, .difficulty = pb::Difficulty::Hard}});
        EXPECT_EQ(t->ending, c.ending);
        EXPECT_EQ(EndTransition::windowTime(c.ending), c.at);
        until(4.5);
        EXPECT_NEAR(t->night->opacity, 0.6, 1e-9);
        // A tenth of a second on either side of the beat: the title is fully shown before it,
        // while the window does not exist yet.
        until(c.at - 0.1);
        EXPECT_EQ(t->endingTitle->getDisplayGroup().alpha, 1);
        EXPECT_FALSE(t->window);
        until(c.at + 0.1);
        ASSERT_TRUE(t->window);
        ASSERT_FALSE(t->window->title().lines().empty());
        EXPECT_NE(t->window->title().lines()[0]->shownText().find(tessomar::translate(c.window)),
                  std::string::npos);
        // The address identifies the window: if the skip or the three seconds after it replaced
        // the window, the last comparison would fail.
        const auto* first = t->window.get();
        t->skip();
        until(c.at + 3);
        EXPECT_EQ(t->window.get(), first);
        end(*t);
    }
}

TEST_F(EndingCutScenes, ASkipOpensTheWindowAtOnceAndTheBeatOpensNoSecond) {
    int saves = 0;
    // The test answers the request to save in the game's place, calling back at once, and counts
    // how often it is asked.
    subscriptions.push_back(rt.fw().bus.on<pb::SaveBadges>([&saves](const pb::SaveBadges& e) {
        ++saves;
        e.callback();
    }));
    auto t = ending({.skippable = true, .animal = CompanionKind::Dog, .goodEnding = true});
    // Far ahead of this ending's own beat at 16.5 s, so the window found below can only come from
    // the skip.
    until(2);
    backKey();
    backKey();
    EXPECT_EQ(saves, 1);
    ASSERT_TRUE(t->window);
    EXPECT_FALSE(t->skipButtonShown());
    // Passes 16.5 s, where the timeline would open the window by itself; a count still at 1 shows
    // that it did not ask to save again.
    until(17);
    EXPECT_EQ(saves, 1);
    end(*t);
}

// The slug's crawl from the cage stops at 4.5 s; the second one, started at
// 8 s, stops with the scene.
TEST_F(EndingCutScenes, TheSlugsSoundsStopInTheNightmareEnding) {
    // Stands for the loop the cage scene hands over. The test keeps its own pointer so it can
    // follow the sound after the scene has dropped it.
    auto crawl = tessomar::Sound::create("slug_walk");
    auto t = ending({.animal = CompanionKind::Slug, .goodEnding = true, .slugWalkSound = crawl});
    EXPECT_EQ(t->dovu->head->animation, "sick");
    until(4.4);
    EXPECT_TRUE(playing(crawl));
    until(4.6);
    EXPECT_EQ(t->dovu->head->animation, "confused");
    // 0.6 s after the stop, which leaves time for the fade.
    until(5.1);
    EXPECT_FALSE(playing(crawl)) << "faded out";
    until(6.6);
    EXPECT_EQ(t->dovu->head->animation, "fail");
    // The finished crawl is no longer held, so the loop found at 9 s must be a new one.
    EXPECT_FALSE(t->slugWalkSound);
    until(9);
    const auto second = t->slugWalkSound;
    ASSERT_TRUE(playing(second));
    EXPECT_NE(second, crawl);
    end(*t);
    // Destroying the scene starts a fade too, so silence is checked only after it.
    seconds(0.6);
    EXPECT_FALSE(playing(second));
}

// Easy: the avatar walks out of sight, is kicked back in, and the animals come
// out; one queued for a point whose animal still hides waits for it.
TEST_F(EndingCutScenes, InTheEasyEndingTheAnimalsComeOutAsTheirPointsFree) {
    // Default options mean no companion and animals allowed, which selects the Easy ending.
    auto t = ending({});
    EXPECT_FALSE(t->animal);
    until(5.4);
    EXPECT_LT(t->dovu->position.x, 0);
    // The walking avatar has already left on the left side; the flying one that replaces it stays
    // hidden until the kick.
    until(9.4);
    EXPECT_FALSE(t->flyingDovu->group().isVisible);
    until(11.5);
    EXPECT_TRUE(t->flyingDovu->group().isVisible);
    EXPECT_EQ(t->flyingDovu->body->animation, "dead");
    until(14);
    int shown = 0;
    // Each occupied point adds 1. At 14 s some animals may still be queued, so only the sum with
    // the waiting ones is certain.
    for (const auto& point : t->spawnPoints) shown += point->animal != nullptr;
    EXPECT_EQ(shown + t->spawner->waitingAnimalCount, 7) << "one for each point, shown or waiting";
    // Two seconds later the points have been freed and nothing may be left waiting: all 7 animals
    // must be out.
    until(16);
    shown = 0;
    for (const auto& point : t->spawnPoints) shown += point->animal != nullptr;
    EXPECT_EQ(shown, 7);
    end(*t);
}

// `--fixture ending`: each key shows its cut-scene, and back reaches it.
TEST_F(EndingCutScenes, TheFixtureShowsEachCutSceneOnItsKey) {
    auto made = pb::showFixture("ending", rt.app().groups[pb::Layer::Debug]);
    auto fixture = std::dynamic_pointer_cast<pb::EndingFixture>(made);
    ASSERT_TRUE(fixture);
    // The key for the page appears twice, so pressing it while a page is already showing is
    // covered as well.
    const std::pair<platform::Key, const char*> keys[] = {
        {platform::Key::Digit1, "cage"}, {platform::Key::Digit2, "cage"},
        {platform::Key::Digit3, "cage"}, {platform::Key::Digit4, "page"},
        {platform::Key::Digit4, "page"}, {platform::Key::Digit5, "end"},
        {platform::Key::Digit6, "end"},  {platform::Key::Digit7, "end"},
        {platform::Key::Digit8, "end"}};
    for (const auto& [key, kind] : keys) {
        SCOPED_TRACE(kind);
        input().pressKey(key);
        seconds(1);
        // Asked for again after each key, because the pointer owns nothing and each key brings a
        // new scene.
        auto* shown = fixture->cutScene();
        ASSERT_TRUE(shown && shown->alive());
        // The fixture returns only the common base, so the actual type tells which scene the key
        // has opened.
        const std::string is = dynamic_cast<CageTransition*>(shown)      ? "cage"
                               : dynamic_cast<CreditsTransition*>(shown) ? "page"
                               : dynamic_cast<EndTransition*>(shown)     ? "end"
                                                                         : "?";
        EXPECT_EQ(is, kind);
        // A single press, so the scene shows its skip button but is not skipped, and the next key
        // replaces a scene that is still running.
        backKey();
        EXPECT_TRUE(shown->skipButtonShown());
    }
    fixture->destroy();
}

}  // namespace
