// Steady play allocates nothing: a small scene of animated animals with their
// attachments, particles, a rounded bar and a text, stepped and drawn with the
// recording renderer, makes no heap allocation frame after frame. This program
// counts every operator new of the test's thread while the frames run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <new>
#include <streambuf>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/Particles.h"
#include "game/Spawner.h"
#include "game/animals/AnimalEvents.h"
#include "game/animals/AnimalInterface.h"
#include "game/animals/AnimalKinds.h"
#include "game/animals/AnimalOptions.h"
#include "support/GeneratedSheets.h"
#include "support/StandInAnimal.h"
#include "support/TestRuntime.h"
#include "tessomar/Logger.h"
#include "tessomar/ParticleEmitter.h"
#include "tessomar/Rectangle.h"
#include "tessomar/Sprite.h"
#include "tessomar/Text.h"
#include "tnt/Tnt.h"

namespace {
constinit thread_local bool tCounting = false;
constinit thread_local std::size_t tAllocations = 0;

void* allocate(std::size_t size) {
    if (tCounting) ++tAllocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

TEST(FrameAllocations, SteadyFramesOfASmallSceneAllocateNothing) {
    pbtest::TestRuntime rt({.imageScale = 3});
    auto& platform = rt.platform();
    pbtest::loadGeneratedSheet("misc");
    tessomar::ParticleEmitter::setup(
        {.particles =
             pb::loadParticles(pbtest::sourceDir() / "runtimedata/config/particles.json")});
    platform.particles().startAutoUpdate();
    auto layer = platform::Group::create();
    platform.stage().insert(layer);

    std::vector<std::shared_ptr<tessomar::Sprite>> animals;
    for (const char* set : {"fox", "rabbit", "raccoon", "bird"}) {
        auto s =
            tessomar::Sprite::create({.spriteSet = set,
                                      .animation = "idle",
                                      .display = {.group = layer.get(), .position = {160, 100}}});
        for (const auto& [name, pose] : s->currentAnimationOptions->attachments) s->attach(name);
        animals.push_back(s);
    }
    auto rain = tessomar::ParticleEmitter::create({.position = {160, -5},
                                                   .rotation = 180,
                                                   .loop = true,
                                                   .particles = {{"rainScreen", {.rate = 200}}},
                                                   .group = layer.get()});
    auto leaves = tessomar::ParticleEmitter::create({.position = {100, 100},
                                                     .loop = true,
                                                     .particles = {{"dust", {.rate = 100}}},
                                                     .group = layer.get()});
    auto bar =
        tessomar::Rectangle::create({.width = 60,
                                     .height = 7,
                                     .strokeWidth = 1,
                                     .cornerRadius = 3,
                                     .display = {.group = layer.get(), .position = {40, 190}}});
    auto label = tessomar::Text::create({.text = "Level 12",
                                         .font = "Pounceberry",
                                         .display = {.group = layer.get(), .position = {40, 10}}});

    platform::RecordingRenderer renderer;
    double x = 100;
    const auto frame = [&] {
        x = x > 220 ? 100 : x + 0.5;
        for (auto& a : animals) a->setPosition({x, 100});
        animals.back()->setRotation(x / 10);
        platform.step();
        platform::drawStage(platform.stage(), renderer);
    };
    // Long enough for the particle stores and every cache to reach their size.
    for (int i = 0; i < 240; ++i) frame();
    ASSERT_GT(platform.particles().liveParticles(), 100u);
    ASSERT_GT(renderer.records().size(), 15u);

    tAllocations = 0;
    tCounting = true;
    for (int i = 0; i < 120; ++i) frame();
    tCounting = false;
    EXPECT_EQ(tAllocations, 0u) << "heap allocations in 120 steady frames";

    for (auto& a : animals) a->destroy();
    rain->destroy();
    leaves->destroy();
    bar->destroy();
    label->destroy();
}

// What keeps moving on a stage while nobody plays: a sprite whose animation
// notices reach a listener, decor that swings for good (an endless
// back-and-forth transition with a completion, as a flower's, and one that
// starts off its ends, as the combo star's), a platform tween that goes on
// leg after leg from its own completion. Steady, none of it allocates.
TEST(FrameAllocations, SpriteNoticesAndEndlessSwingsAllocateNothing) {
    pbtest::TestRuntime rt;
    auto& platform = rt.platform();
    pbtest::loadGeneratedSheet("misc");
    auto layer = platform::Group::create();
    platform.stage().insert(layer);

    auto fox = tessomar::Sprite::create(
        {.spriteSet = "fox", .animation = "idle", .display = {.group = layer.get()}});
    auto heard = std::make_shared<int>(0);
    // A capture too big to sit inside the function: copying it would allocate.
    fox->addEventListener("tessomarSprite", [weak = std::weak_ptr<int>(heard)](auto&) {
        if (const auto n = weak.lock()) ++*n;
        return false;
    });
    int swings = 0;
    auto flower = tnt::newTransition(
        fox->getDisplayObject(), {.time = 500,
                                  .properties = {{"rotation", 7.5}},
                                  .transition = platform::easing::inOutQuad,
                                  .onComplete =
                                      [&swings, weak = std::weak_ptr<int>(heard)](auto&, auto&) {
                                          if (!weak.expired()) ++swings;
                                      },
                                  .cycle = 0,
                                  .backAndForth = true});
    auto star = platform::Group::create();
    layer->insert(star);
    auto starSwing = tnt::newTransition(star, {.time = 250,
                                               .properties = {{"rotation", -15}},
                                               .cycle = 0,
                                               .backAndForth = true,
                                               .backTo = {{"rotation", 15}}});
    auto gauge = platform::Group::create();
    layer->insert(gauge);
    const std::vector<platform::TweenProperty> ends[2] = {{{"x", 100}}, {{"x", 0}}};
    int legs = 0;
    platform::TweenHandle leg;
    leg = platform.tweens().start(gauge, {.properties = ends[0], .time = 300, .onComplete = [&] {
                                              ++legs;
                                              leg.restart(ends[legs % 2], 300, 20);
                                          }});

    platform::RecordingRenderer renderer;
    const auto frame = [&] {
        platform.step();
        platform::drawStage(platform.stage(), renderer);
    };
    for (int i = 0; i < 120; ++i) frame();
    const int heardBefore = *heard, swingsBefore = swings, legsBefore = legs;

    tAllocations = 0;
    tCounting = true;
    for (int i = 0; i < 240; ++i) frame();
    tCounting = false;
    EXPECT_EQ(tAllocations, 0u) << "heap allocations in 240 steady frames";
    EXPECT_GT(*heard, heardBefore + 4) << "the listener heard the notices";
    EXPECT_GE(swings, swingsBefore + 7);
    EXPECT_GE(legs, legsBefore + 11);

    flower->cancel();
    starSwing->cancel();
    leg.cancel();
    fox->destroy();
}

// A console that keeps nothing: the lines still go through a stream.
class Sink : public std::streambuf {
protected:
    int_type overflow(int_type c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// A drawn animal's options are read from their layers (preset, stored
// attributes, definition parameters, the run's modifiers) once: later draws
// of the same presets build no record. The kinds here hand back one animal
// made beforehand, so only the spawner's own work is counted.
TEST(FrameAllocations, DrawingAnAnimalBuildsNoRecordOnceItsPresetWasRead) {
    pbtest::TestRuntime rt;
    const auto animal = tessomar::Object::make<pbtest::StandInAnimal>();
    int made = 0;
    pb::AnimalKinds kinds;
    for (const char* kind : {"fox", "wolf", "rabbit", "skunk"})
        kinds.add(kind, [&](const pb::AnimalOptions& o) {
            made += o.health > 0;
            return animal;
        });
    pb::RunModifiers modifiers;
    modifiers.glitch = true;
    modifiers.kinds["fox"] = {.hp = 2, .replaceBy = "wolf", .replaceRatio = 0.5};
    modifiers.kinds["skunk"] = {.fartPower = 2, .defaults = {{"teamMember", 0.25}}};
    auto spawner =
        pb::Spawner::create({.modifiers = modifiers,
                             .animalsDefinition = pb::AnimalsDefinition::fromJson(
                                 {{"fox", 1},
                                  {"flowerfox", 1},
                                  {"rabbit", {{"proba", 1}, {"parameters", {{"doNotHide", true}}}}},
                                  {"skunk", {{"proba", 1}, {"attributes", {{"health", 3}}}}}},
                                 "test"),
                             .kinds = &kinds});
    for (int i = 0; i < 100; ++i) spawner->createRandomAnimal();

    tAllocations = 0;
    tCounting = true;
    for (int i = 0; i < 200; ++i) spawner->createRandomAnimal();
    tCounting = false;
    EXPECT_EQ(tAllocations, 0u) << "heap allocations in 200 drawn animals";
    EXPECT_EQ(made, 300);
    spawner->destroy();
}

// What an escape and a spawn print: the game's own lines, the device's
// vibration, a line put together in place. Once the slots and the log's
// buffer have grown, printing them allocates nothing, and the log keeps them
// as they were.
TEST(FrameAllocations, ConsoleLinesOfSpawnsAndEscapesAllocateNothing) {
    pbtest::TestRuntime rt;
    auto& fw = rt.fw();
    auto logger = tessomar::Logger::create({.maxBufferedLines = 100000});
    Sink sink;
    std::ostream quiet(&sink);
    rt.platform().console().setStream(&quiet);
    std::string line;
    const auto escape = [&](int i) {
        fw.utils.print("[Mistake] Animal hidden", "porcupine", 1000.0 + i);
        rt.platform().vibrate();
        line.assign("[Spawner] Dead fox #");
        line += std::to_string(i % 10);
        line += ", #animals=2, #hittables=1, #birds=0, #dead=1";
        fw.utils.print(line);
        fw.utils.print("[Game] Pause game event", true, tessomar::absent, "left out");
    };
    for (int i = 0; i < 200; ++i) escape(i);
    logger->writeFile();  // the buffer keeps its room

    tAllocations = 0;
    tCounting = true;
    for (int i = 0; i < 200; ++i) escape(i);
    tCounting = false;
    EXPECT_EQ(tAllocations, 0u) << "heap allocations in 800 console lines";

    rt.platform().console().setStream(nullptr);
    EXPECT_EQ(logger->bufferedLineCount(), 800u);
    logger->writeFile();
    std::ifstream log(logger->logPath());
    std::vector<std::string> lines;
    for (std::string l; std::getline(log, l);) lines.push_back(l);
    ASSERT_EQ(lines.size(), 1600u);
    EXPECT_EQ(std::vector<std::string>(lines.end() - 4, lines.end()),
              (std::vector<std::string>{
                  " [Mistake] Animal hidden porcupine 1199", " [Device] Vibrate",
                  " [Spawner] Dead fox #9, #animals=2, #hittables=1, #birds=0, #dead=1",
                  " [Game] Pause game event true"}));
    logger->destroy();
}

// A flyer's whole passage through the spawner: drawn from its preset, waiting,
// shown, escaped, counted dead and destroyed, with a console line at each
// step. Once warm, the spawner's part allocates nothing (the kinds hand back
// one animal made beforehand), and its lines read as they always did.
TEST(FrameAllocations, AFlyersPassageThroughTheSpawnerAllocatesNothingOnceWarm) {
    pbtest::TestRuntime rt;
    auto& bus = rt.fw().bus;
    Sink sink;
    std::ostream quiet(&sink);
    rt.platform().console().setStream(&quiet);
    std::string lines;
    lines.reserve(1 << 16);
    rt.platform().console().setCapture([&lines](platform::Console::Args args) {
        for (const auto& a : args) lines += a;
        lines += '\n';
    });
    const auto animal = tessomar::Object::make<pbtest::StandInAnimal>("bird");
    animal->flying = true;
    pb::AnimalKinds kinds;
    kinds.add("bird", [&](const pb::AnimalOptions&) { return animal; });
    auto spawner = pb::Spawner::create(
        {.animalsDefinition = pb::AnimalsDefinition::fromJson({{"bird", 1}}, "test"),
         .kinds = &kinds});
    pb::Spawner::AnimalRequest request;
    request.autoAdd = true;
    const auto passage = [&] {
        spawner->createRandomAnimal(request);
        spawner->enterFrame({.dt = 1.0 / 60});
        bus.send(pb::AnimalHidden{.animal = animal});
        bus.send(pb::AnimalDestroyed{.animal = animal});
    };
    for (int i = 0; i < 20; ++i) passage();
    ASSERT_EQ(spawner->birdCount, 0);

    lines.clear();
    tAllocations = 0;
    tCounting = true;
    for (int i = 0; i < 100; ++i) passage();
    tCounting = false;
    EXPECT_EQ(tAllocations, 0u) << "heap allocations in 100 passages";

    lines.clear();
    passage();
    const auto tag = "bird #" + std::to_string(animal->id());
    EXPECT_EQ(lines, "[Spawner] Show " + tag + ", #animals=1, #hittables=1, #birds=1\n" +
                         "[Spawner] Hidden " + tag + "\n" + "[Spawner] Dead " + tag +
                         ", #animals=0, #hittables=0, #birds=0, #dead=1\n" +
                         "[Spawner] Destroyed " + tag + ", #dead=0\n");
    rt.platform().console().setCapture(nullptr);
    spawner->destroy();
}

}  // namespace
