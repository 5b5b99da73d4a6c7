// The animals fixture drawn off-screen: every kind of its line-up comes out,
// is struck and dies on the early-spring stage. POUNCEBERRY_ANIMAL_SHOTS=DIR
// keeps a shot of each moment in that folder.

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "fixtures/AnimalsFixture.h"
#include "fixtures/Fixtures.h"
#include "game/Spawner.h"
#include "game/animals/Animal.h"
#include "game/animals/AnimalEvents.h"
#include "scenes/Loading.h"
#include "support/Pictures.h"
#include "support/TestRuntime.h"

namespace {

using pbtest::differingSamples;

// A ground animal by its sprite set, a flyer by its kind.
std::string lookOf(const pb::AnimalInterface& animal) {
    if (auto* a = dynamic_cast<const pb::Animal*>(&animal)) return a->spriteSet;
    return animal.type;
}

TEST(AnimalsFixture, EveryKindComesOutIsStruckAndDies) {
    pbtest::TestRuntime rt({.imageScale = 2});
    rt.app().groups.create(rt.platform().stage());
    pb::setupSounds();
    std::set<std::string> shown, dead;
    std::vector<tessomar::Subscription> listening;
    listening.push_back(rt.fw().bus.on<pb::AnimalDead>(
        [&](const pb::AnimalDead& e) { dead.insert(lookOf(*e.animal)); }));
    auto fixture = pb::showFixture("animals", rt.app().groups[pb::Layer::Debug]);
    ASSERT_TRUE(fixture);
    auto* animals = dynamic_cast<pb::AnimalsFixture*>(fixture.get());
    ASSERT_TRUE(animals);
    listening.push_back(rt.fw().bus.on<tessomar::EnterFrame>([&](const tessomar::EnterFrame&) {
        for (const auto& [id, w] : animals->spawner->waitingAnimals)
            shown.insert(lookOf(*w.animal));
    }));

    const char* keep = std::getenv("POUNCEBERRY_ANIMAL_SHOTS");
    // Moments: the first ones sliding out, strikes under way, bodies fading;
    // later the slice kinds cut in two, a decoy's "Nope!" and a winged
    // porcupine; then the held tortoises and hold armadillo, birds under the
    // gatling, a bat cut, a skunk circled and hanged, a frog torn.
    for (const int at : {50, 130, 220, 330, 480, 640, 720, 960, 1040, 1140, 1240, 1340, 1440, 1540,
                         1640, 1760, 1880}) {
        rt.frames(at - static_cast<int>(rt.platform().frameCount()));
        std::string error;
        const auto name = "animals_fixture_" + std::to_string(at) + ".png";
        auto px = rt.screenshot(name, error);
        ASSERT_TRUE(px) << error;
        EXPECT_GT(differingSamples(*px), 100);
        if (keep) {
            ASSERT_TRUE(rt.platform().saveScreenshot(std::string(keep) + "/" + name, error));
        }
    }
    rt.frames(60 * 12);
    for (const char* set : {"fox", "quobble", "wolf", "rabbit", "tavrik", "raccoon", "tortoise",
                            "bird", "bat", "armadillo_heat", "skunk", "frog", "armadillo"}) {
        EXPECT_TRUE(shown.count(set)) << set;
        EXPECT_TRUE(dead.count(set)) << set;
    }
    // Porcupines are shown and touched, and never die here.
    EXPECT_TRUE(shown.count("porcupine"));
    EXPECT_FALSE(dead.count("porcupine"));
    fixture->destroy();
    EXPECT_TRUE(animals->spawner->destroyed());
}

}  // namespace
