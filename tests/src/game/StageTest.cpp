#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "App.h"
#include "ShellEvents.h"
#include "config/Particles.h"
#include "game/SpawnPoint.h"
#include "game/StageLayout.h"
#include "game/items/StageItem.h"
#include "hud/SmallButton.h"
#include "platform/Particles.h"
#include "src/StageHarness.h"
#include "support/Pictures.h"
#include "tessomar/ParticleEmitter.h"
#include "tessomar/RogueElement.h"
#include "tessomar/Sprite.h"

namespace {

using nlohmann::json;
using pb::Environment;
using pb::SpawnPoint;
using pb::StageLayout;
using pbtest::StageHarness;

json layoutWith(json entry) {
    return {{"spriteSet", "stage"}, {"content", json::array({std::move(entry)})}};
}

TEST(StageLayout, MalformedLayoutsNameTheFileAndTheEntry) {
    struct Case {
        json layout;
        std::string message;
    };
    const json pose = {{"position", {1, 2}}, {"rotation", 0}};
    const std::vector<Case> cases = {
        {json::object(), "x.json: content: missing (expected a list of content entries)"},
        {layoutWith({{"type", "image"}, {"image", "a"}, {"anchor", {0, 1}}}),
         "x.json: content[0]: an image needs a position or a named anchor"},
        {layoutWith({{"type", "group"}}), "x.json: content[0]: a group needs an id"},
        {layoutWith({{"type", "bush"}}), "x.json: content[0].type: expected \"image\""},
        {layoutWith(
             {{"type", "image"}, {"id", "rock"}, {"image", "a"}, {"anchor", "c"}, {"rotaton", 3}}),
         "x.json: content[0] \"rock\".rotaton: unknown key"},
        {layoutWith(json::parse(R"({"type": "spawnPoint", "position": {
             "origin": {"position": [1, 2], "rotation": 0, "tint": [0, 0, 0]},
             "target": {"position": [1, 2], "rotation": 0}}})")),
         "x.json: content[0].position.target: a target pose needs a tint"},
        {layoutWith({{"type", "spawnPoint"}, {"position", {{"origin", pose}}}}),
         "x.json: content[0].position.target: missing"},
        {layoutWith({{"type", "item"}, {"itemType", "sun"}}),
         "x.json: content[0].parameters: missing"},
        {{{"content", json::array()}, {"capacity", {{"flying", -1}}}},
         "x.json: capacity.flying: expected a whole number of at least 0"},
    };
    for (const auto& c : cases) {
        try {
            StageLayout::read(c.layout, "x", "x.json");
            ADD_FAILURE() << c.layout.dump() << " was read";
        } catch (const pb::DataError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
    }
}

TEST(StageLayout, CutSceneAnimalsAsEntriesOrAsAPlainList) {
    const auto walk = StageLayout::read(json::parse(R"({"content": [], "animals": [
        {"type": "fox", "newAnimal": true, "delay": 0.5, "spawnPoint": 2,
         "attributes": {"health": 1000}},
        {"type": "bird", "oldAnimal": true, "startingPosition": [-20, 50]}],
        "timeline": [{"action": "setHead", "at": 1, "parameters": {"animation": "success"}}]})"),
                                        "t", "t.json");
    ASSERT_EQ(walk.animals.size(), 2u);
    EXPECT_TRUE(walk.animals[0].newAnimal);
    EXPECT_EQ(walk.animals[0].spawnPoint, 2);
    EXPECT_EQ(walk.animals[0].attributes.at("health"), 1000);
    EXPECT_EQ(walk.animals[0].speed, 1);
    EXPECT_EQ(walk.animals[1].startingPosition, (tessomar::vec2{-20, 50}));
    EXPECT_EQ(walk.timeline.size(), 1u);
    const auto ending = StageLayout::read(
        json::parse(R"({"content": [], "animals": ["fox", "rabbit"], "animalSpeed": 1})"), "e",
        "e.json");
    EXPECT_EQ(ending.animalTypes, (std::vector<std::string>{"fox", "rabbit"}));
    EXPECT_EQ(ending.animalSpeed, 1);
    EXPECT_THROW(
        StageLayout::read(json::parse(R"({"content": [], "animals": ["fox", {"type": "x"}]})"), "m",
                          "m.json"),
        pb::DataError);
}

