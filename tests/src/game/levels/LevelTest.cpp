#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "LevelStage.h"
#include "config/Debug.h"
#include "config/Game.h"
#include "game/GameEvents.h"
#include "game/Player.h"
#include "game/SpawnPoint.h"
#include "game/animals/AnimalEvents.h"
#include "game/levels/Level.h"
#include "hud/UiEvents.h"
#include "tnt/Tnt.h"
#include "tutorials/TutorialTable.h"

namespace {

using nlohmann::json;
using pb::Difficulty;
using pb::Level;
using pb::LevelStatus;

// A level that only counts its frames.
class CountingLevel : public Level {
public:
    struct Setup {
        Options options;
        std::optional<Difficulty> difficulty;
        std::optional<std::string> tutorial;
        bool showTutorial = true;
    };
    static std::shared_ptr<CountingLevel> create(const Setup& setup) {
        auto self = make<CountingLevel>();
        self->id = 1;
        self->difficulty = setup.difficulty;
        self->super(setup.options);
        if (setup.showTutorial) self->showTutorial(setup.tutorial);
        return self;
    }
    void updateLevel(const pb::Frame& frame) override {
        ++updates;
        if (frame.paused) ++pausedUpdates;
    }
    int updates = 0;
    int pausedUpdates = 0;
};

// A lesson that goes when asked, as the real windows do once slid out.
class FakeLesson : public pb::Tutorial {
public:
    static std::shared_ptr<FakeLesson> create(const Options& options) {
        auto self = make<FakeLesson>();
        self->options = options;
        return self;
    }
    void enterFrame(const pb::Frame&) override { ++frames; }
    void actionPerformed() override {
        if (options.onWindowIn) options.onWindowIn();
        if (options.onWindowOut) options.onWindowOut();
    }
    Options options;
    int frames = 0;
};

// The level stage with a lesson for "fox" and the counting level.
class CountingStage : public pbtest::LevelStage {
public:
    CountingStage() {
        lessons.add("fox", [this](const pb::Tutorial::Options& o) {
            lesson = FakeLesson::create(o);
            return lesson;
        });
    }
    std::shared_ptr<CountingLevel> make(CountingLevel::Setup setup = {}) {
        auto definition = setup.options.definition;
        if (definition.is_null())
            definition = {{"name", "Fox"}, {"time", {{"easy", 13}, {"hard", 20}}}};
        auto modifiers = setup.options.modifiers;
        setup.options = options(definition);
        setup.options.modifiers = modifiers;
        auto made = CountingLevel::create(setup);
        level = made;
        return made;
    }
    std::shared_ptr<FakeLesson> lesson;
};

TEST(Level, WithoutALessonItStartsOnTheNextFrameAndStopsOnce) {
    CountingStage s;
    // "wolf" is a lesson key whose lesson has no class here.
    auto level = s.make({.difficulty = Difficulty::Hard, .tutorial = "wolf"});
    EXPECT_EQ(s.hudShown, 1);
    EXPECT_FALSE(level->levelStarted);
    EXPECT_EQ(s.h.lines("[Level]"), (std::vector<std::string>{"[Level] No tutorial for\twolf"}));
    s.h.frames(1);
    s.h.frames(1);
    ASSERT_TRUE(level->levelStarted);
    EXPECT_EQ(s.started, 1);
    EXPECT_EQ(s.pauseButton, std::vector<bool>{true});
    ASSERT_TRUE(level->gestureDetector);
    EXPECT_EQ(s.h.lines("[Level]"), (std::vector<std::string>{"[Level] Start\tFox"}));

    level->stopLevel(LevelStatus::Finish);
    level->stopLevel(LevelStatus::GameOver);
    EXPECT_EQ(s.stopped, std::vector<std::string>{"finish"});
    EXPECT_EQ(s.pauseButton, (std::vector<bool>{true, false}));
    // The detector goes on the next frame, not inside the stop.
    auto detector = level->gestureDetector.shared();
    ASSERT_TRUE(detector && detector->alive());
    s.h.frames(2);
    EXPECT_FALSE(detector->alive());
    EXPECT_FALSE(level->gestureDetector);
}

TEST(Level, ALevelDestroyedBeforeItsDetectorTimerIsNotDestroyedTwice) {
    CountingStage s;
    auto level = s.make({.difficulty = Difficulty::Easy});
    s.h.frames(2);
    ASSERT_TRUE(level->levelStarted);
    auto detector = level->gestureDetector.shared();
    level->stopLevel(LevelStatus::Finish);
    // The mode destroys the level in the same frame; the timer must find it gone.
    level->destroy();
    EXPECT_FALSE(detector->alive());
    s.h.frames(3);  // a double destroy would raise a soft error here
    EXPECT_EQ(s.stopped, std::vector<std::string>{"finish"});

    // Destroying a running level stops it with "destroy".
    auto running = s.make({.difficulty = Difficulty::Easy});
    s.h.frames(2);
    running->destroy();
    EXPECT_EQ(s.stopped, (std::vector<std::string>{"finish", "destroy"}));
    EXPECT_FALSE(running->spawner);
}

TEST(Level, TheLessonOpensFirstAndItsGoingStartsTheLevel) {
    CountingStage s;
    pb::RunModifiers glitchy;
    glitchy.glitch = true;
    auto level = s.make({.options = {.modifiers = glitchy}, .tutorial = "fox"});
    ASSERT_TRUE(s.lesson);
    EXPECT_EQ(s.h.lines("[Level]"), (std::vector<std::string>{"[Level] Show tutorial\tfox"}));
    EXPECT_EQ(s.lesson->options.levelId, json(1));
    EXPECT_TRUE(s.lesson->options.glitch);
    s.h.frames(5);
    EXPECT_FALSE(level->levelStarted);
    EXPECT_EQ(s.lesson->frames, 5);  // the level drives its lesson
    EXPECT_TRUE(level->back());
    EXPECT_TRUE(level->levelStarted);
    EXPECT_FALSE(s.lesson->alive());
    EXPECT_FALSE(level->tutorial);
    EXPECT_FALSE(level->back());

    // Under the developer switch the lesson is left out.
    s.h.rt.app().config.debug.noTutorial = true;
    s.lesson.reset();
    auto plain = s.make({.tutorial = "fox"});
    EXPECT_FALSE(s.lesson);
    s.h.frames(2);
    EXPECT_TRUE(plain->levelStarted);
}

TEST(Level, TimeRunsOnlyWhileRunningUnpausedAndUnblocked) {
    CountingStage s;
    auto level = s.make({.difficulty = Difficulty::Hard, .showTutorial = false});
    s.h.frames(30);
    EXPECT_EQ(level->time, 0);
    EXPECT_EQ(level->updates, 0);
    level->startLevel();
    s.h.frames(60);
    EXPECT_NEAR(level->time, 1.0, 1e-6);
    s.h.pause(true);
    s.h.frames(30);
    EXPECT_NEAR(level->time, 1.0, 1e-6);
    EXPECT_EQ(level->pausedUpdates, 30);  // paused frames still reach the level
    s.h.pause(false);
    level->blockTime = true;
    s.h.frames(30);
    EXPECT_NEAR(level->time, 1.0, 1e-6);
    EXPECT_EQ(level->updates, 120);
}

// The level classes read a field's entry for the run's difficulty, else the
// value for all; a value of the wrong type in a record made in code is an
// error naming the key.
TEST(Level, TypedFieldsFollowTheSameDifficultyRule) {
    const json definition = {
        {"name", "Fox"},
        {"time", {{"easy", 13}, {"hard", 13}, {"nightmare", 32}}},
        {"accelerationTime", 9},
        {"animalSpeed", {{"easy", {{"min", 0.5}, {"max", 1}}}, {"nightmare", {{"min", 2}}}}},
        {"start", {{"hard", {{"fox", 2}}}}},
    };
    struct Case {
        std::optional<Difficulty> difficulty;
        std::optional<double> time, acceleration, minSpeed, maxSpeed;
        int startFoxes;  // -1: no start table
    };
    const Case cases[] = {
        {Difficulty::Easy, 13, 9, 0.5, 1, -1},
        {Difficulty::Nightmare, 32, 9, 2, std::nullopt, -1},
        // A table without the run's difficulty gives nothing.
        {Difficulty::Hard, 13, 9, std::nullopt, std::nullopt, 2},
        // Without a difficulty, only what is given for all.
        {std::nullopt, std::nullopt, 9, std::nullopt, std::nullopt, -1},
    };
    CountingStage s;
    for (const auto& c : cases) {
        auto level = s.make({.options = {.definition = definition},
                             .difficulty = c.difficulty,
                             .showTutorial = false});
        const auto& f = level->fields;
        const std::string label(c.difficulty ? pb::difficultyName(*c.difficulty) : "none");
        const double* time = level->readAttribute(f.time);
        EXPECT_EQ(time ? std::optional(*time) : std::nullopt, c.time) << label;
        const double* acceleration = level->readAttribute(f.accelerationTime);
        EXPECT_EQ(acceleration ? std::optional(*acceleration) : std::nullopt, c.acceleration)
            << label;
        const auto* speed = level->readAttribute(f.animalSpeed);
        EXPECT_EQ(speed ? std::optional(speed->min) : std::nullopt, c.minSpeed) << label;
        EXPECT_EQ(speed ? speed->max : std::nullopt, c.maxSpeed) << label;
        const auto* start = level->readAttribute(f.start);
        EXPECT_EQ(start ? start->at("fox") : -1, c.startFoxes) << label;
        EXPECT_EQ(level->name(), "Fox");
        level->destroy();
    }
    const std::pair<json, const char*> wrong[] = {
        {{{"name", "Fox"}, {"time", "long"}}, "time"},
        // A machine's speed is one number (or one a difficulty), not the arcade type's ramp.
        {{{"type", "machine"}, {"spawnSpeed", {{"min", 1}, {"max", 2}}}}, "spawnSpeed.max"},
        {{{"type", "machine"}, {"instructions", json::parse(R"([[["lever", "crank"]]])")}},
         "instructions[0][0][1]"},
    };
    for (const auto& [record, key] : wrong) {
        try {
            pb::LevelFields::fromRecord(record);
            ADD_FAILURE() << key << ": the wrong value was taken";
        } catch (const pb::DataError& e) {
            EXPECT_EQ(e.key(), key);
        }
    }
}

TEST(Level, TheScreenHitBoxFollowsANegativeLetterboxOrigin) {
    CountingStage s;
    auto& viewport = s.h.rt.platform().stage().viewport;
    // A wide output: the content sits in the middle, the screen starts left of it.
    viewport = platform::Viewport::letterbox(1200, 600);
    ASSERT_LT(viewport.screenOriginX(), 0);
    const double t = s.h.rt.app().config.game.sideScreenTolerance;
    const double ox = viewport.screenOriginX();
    auto level = s.make({.difficulty = Difficulty::Hard});
    EXPECT_DOUBLE_EQ(level->screenHitBox.min.x, ox + t);
    EXPECT_DOUBLE_EQ(level->screenHitBox.max.x, platform::kContentWidth - ox - t);
    EXPECT_DOUBLE_EQ(level->screenHitBox.min.y, t);
    EXPECT_DOUBLE_EQ(level->screenHitBox.max.y, platform::kContentHeight - t);
    s.h.frames(2);

    // A tap left of the content but on the screen counts; one in the margin does not.
    s.stroke({{ox + t + 2, 100}});
    s.stroke({{ox + t / 2, 100}});
    EXPECT_EQ(s.mistakes, std::vector<std::string>{"missedtap"});
    EXPECT_EQ(s.h.lines("[Gesture] Ignore"),
              std::vector<std::string>{"[Gesture] Ignore tap: outside screen hit box"});
}

TEST(Level, MissedGesturesBecomeMistakesInsideTheScreenHitBox) {
    struct Case {
        const char* what;
        Difficulty difficulty;
        std::vector<tessomar::vec2> points;
        std::vector<std::string> mistakes;
        std::size_t marks;  // GestureMistake markers
    };
    const double t = 20;  // at least the tolerance on the test screen
    const Case cases[] = {
        {"tap", Difficulty::Hard, {{100, 100}}, {"missedtap"}, 1},
        {"tap on easy", Difficulty::Easy, {{100, 100}}, {"missedtap noDamage"}, 0},
        {"tap in the margin", Difficulty::Hard, {{t / 4, 100}}, {}, 0},
        {"swipe from the margin inwards",
         Difficulty::Hard,
         {{1, 100}, {30, 100}, {60, 100}, {90, 100}},
         {"missedswipe"},
         1},
        {"swipe all in the margin",
         Difficulty::Hard,
         {{1, 20}, {1, 60}, {1, 100}, {1, 140}},
         {},
         0},
    };
    for (const auto& c : cases) {
        CountingStage s;
        ASSERT_LE(s.h.rt.app().config.game.sideScreenTolerance, t);
        s.make({.difficulty = c.difficulty});
        s.h.frames(2);
        s.stroke(c.points);
        EXPECT_EQ(s.mistakes, c.mistakes) << c.what;
        EXPECT_EQ(s.marks(), c.marks) << c.what;
    }
}

TEST(Level, CounteredSlicesAndSwitchedOffMistakes) {
    CountingStage s;
    auto level = s.make({.difficulty = Difficulty::Nightmare});
    s.h.frames(2);
    auto& bus = s.h.rt.fw().bus;
    // A raccoon's counter costs nothing on every difficulty.
    auto swipe = [&] {
        s.stroke({{100, 100}, {130, 100}, {160, 100}, {190, 100}});
        return s.mistakes.empty() ? std::string() : s.mistakes.back();
    };
    EXPECT_EQ(swipe(), "missedswipe");
    s.mistakes.clear();
    bus.send(pb::SetGestureMistakesEnabled{.status = false});
    swipe();
    EXPECT_TRUE(s.mistakes.empty());
    // Not vulnerable: nothing at all.
    bus.send(pb::SetGestureMistakesEnabled{.status = true});
    level->vulnerable = false;
    swipe();
    EXPECT_TRUE(s.mistakes.empty());
    level->vulnerable = true;

    // Events outside a run are not heard.
    level->stopLevel(LevelStatus::Finish);
    s.h.frames(2);
    bus.send(pb::GestureMissed{});
    EXPECT_TRUE(s.mistakes.empty());
}

TEST(Level, EscapesAreMistakesWithTheirMarkers) {
    CountingStage s;
    auto level = s.make({.difficulty = Difficulty::Hard});
    s.h.frames(2);
    auto& bus = s.h.rt.fw().bus;
    auto fox = pbtest::TestGroundAnimal::create({});
    auto porcupine = pbtest::TestGroundAnimal::create({.type = "porcupine"});
    porcupine->canEscape = true;
    const auto left = s.h.stage->getSpawnPoint(1);   // has a mistake pose
    const auto plain = s.h.stage->getSpawnPoint(3);  // has none

    bus.send(pb::AnimalHidden{.animal = porcupine, .spawnPoint = left});
    EXPECT_TRUE(s.mistakes.empty());
    EXPECT_EQ(s.marks(), 0u);

    bus.send(pb::AnimalHidden{.animal = fox, .spawnPoint = left});
    EXPECT_EQ(s.mistakes, std::vector<std::string>{"hidden"});
    ASSERT_EQ(s.marks(), 2u);  // the marker and its astonishment mark
    EXPECT_TRUE(s.markAt({50, 120}));
    EXPECT_EQ(s.h.lines("[Mistake]"), std::vector<std::string>{"[Mistake] Animal hidden\tfox\t" +
                                                               std::to_string(fox->id())});

    bus.send(pb::AnimalHidden{.animal = fox, .spawnPoint = plain});
    EXPECT_EQ(s.mistakes.size(), 2u);
    EXPECT_EQ(s.marks(), 2u);  // no pose, no marker

    // A flyer leaving the screen: the marker at the event's place.
    bus.send(pb::AnimalHidden{.animal = fox, .position = {300, 40}, .rotation = 90});
    EXPECT_EQ(s.marks(), 4u);
    bus.send(pb::BossHidden{.animal = fox, .spawnPoint = plain});
    EXPECT_EQ(s.mistakes.size(), 4u);

    level->vulnerable = false;
    bus.send(pb::AnimalHidden{.animal = fox, .spawnPoint = left});
    EXPECT_EQ(s.mistakes.size(), 4u);
    fox->destroy();
    porcupine->destroy();
}

}  // namespace
