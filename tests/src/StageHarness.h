#pragma once

// A headless play stage for the stage and spawning tests: the display layers,
// the sprites and leaf particles, the rogue-element tracker and a gesture
// detector, the fixture layouts of tests/fixtures/environments, the test
// animal kinds, and a frame loop that drives the stage and its spawner as a
// level would (the spawner every frame, the stage only while not paused).

#include <memory>
#include <string>
#include <vector>

#include "game/Environment.h"
#include "game/GestureDetector.h"
#include "game/RogueTracker.h"
#include "game/Spawner.h"
#include "game/StageLayouts.h"
#include "game/items/StageItems.h"
#include "src/game/animals/TestAnimals.h"
#include "support/TestRuntime.h"

namespace pbtest {

class StageHarness {
public:
    explicit StageHarness(std::uint64_t seed = 1234);
    ~StageHarness();

    TestRuntime rt;
    pb::StageLayouts layouts;
    pb::StageItems items;
    Trace trace;
    pb::AnimalKinds kinds;
    std::shared_ptr<pb::RogueTracker> tracker;
    std::shared_ptr<pb::GestureDetector> detector;
    std::shared_ptr<pb::Environment> stage;
    std::shared_ptr<pb::Spawner> spawner;
    bool paused = false;

    std::shared_ptr<pb::Environment> build(pb::Environment::Options options = {});
    std::shared_ptr<pb::Spawner> spawn(pb::Spawner::Options options = {});
    void frames(int n) { rt.frames(n); }
    void seconds(double s) { rt.frames(static_cast<int>(s * 60 + 0.5)); }
    void pause(bool status);
    void tap(tessomar::vec2 at);
    // Console lines of one tag so far, forgotten afterwards.
    std::vector<std::string> lines(const std::string& tag);

private:
    std::vector<tessomar::Subscription> subscriptions_;
    std::vector<std::string> console_;
};

}  // namespace pbtest