TEST(StageLayouts, OpensOnlyKnownIds) {
    StageHarness h;
    EXPECT_THROW(h.layouts.get("../config/game"), pb::DataError);
    try {
        h.layouts.get("stageNowhere");
    } catch (const pb::DataError& e) {
        EXPECT_NE(std::string(e.what()).find("no stage layout \"stageNowhere\""),
                  std::string::npos);
    }
    const auto a = h.layouts.get("fixtureStage");
    EXPECT_EQ(a, h.layouts.get("fixtureStage"));  // read once, shared
    EXPECT_EQ(a->flyingCapacity, 2);
    // A bad layout is no crash on a device: the stage is empty and says why.
    pbtest::TestRuntime device(pbtest::TestRuntime::Options{.mode = platform::RunMode::Device});
    device.app().groups.create(device.platform().stage());
    auto stage =
        Environment::create({.id = "stageNowhere", .layouts = &h.layouts, .items = &h.items});
    EXPECT_TRUE(stage->spawnPoints.empty());
    EXPECT_NE(device.takeLines().back().find("no stage layout \"stageNowhere\""),
              std::string::npos);
    stage->destroy();
}

// The layout's content order is the drawing order; a spawn point's group
// lies between its neighbours, inside its clipping container when it has one.
TEST(Environment, BuildsInContentOrderWithLookupsById) {
    StageHarness h;
    h.items.add("sun", [](const pb::Node&, platform::Group&) { return nullptr; });
    auto stage = h.build();
    auto& level = h.rt.app().groups[pb::Layer::Level];
    ASSERT_EQ(stage->spawnPoints.size(), 3u);
    ASSERT_EQ(level.numChildren(), 7u);
    EXPECT_EQ(level.child(0).get(), &stage->images[0]->getDisplayGroup());
    EXPECT_EQ(level.child(1), stage->spawnPoints[0]->group);
    EXPECT_EQ(level.child(2).get(), &stage->images[1]->getDisplayGroup());
    EXPECT_EQ(level.child(3), stage->spawnPoints[1]->container);
    EXPECT_EQ(stage->spawnPoints[1]->group->parent(), stage->spawnPoints[1]->container.get());
    EXPECT_EQ(stage->spawnPoints[1]->group->x, -100);
    EXPECT_EQ(level.child(4), stage->groups.at("deadBossGroup"));
    EXPECT_EQ(level.child(5), stage->spawnPoints[2]->group);
    EXPECT_EQ(level.child(6).get(), &stage->images[2]->getDisplayGroup());

    for (int i = 1; i <= 3; ++i) EXPECT_EQ(stage->getSpawnPoint(i)->index, i);
    EXPECT_EQ(stage->getSpawnPoint(0), nullptr);
    EXPECT_EQ(stage->getSpawnPoint(4), nullptr);
    EXPECT_EQ(stage->find<SpawnPoint>("middle"), stage->spawnPoints[1]);
    EXPECT_EQ(stage->find<tessomar::Sprite>("middle"), nullptr);
    // The later of two entries with one id; an image with anchor "br" and no
    // position sits on the screen's bottom right corner.
    const auto bush = stage->find<tessomar::Sprite>("bush");
    ASSERT_EQ(bush, stage->images[2]);
    EXPECT_EQ(bush->position, (tessomar::vec2{320, 200}));
    EXPECT_EQ(stage->find<platform::Group>("deadBossGroup"), stage->groups.at("deadBossGroup"));
    EXPECT_EQ(stage->find<SpawnPoint>("avatar"), nullptr);  // a plain stage builds no avatar
    EXPECT_FALSE(stage->dictionary.count("avatar"));
    EXPECT_FALSE(stage->dictionary.count("sun"));  // its class made nothing
    EXPECT_EQ(stage->flyingCapacity(), 2);

    EXPECT_TRUE(tessomar::Sprite::isLoaded("stageEarlySpring"));
    // Whatever others put in a named group goes with the stage.
    auto cloud = platform::Group::create();
    stage->groups.at("deadBossGroup")->insert(cloud);
    stage->destroy();
    EXPECT_EQ(level.numChildren(), 0u);
    EXPECT_EQ(cloud->parent(), nullptr);
    EXPECT_FALSE(tessomar::Sprite::isLoaded("stageEarlySpring"));

    h.build({.doNotUnload = true})->destroy();
    EXPECT_TRUE(tessomar::Sprite::isLoaded("stageEarlySpring"));
}

TEST(Environment, ItemsComeFromThePluggableTable) {
    StageHarness h;
    struct Sun : pb::StageItem {
        json parameters;
        int frames = 0;
        bool hasEnterFrame() const override { return true; }
        void enterFrame(const pb::Frame&) override { ++frames; }
    };
    std::shared_ptr<Sun> sun;
    h.items.add("sun", [&sun](const pb::Node& p, platform::Group&) {
        sun = std::make_shared<Sun>();
        sun->parameters = p.json();
        return sun;
    });
    auto stage = h.build();
    ASSERT_TRUE(sun);
    EXPECT_EQ(sun->parameters.at("color"), "yellow");
    EXPECT_EQ(stage->find<Sun>("sun"), sun);
    h.frames(3);
    EXPECT_EQ(sun->frames, 3);
    h.pause(true);
    h.frames(3);
    EXPECT_EQ(sun->frames, 3);
    stage->destroy();
    EXPECT_FALSE(sun->alive());

    // A type outside the table is an error naming the layout and the entry.
    try {
        h.build({.id = "fixtureBadItem"});
        ADD_FAILURE() << "built";
    } catch (const tessomar::SoftError& e) {
        EXPECT_NE(std::string(e.what()).find(
                      "fixtureBadItem.json: content[0].itemType: no item type \"unicorn\""),
                  std::string::npos)
            << e.what();
    }
}

TEST(Environment, NoIdBuildsTheDefaultLayoutAndKeepsNoId) {
    StageHarness h;
    auto stage = Environment::create({.layouts = &h.layouts, .items = &h.items});
    EXPECT_FALSE(stage->id);
    EXPECT_EQ(stage->definition->id, "transitionEarlySpring");
    stage->destroy();
}

TEST(Environment, FindsAvailablePointsThatAccept) {
    StageHarness h;
    auto stage = h.build();
    auto p = [&](int i) { return stage->getSpawnPoint(i); };
    struct Case {
        SpawnPoint::Request request;
        std::set<int> points;
    };
    const std::vector<Case> cases = {
        {{}, {1, 2, 3}},
        {{.animalType = "skunk"}, {2, 3}},
        {{.animalType = "skunkSwarm"}, {2, 3}},
        {{.animalType = "fox"}, {1, 2, 3}},
        {{.spawnGroup = "al"}, {1, 2}},
        {{.spawnGroup = "br"}, {2}},
        {{.animalType = "skunk", .spawnGroup = "al"}, {2}},
        {{.spawnGroup = "zz"}, {}},
    };
    for (const auto& c : cases) {
        std::map<int, int> seen;
        for (int i = 0; i < 300; ++i)
            if (auto point = stage->findAvailableSpawnPoint(c.request)) ++seen[point->index];
        std::set<int> got;
        for (const auto& [index, n] : seen) {
            got.insert(index);
            // Uniform among the candidates.
            EXPECT_NEAR(n, 300.0 / static_cast<double>(c.points.size()), 45) << index;
        }
        EXPECT_EQ(got, c.points);
    }
    // Reserved and cooling points are not offered.
    auto fox = h.kinds.create(pb::AnimalOptions::fromRecord({{"type", "fox"}}, "t"));
    p(1)->reserve(fox);
    p(2)->available = false;
    p(2)->cooldown = 1;
    for (int i = 0; i < 50; ++i) EXPECT_EQ(stage->findAvailableSpawnPoint({})->index, 3);
    p(3)->available = false;
    EXPECT_EQ(stage->findAvailableSpawnPoint({}), nullptr);
    // A fox keeps the common poses; a rabbit has its own on the middle point.
    EXPECT_EQ(p(2)->getPosition("fox").origin.position, (tessomar::vec2{160, 220}));
    EXPECT_EQ(p(2)->getPosition("rabbit").origin.position, (tessomar::vec2{150, 220}));
    ASSERT_TRUE(p(2)->getPosition("fox").origin.tint);
    EXPECT_EQ(p(2)->getPosition("fox").target.tint->r, 255);
}

TEST(SpawnPoint, CooldownsByKindStandStillInAPause) {
    StageHarness h;
    auto stage = h.build();
    auto point = stage->getSpawnPoint(1);
    struct Case {
        std::string kind;
        SpawnPoint::FreeOptions free;
        double seconds;
    };
    const std::vector<Case> cases = {
        {"fox", {.dead = true}, 1},      {"tortoise", {.dead = true}, 1.25},
        {"bear", {.dead = true}, 10},    {"bear", {.noCooldown = true}, 1},
        {"skunk", {.dead = false}, 2.5},
    };
    for (const auto& c : cases) {
        auto animal = pbtest::TestGroundAnimal::create({.type = c.kind});
        point->reserve(animal);
        EXPECT_FALSE(point->available);
        point->free(c.free);
        EXPECT_EQ(point->animal, nullptr);
        EXPECT_EQ(point->cooldown, c.seconds) << c.kind;
        h.pause(true);
        h.seconds(c.seconds + 1);
        EXPECT_FALSE(point->available);
        h.pause(false);
        h.seconds(c.seconds - 0.05);
        EXPECT_FALSE(point->available) << c.kind;
        h.seconds(0.1);
        EXPECT_TRUE(point->available) << c.kind;
        point->free({});  // holding nothing: nothing happens
        EXPECT_TRUE(point->available);
    }
}

TEST(SpawnPoint, EmittersAndContainer) {
    StageHarness h;
    auto stage = h.build();
    auto left = stage->getSpawnPoint(1);
    auto middle = stage->getSpawnPoint(2);
    ASSERT_TRUE(left->showEmitter && left->hideEmitter);
    EXPECT_FALSE(left->killEmitter);
    ASSERT_TRUE(middle->killEmitter);
    EXPECT_EQ(left->showEmitter->name.rfind("showEmitter", 0), 0u);
    EXPECT_FALSE(left->showEmitter->handle().emitting());
    left->reserve(pbtest::TestGroundAnimal::create({}));
    EXPECT_TRUE(left->showEmitter->handle().emitting());
    left->free({});
    EXPECT_TRUE(left->hideEmitter->handle().emitting());
    middle->reserve(pbtest::TestGroundAnimal::create({}));
    middle->free({.dead = true});
    EXPECT_TRUE(middle->killEmitter->handle().emitting());
    // The clipping container with its nearly invisible safety rectangle.
    ASSERT_TRUE(middle->container && middle->safetyRectangle);
    EXPECT_EQ(middle->container->clipWidth, 120);
    EXPECT_EQ(middle->safetyRectangle->fill.colour.a, 1.0f / 255);
    EXPECT_FALSE(left->container);
}

// Destroying a stage takes its animals and every particle and free-standing
// effect there is, whichever stage or emitter they came from.
TEST(Environment, TearDownClearsEveryParticleAndPurges) {
    StageHarness h;
    auto cutScene = h.build({.id = "transitionEarlySpring"});
    auto stage = h.build();
    auto& particles = h.rt.platform().particles();
    stage->getSpawnPoint(1)->showEmitter->start();
    cutScene->getSpawnPoint(1)->showEmitter->start();
    h.frames(10);
    EXPECT_GT(cutScene->getSpawnPoint(1)->showEmitter->handle().liveParticles(), 0u);

    auto fox = pbtest::TestGroundAnimal::create({.type = "fox"});
    fox->show({.spawnPoint = stage->getSpawnPoint(2), .speed = 2});
    auto body = pbtest::TestGroundAnimal::create({.type = "wolf"});
    body->show({.spawnPoint = cutScene->getSpawnPoint(1)});
    body->die();
    EXPECT_TRUE(h.tracker->tracks(body->id()));
    int purges = 0;
    auto purge =
        h.rt.fw().bus.on<pb::PurgeRogueElements>([&](const pb::PurgeRogueElements&) { ++purges; });

    stage->destroy();
    EXPECT_EQ(purges, 1);
    EXPECT_FALSE(fox->alive());
    EXPECT_FALSE(body->alive());  // the other stage's corpse too
    EXPECT_EQ(particles.liveParticles(), 0u);
    EXPECT_TRUE(cutScene->alive());
    cutScene->destroy();
}

TEST(Environment, SkipStateMachine) {
    enum Step { TouchEnds, BackKey, Button, Disable };
    struct Case {
        std::vector<Step> steps;
        std::vector<bool> backAnswers;  // for each BackKey, in order
        bool shownAtEnd;
        int skips;
    };
    const std::vector<Case> cases = {
        {{BackKey, BackKey, BackKey}, {true, true, false}, false, 1},
        {{TouchEnds, BackKey}, {true}, false, 1},
        {{TouchEnds, Button, TouchEnds, BackKey}, {false}, false, 1},
        {{TouchEnds, Disable, Button, BackKey, TouchEnds}, {false}, false, 0},
        {{BackKey, Disable, BackKey}, {true, false}, false, 0},
        {{TouchEnds, TouchEnds}, {}, true, 0},
    };
    for (const auto& c : cases) {
        StageHarness h;
        struct CutScene : Environment {
            int skips = 0;
            void skip() override { ++skips; }
        };
        auto stage = tessomar::Object::make<CutScene>();
        stage->super(
            {.id = "fixtureStage", .skippable = true, .layouts = &h.layouts, .items = &h.items});
        h.stage = stage;
        ASSERT_TRUE(stage->skipButton);
        EXPECT_FALSE(stage->skipButtonShown());
        EXPECT_EQ(stage->skipButton->displayGroup().parent(), &h.rt.app().groups[pb::Layer::Hud]);
        std::size_t back = 0;
        for (const Step step : c.steps) {
            switch (step) {
                case TouchEnds:
                    h.tap({40, 40});
                    break;
                case BackKey:
                    ASSERT_LT(back, c.backAnswers.size());
                    EXPECT_EQ(stage->back(), c.backAnswers[back++]);
                    break;
                case Button:
                    stage->skipButton->select();
                    h.frames(30);
                    break;
                case Disable:
                    stage->disableSkippable();
                    break;
            }
        }
        EXPECT_EQ(stage->skipButtonShown(), c.shownAtEnd);
        EXPECT_EQ(stage->skips, c.skips);
    }
    // Not skippable: the key is not used and nothing is said.
    StageHarness h;
    auto plain = h.build();
    h.lines("");
    EXPECT_FALSE(plain->back());
    EXPECT_FALSE(plain->skipButton);
    EXPECT_TRUE(h.lines("[Back]").empty());
}

TEST(Environment, CavernZoomEndsZoomedAndStandsStillInAPause) {
    StageHarness h;
    auto stage = h.build();
    auto& level = h.rt.app().groups[pb::Layer::Level];
    int ends = 0;
    stage->zoomOnCavern([&ends] { ++ends; });
    h.seconds(1);
    const double x = level.x;
    EXPECT_LT(x, 0);
    h.pause(true);
    h.seconds(5);
    EXPECT_EQ(level.x, x);
    EXPECT_EQ(ends, 0);
    h.pause(false);
    h.seconds(2.6);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(level.x, -320);
    EXPECT_EQ(level.y, -50);
    EXPECT_EQ(level.xScale, 2);
    EXPECT_EQ(level.yScale, 2);
    stage->destroy();
    EXPECT_EQ(level.x, -320);  // until the next stage
    h.build();
    EXPECT_EQ(level.x, 0);
    EXPECT_EQ(level.xScale, 1);
}

}  // namespace

namespace {

// The fixture stage drawn off-screen: the scenery in its layout's order.
TEST(StageScreenshot, TheFixtureStageDraws) {
    StageHarness h;
    auto stage = h.build();
    stage->getSpawnPoint(1)->showEmitter->start();
    h.frames(20);
    std::string error;
    auto px = h.rt.screenshot("fixture_stage.png", error);
    ASSERT_TRUE(px) << error;
    EXPECT_GT(pbtest::differingSamples(*px), 100);
}

}  // namespace
