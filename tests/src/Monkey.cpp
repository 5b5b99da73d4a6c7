/*
 * Plays a level of test animals and debris with a random hand and stops at the first broken rule
 * about gestures, health or rogue elements. go() repeats one cycle: the hand queues input, the
 * platform steps a frame, the console is drained, and checkFrame() compares the monkey's own books
 * with the detector, the player and the tracker. During the step, touch and bus listeners fill
 * those books and check announcements as they are heard, while levelPass() drives the detector and
 * the animals and rolls the level's dice. World and hand draw from separate generators, so a
 * recording replays with the hand at rest.
 */
#include "Monkey.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <random>
#include <set>
#include <stdexcept>
#include <type_traits>

#include "App.h"
#include "TestAnimals.h"
#include "game/GameEvents.h"
#include "game/Gesture.h"
#include "game/GestureDetector.h"
#include "game/MissedGestures.h"
#include "game/Player.h"
#include "game/RogueTracker.h"
#include "main.h"
#include "platform/Input.h"
#include "scenes/ShellEvents.h"
#include "support/TestRuntime.h"
#include "tessomar/Context.h"
#include "tessomar/Events.h"
#include "tnt/Tnt.h"

namespace pbtest {

namespace {

using pb::Gesture;
using pb::HitType;
using tessomar::vec2;

constexpr int kMaxFingers = 5;
// Tested before a spawn, so a row can go past it: 11 animals, two more rabbits and the new animal
// make 14.
constexpr int kMaxAnimals = 12;
// checkCounts() adds up the hits over this list; a hit type left out of it would make correct
// totals look wrong.
constexpr HitType kHitTypes[] = {HitType::Tap, HitType::Swipe, HitType::Push, HitType::Big,
                                 HitType::Dismantle};

// A broken rule; the run stops at the first.
struct Violation : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Fixed to two decimals, so that trace lines of two runs can be compared as text. snprintf cuts a
// longer number to the buffer.
std::string num(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", v);
    return text;
}

// Gives both numbers, as in g12/t3: the gesture's own id, and the touch id, which a later finger
// may carry again.
std::string gestureName(const Gesture& g) {
    return "g" + std::to_string(g.id()) + "/t" + std::to_string(g.eventId());
}

// What an animal may do from inside a gesture's callback, as game objects do:
// die for good, pause the game, end the level's gestures or the level, clear the stage.
enum class Mischief { None, DestroySelf, PauseGame, DisableGestures, EndLevel, Purge };
const char* mischiefName(Mischief m) {
    switch (m) {
        case Mischief::None:
            return "none";
        case Mischief::DestroySelf:
            return "destroySelf";
        case Mischief::PauseGame:
            return "pauseGame";
        case Mischief::DisableGestures:
            return "disableGestures";
        case Mischief::EndLevel:
            return "endLevel";
        case Mischief::Purge:
            return "purge";
    }
    return "";
}

class Monkey;

// A rogue element of the level: a corpse, a splash or a piece of debris. It may
// throw more debris while the tracker walks, take its pieces with it when it
// ends, or (rarely) clear the stage from its own frame.
class Debris final : public pb::RogueElement {
public:
    struct Options {
        int life = 30;  // frames; 0: until purged
        // The answer of hasEnterFrame(). Life runs down in enterFrame(), so an element that gets
        // no frames stays until it is purged or destroyed.
        bool driven = true;
        // Goes on ageing and throwing pieces in frames marked as paused.
        bool unpausable = false;
        int pieces = 0;            // debris it may throw
        bool takesPieces = false;  // its end destroys the pieces it threw
        bool purges = false;
    };
    static std::shared_ptr<Debris> create(Monkey& monkey, const Options& options);

    bool hasEnterFrame() const override { return options_.driven; }
    void enterFrame(const pb::Frame& frame) override;

protected:
    void onDestroy() override;

private:
    Monkey* monkey_ = nullptr;
    Options options_;
    // Weak, so that a piece that ended by itself isn't kept in memory by the one that threw it.
    std::vector<std::weak_ptr<Debris>> thrown_;
};

// One object attached to every gesture it can, to see what each listener hears.
class Spy final : public tessomar::Object, public pb::GestureTarget {
public:
    explicit Spy(Monkey& monkey) : monkey_(monkey) {}
    std::uint64_t targetId() const override { return id(); }
    vec2 getPosition() const override { return {}; }
    // It listens but is no target, so its presence doesn't change what a gesture hits.
    bool takesHits() const override { return false; }
    void gestureContinued(Gesture& gesture) override;
    void gestureEnded(Gesture& gesture) override;

private:
    Monkey& monkey_;
};

struct Finger {
    // 0 until handActs() gives it one; a non-zero id at that point means an old id is being used
    // again.
    std::uint64_t id = 0;
    vec2 at;
    // Tap and Hold tremble on the spot and differ in reach and life, Swipe moves evenly, Jump
    // leaps once, Scribble wanders.
    enum class Plan { Tap, Hold, Swipe, Jump, Scribble } plan = Plan::Tap;
    // For a Jump this is the whole leap, made in a single frame.
    vec2 velocity;     // units per frame
    int stillFor = 0;  // frames held still before a swipe sets off
    // The finger lifts in the frame in which age reaches life, so a life of 1 means down and up in
    // the same frame.
    int age = 0;
    int life = 1;
};

// Listeners, animals, debris and the spy keep its address, so it must stay where it was built and
// outlive them. runMonkey() makes one, calls go() once and drops it.
class Monkey {
public:
    explicit Monkey(const MonkeyRun& run);
    ~Monkey();
    MonkeyResult go();

    // The level's dice (the platform's generator, replayed with the seed).
    bool world(double p) { return rt_.platform().random() < p; }
    // Both ends can come up, so an index is drawn as 0 to size - 1 and callers first make sure
    // that the list isn't empty.
    long worldInt(long low, long high) { return rt_.platform().randomInt(low, high); }

    void note(const std::string& line) { trace_.push_back(line); }
    void count(const std::string& what) { ++counts_[what]; }
    // Throws, so nothing after the call runs. Callers count on that: heardEnded() uses its
    // iterator straight after the check that may fail.
    [[noreturn]] void fail(const std::string& what) { throw Violation(what); }

    // The level's actions, also taken by mischief and by rogue elements.
    void setGamePause(bool status, const std::string& why);
    void disableGestures(const std::string& why);
    void endLevel(const std::string& why);
    void purge(const std::string& why);
    void act(Mischief mischief, tessomar::Object& doer, const std::string& where);

    // What the listeners hear, checked as they hear it.
    void heardContinued(std::uint64_t listener, const Gesture& gesture);
    void heardEnded(std::uint64_t listener, const Gesture& gesture);
    void died(const TestAnimal& animal);

private:
    struct GestureRecord {
        // Weak, so that the books don't keep a gesture alive that the rest of the program has let
        // go.
        std::weak_ptr<Gesture> gesture;
        std::uint64_t eventId = 0;
        std::set<std::uint64_t> ended;  // listeners that heard "gestureEnded"
    };
    struct RogueRecord {
        std::weak_ptr<pb::RogueElement> element;
        // Kept apart from the pointer, because the tracker is still asked about this id after the
        // element is gone.
        std::uint64_t id = 0;
    };
    struct TouchSeen {
        std::uint64_t id = 0;
        platform::TouchPhase phase = platform::TouchPhase::Began;
    };

    void listen();
    void spawn();
    // Rabbits in a row, for a slice through several.
    void row(const TestAnimal::Options& first);
    void levelPass(const tessomar::EnterFrame& e);
    void levelDice();
    void handActs();
    void moveFinger(Finger& finger);
    // A slice from one animal through another, sometimes after a tap on the first.
    void aimAtAnotherAnimal(Finger& finger);
    vec2 handPoint();
    void checkFrame();
    void checkCounts(const Gesture& g, const std::string& when);
    void checkAnnouncement(const Gesture& g, const std::string& what);
    void cancelledFromOutside(const std::shared_ptr<Gesture>& g);
    void cancelAllFromOutside();
    void touchSeen(const platform::DisplayEvent& e);
    void takeConsole();
    // In a replay the touches come from the file, and a hand that acted as well would add touches
    // the recording never had.
    bool handRests() const { return !run_.replayFile.empty(); }
    std::string where() const;

    // The hand's dice: its own generator, not replayed.
    bool hand(double p) { return std::uniform_real_distribution<>(0, 1)(hand_) < p; }
    double handReal(double low, double high) {
        return std::uniform_real_distribution<>(low, high)(hand_);
    }
    // Both ends are included, and low must not be above high.
    long handInt(long low, long high) {
        return std::uniform_int_distribution<long>(low, high)(hand_);
    }

    MonkeyRun run_;
    // Before main_, which runs on this runtime's platform: members go in reverse order, so Main is
    // gone before its platform.
    TestRuntime rt_;
    std::unique_ptr<pb::Main> main_;
    std::mt19937_64 hand_;
    // Taken from the platform at the start of each step; failure messages quote it.
    long frame_ = 0;
    std::vector<std::string> trace_;
    std::map<std::string, int> counts_;

    std::shared_ptr<pb::RogueTracker> tracker_;
    std::shared_ptr<pb::Player> player_;
    std::shared_ptr<pb::MissedGestures> misses_;
    std::shared_ptr<pb::GestureDetector> detector_;
    std::shared_ptr<Spy> spy_;
    std::vector<std::shared_ptr<TestAnimal>> animals_;
    int spawned_ = 0;
    // The monkey stands in for the game scene here: it owns this flag, sets it in setGamePause()
    // and passes it on with each frame.
    bool gamePaused_ = false;
    // Frames until the next level may start; it counts down while there is no detector.
    int newLevelIn_ = 0;
    // Frames until a level whose gestures were disabled ends; 0 means that no end is pending.
    int endLevelIn_ = 0;
    // Frames left of a pause of the detector alone; 0 means that the monkey isn't holding it
    // paused.
    int detectorPausedFor_ = 0;

    // By gesture id. checkFrame() drops the record of a gesture once it is gone.
    std::map<std::uint64_t, GestureRecord> gestures_;
    // Gestures that must stay silent from now on and be gone by the end of the frame, because a
    // cancelled or reused touch, a pause, disabled gestures or the level's end took them away.
    std::set<std::uint64_t> cancelledFromOutside_;
    std::vector<RogueRecord> rogues_;
    std::set<std::uint64_t> fingersDown_;  // as the platform sees them
    TouchSeen touch_;                      // the touch being delivered now

    // The hand's own view of its fingers. fingersDown_ holds what the platform has delivered, and
    // the rules are checked against that one, so they work in a replay too.
    std::vector<Finger> fingers_;
    // Ids that the hand may bring back with a new finger or with a late event.
    std::vector<std::uint64_t> liftedIds_;
    bool suspended_ = false;

    // Last, so they go first.
    std::vector<tessomar::Subscription> subscriptions_;
    platform::InputHandle touches_;
};

// --- the animals ------------------------------------------------------------

template <class Base>
class MonkeyAnimal final : public Base {
public:
    template <class O>
    void init(Monkey& monkey, Mischief mischief, const O& options) {
        // Set before the set-up, because the callbacks below use it without a null check.
        monkey_ = &monkey;
        mischief_ = mischief;
        // The two set-ups take different option types, so the branch is settled at compile time;
        // with a plain if, the other call would have to compile too.
        if constexpr (std::is_same_v<Base, TestFlyer>)
            this->setUpFlyer(options);
        else
            this->setUp(options);
    }

    void hit(Gesture& gesture) override {
        // The animal's own reaction is finished before any mischief, which may destroy it.
        Base::hit(gesture);
        misbehave("hit");
    }
    void mistakeHit(Gesture& gesture) override {
        Base::mistakeHit(gesture);
        misbehave("mistakeHit");
    }
    void gestureContinued(Gesture& gesture) override {
        // The rule is checked before the animal reacts, so a failure points at the call itself and
        // not at something the reaction caused.
        monkey_->heardContinued(this->id(), gesture);
        Base::gestureContinued(gesture);
        misbehave("gestureContinued");
    }
    void gestureEnded(Gesture& gesture) override {
        monkey_->heardEnded(this->id(), gesture);
        Base::gestureEnded(gesture);
        misbehave("gestureEnded");
    }

    void die(const pb::AnimalDieOptions& options = {}) override {
        // The base goes first, so the corpse is made for an animal whose own death has been dealt
        // with.
        Base::die(options);
        monkey_->died(*this);
    }

private:
    void misbehave(const char* where) {
        // The die is rolled last, and just for a living animal that has a mischief. It comes from
        // the world's generator, so changing the order of these tests would shift the later draws
        // of a seed.
        if (mischief_ != Mischief::None && this->alive() && monkey_->world(0.25))
            monkey_->act(mischief_, *this, where);
    }

    Monkey* monkey_ = nullptr;
    Mischief mischief_ = Mischief::None;
};

// --- rogue elements ---------------------------------------------------------

std::shared_ptr<Debris> Debris::create(Monkey& monkey, const Options& options) {
    auto self = make<Debris>();
    self->monkey_ = &monkey;
    self->options_ = options;
    // Registered after the options are in place: registering announces the element, and from then
    // on it can be asked for frames or purged.
    self->registerAsRogue();
    return self;
}

void Debris::enterFrame(const pb::Frame& frame) {
    if (frame.paused && !options_.unpausable) return;
    // A life of 0 fails the first test and is never counted down, so such an element stays. A life
    // of 1 ends in its first counted frame.
    if (options_.life > 0 && --options_.life == 0) {
        destroy();
        return;
    }
    if (options_.pieces > 0 && monkey_->world(0.25)) {
        --options_.pieces;
        // The piece is created with pieces left at 0, so debris goes one generation deep and can't
        // multiply without end.
        thrown_.push_back(create(*monkey_, {.life = static_cast<int>(monkey_->worldInt(1, 40)),
                                            .driven = monkey_->world(0.9)}));
    }
    // The last statement on purpose of order: the purge destroys this element as well, and nothing
    // after it may touch the state.
    if (options_.purges && monkey_->world(0.05)) monkey_->purge("from a rogue element");
}

void Debris::onDestroy() {
    // A corpse takes its splashes with it.
    if (options_.takesPieces)
        for (auto& piece : thrown_)
            if (auto p = piece.lock(); p && p->alive()) p->destroy();
    // Takes the element out of the tracker; checkFrame() fails if a destroyed one is still
    // tracked.
    withdrawAsRogue();
    RogueElement::onDestroy();
}

void Spy::gestureContinued(Gesture& gesture) {
    monkey_.heardContinued(id(), gesture);
}

void Spy::gestureEnded(Gesture& gesture) {
    monkey_.heardEnded(id(), gesture);
    // Now and then the end of a gesture stops the play (a level lost on a last slip).
    if (monkey_.world(0.03))
        monkey_.act(static_cast<Mischief>(monkey_.worldInt(2, 4)), *this, "gestureEnded");
}

// --- set-up -----------------------------------------------------------------

TestRuntime::Options runtimeOptions(const MonkeyRun& run) {
    // Context and app are left out because the Monkey builds a pb::Main on this platform.
    return {.withContext = false,
            .withApp = false,
            .device = run.device,
            .seed = run.seed,
            .recordFile = run.recordFile,
            .replayFile = run.replayFile};
}

Monkey::Monkey(const MonkeyRun& run)
    : run_(run), rt_(runtimeOptions(run)), hand_(run.seed * 0x9E3779B97F4A7C15ull + 1) {
    // Thrown before go() exists to catch it; runMonkey() turns it into a set-up failure. A replay
    // file that can't be used therefore never plays as an empty run.
    if (!rt_.platform().replayError().empty()) throw Violation(rt_.platform().replayError());
    main_ = std::make_unique<pb::Main>(rt_.platform());
    tracker_ = pb::RogueTracker::create();
    // After Main, since it takes the bus from the context, and before the player and detector,
    // whose first events it should already hear.
    listen();
    spy_ = tessomar::Object::make<Spy>(*this);
    player_ =
        pb::Player::create({.mode = world(0.15) ? pb::GameModeId::Speedrun : pb::GameModeId::Arcade,
                            .playSound = [](const std::string&) {},
                            .say = [](const std::string&) {}});
    misses_ = pb::MissedGestures::create({.easy = world(0.25)});
    detector_ = pb::GestureDetector::create();
    rt_.platform().step();  // the first frame only starts the clock
    // Drops the start-up lines, so the trace begins with the level.
    rt_.takeLines();
}

Monkey::~Monkey() {
    subscriptions_.clear();
    touches_.reset();
}

void Monkey::listen() {
    auto& bus = tessomar::ctx().bus;
    auto& subs = subscriptions_;
    // Before the detector's, so the monkey sees each touch first.
    touches_ =
        rt_.platform().input().addRuntimeListener("touch", [this](platform::DisplayEvent& e) {
            touchSeen(e);
            // False leaves the touch unclaimed, so it goes on to the detector.
            return false;
        });
    subs.push_back(bus.on<pb::GestureStarted>([this](const pb::GestureStarted& e) {
        const auto& g = *e.gesture;
        note(gestureName(g) + " started at " + num(g.firstPoint().x) + "," + num(g.firstPoint().y));
        count("gestureStarted");
        if (!g.alive() || g.cancelled()) fail(gestureName(g) + " started cancelled or destroyed");
        // touchSeen() has just noted the touch being delivered. A gesture that starts for another
        // finger, on a move or outside touch delivery doesn't match it.
        if (touch_.id != g.eventId() || touch_.phase != platform::TouchPhase::Began)
            fail(gestureName(g) + " started without its finger coming down");
        if (auto d = g.parent();
            !d || !d->alive() || !d->enabled() || d->paused() || d->gamePaused())
            fail(gestureName(g) + " started while its detector takes no gestures");
        checkCounts(g, "at its start");
        // Recorded before the spy is attached, because heardEnded() fails for a gesture without a
        // record.
        gestures_[g.id()] = {e.gesture, g.eventId(), {}};
        // About three gestures in ten go without the spy, so those with no extra listener are
        // tried too.
        if (world(0.7)) e.gesture->addListener(spy_);
    }));
    subs.push_back(bus.on<pb::TapDetected>([this](const pb::TapDetected& e) {
        note(gestureName(*e.gesture) + " tap");
        count("tapDetected");
        checkAnnouncement(*e.gesture, "tap");
    }));
    subs.push_back(bus.on<pb::SwipeDetected>([this](const pb::SwipeDetected& e) {
        const auto& g = *e.gesture;
        note(gestureName(g) + " swipe " +
             (g.type() == pb::GestureType::Swipe ? "final" : "partial") + " " + num(g.angle()));
        count("swipeDetected");
        checkAnnouncement(g, "swipe");
    }));
    subs.push_back(bus.on<pb::GestureMissed>([this](const pb::GestureMissed& e) {
        const auto& g = *e.gesture;
        note(gestureName(g) + " missed " + std::string(platform::nameOf(g.type())) +
             (e.noDamage ? " noDamage" : ""));
        count("gestureMissed");
        checkAnnouncement(g, "miss");
        // One gesture may miss more than once: the push moment, a final swipe
        // and each reclassification send their own (the unit tests pin which).
    }));
    subs.push_back(bus.on<pb::Mistake>([this](const pb::Mistake& e) {
        note("mistake " + std::string(platform::nameOf(e.type)) + (e.noDamage ? " noDamage" : ""));
        count("mistake");
    }));
    subs.push_back(bus.on<pb::ChangePlayerHealth>([this](const pb::ChangePlayerHealth& e) {
        note("health " + std::to_string(e.playerHealth) + " damage " + std::to_string(e.damage));
        // player_ is still null while the constructor's Player::create() runs; 10 serves as the
        // limit until then.
        const int max = player_ ? player_->maxHealth() : 10;
        // playerHealth is the value before the damage, and negative damage heals, so both ends are
        // tested: 3 minus 4 gives -1 and fails, 9 minus -2 gives 11 and fails against a limit of
        // 10.
        const int after = e.playerHealth - e.damage;
        if (e.playerHealth < 0 || e.playerHealth > max || after < 0 || after > max)
            fail("health outside 0.." + std::to_string(max) + ": " +
                 std::to_string(e.playerHealth) + " minus " + std::to_string(e.damage));
    }));
    subs.push_back(bus.on<pb::PlayerHurt>([this](const pb::PlayerHurt& e) {
        note("hurt " + std::string(platform::nameOf(e.type)));
        count("playerHurt");
    }));
    subs.push_back(bus.on<pb::PlayerDied>([this](const pb::PlayerDied&) {
        note("died");
        count("playerDied");
    }));
    subs.push_back(bus.on<pb::UnlockBadge>([this](const pb::UnlockBadge& e) {
        note("badge " + e.id);
        count("badge");
    }));
    subs.push_back(bus.on<pb::AddRogueElement>([this](const pb::AddRogueElement& e) {
        note("rogue + " + std::to_string(e.element->id()));
        count("rogue");
        // Debris made by other debris registers in the same way, so it is entered here too.
        rogues_.push_back({e.element, e.element->id()});
    }));
    subs.push_back(bus.on<pb::RemoveRogueElement>(
        [this](const pb::RemoveRogueElement& e) { note("rogue - " + std::to_string(e.id)); }));
    subs.push_back(bus.on<tessomar::RequirePause>([this](const tessomar::RequirePause& e) {
        note(std::string("requirePause ") + (e.status ? "on" : "off") +
             (e.system ? " system" : ""));
        // The game scene's part: a resume from the system never lifts a pause by itself.
        if (e.status && !gamePaused_) setGamePause(true, "the application was suspended");
        // The two requests lead to setGamePause() only when the state really changes, so a second
        // suspend during a pause sends no second GamePause.
        if (!e.status && !e.system && gamePaused_) setGamePause(false, "asked to resume");
    }));
    subs.push_back(
        bus.on<tessomar::EnterFrame>([this](const tessomar::EnterFrame& e) { levelPass(e); }));
}

// --- the level --------------------------------------------------------------

void Monkey::spawn() {
    // Fifteen equally likely kinds; the fox holds three of them and the rabbit two, so one spawn
    // in five is a fox.
    const long kind = worldInt(0, 14);
    TestAnimal::Options o;
    // Centres stay 10 units inside the 320 by 200 stage.
    o.position = {static_cast<double>(worldInt(10, 310)), static_cast<double>(worldInt(10, 190))};
    o.width = static_cast<double>(worldInt(16, 60));
    o.height = static_cast<double>(worldInt(16, 60));
    o.health = world(0.7) ? 1 : static_cast<int>(worldInt(2, 3));
    o.vulnerable = world(0.9);
    // Animals write into the same trace, so their lines fall between the monkey's notes in the
    // order of events.
    o.trace = &trace_;
    bool flyer = false;
    switch (kind) {
        case 0:
        case 1:
        case 13:
            o.type = "fox", o.tapPriority = claims::kFox;
            break;
        case 2:
            o.type = "wolf", o.tapPriority = world(0.5) ? claims::kWolf : claims::kWildboar;
            break;
        case 3:
            o.type = "decor", o.tapPriority = claims::kDecor, o.health = 1000;
            break;
        case 4:
            o.type = "bird", o.tapPriority = claims::kBird, flyer = true;
            break;
        case 5:
            o.type = "bat", o.swipePriority = claims::kBat, flyer = true;
            break;
        case 6:
        case 14:
            o.type = "rabbit", o.swipePriority = claims::kRabbit;
            break;
        case 7:
            o.type = "raccoon", o.swipePriority = claims::kRaccoon;
            if (world(0.5)) {  // swiped against its arrow
                o.swipePriority = o.mistakePriority = claims::kMissedRaccoon;
                o.consequence = Consequence::CounteredSlice;
                o.mistakeAtOnce = world(0.5);
            }
            break;
        case 8:
            o.type = "porcupine", o.tapPriority = claims::kPorcupine,
            o.swipePriority = claims::kPorcupineSwipe;
            o.mistakePriority = claims::kPorcupineSwipe, o.consequence = Consequence::Mistake;
            break;
        case 9:
            o.type = "porcupine", o.tapPriority = claims::kFlyingPorcupine, flyer = true;
            o.mistakePriority = claims::kPorcupineSwipe, o.consequence = Consequence::Mistake;
            o.mistakeAtOnce = true;
            break;
        case 10:
            o.type = "tortoise", o.tapPriority = claims::kTortoise, o.holds = HitType::Push;
            o.givesBackTap = true;
            o.holdFramesToKill = world(0.5) ? 0 : static_cast<int>(worldInt(20, 80));
            break;
        case 11:
            o.type = "armadillo", o.holds = HitType::Big;
            o.holdFramesToKill = world(0.3) ? 0 : static_cast<int>(worldInt(15, 60));
            break;
        case 12:
            o.type = "frog", o.holds = HitType::Dismantle;
            o.holdFramesToKill = world(0.3) ? 0 : static_cast<int>(worldInt(10, 40));
            break;
    }
    // Copies the options just chosen, so it comes after the switch. The row also takes its numbers
    // first: after spawned_ 4 it gets rabbit5 and rabbit6, and this animal becomes number 7.
    if (world(0.08)) row(o);
    o.name = o.type + std::to_string(++spawned_);
    // One animal in five gets a mischief; 1 to 5 covers the enum without None.
    const auto mischief = world(0.2) ? static_cast<Mischief>(worldInt(1, 5)) : Mischief::None;
    note("spawn " + o.name + " at " + num(o.position.x) + "," + num(o.position.y) +
         (mischief == Mischief::None ? "" : std::string(" mischief ") + mischiefName(mischief)));
    count("spawn");
    if (flyer) {
        auto a = tessomar::Object::make<MonkeyAnimal<TestFlyer>>();
        // Values inside braces are evaluated from left to right, so the three draws keep their
        // order whatever the compiler. As plain function arguments they could be drawn in a
        // different order and change the seed's run.
        a->init(*this, mischief,
                TestFlyer::FlyerOptions{.animal = o,
                                        .velocity = {static_cast<double>(worldInt(-40, 40)),
                                                     static_cast<double>(worldInt(-25, 25))},
                                        .deadBoxDuration = worldInt(1, 8) / 10.0});
        animals_.push_back(a);
    } else {
        auto a = tessomar::Object::make<MonkeyAnimal<TestGroundAnimal>>();
        a->init(*this, mischief, o);
        animals_.push_back(a);
    }
}

void Monkey::row(const TestAnimal::Options& first) {
    for (int i = 1; i <= 2; ++i) {
        // Starts from the first animal's options but resets what made it special, so the two are
        // plain one-hit rabbits even beside a tortoise.
        auto o = first;
        o.type = "rabbit", o.tapPriority.reset(), o.swipePriority = claims::kRabbit;
        o.mistakePriority.reset(), o.holds.reset(), o.health = 1;
        // Same height, 35 and 70 units to the right: a first animal at x 100 gets neighbours at
        // 135 and 170.
        o.position = first.position + vec2{35.0 * i, 0};
        o.name = o.type + std::to_string(++spawned_);
        note("spawn " + o.name + " in a row");
        auto a = tessomar::Object::make<MonkeyAnimal<TestGroundAnimal>>();
        a->init(*this, Mischief::None, o);
        animals_.push_back(a);
    }
}

void Monkey::died(const TestAnimal& animal) {
    note("corpse of " + std::to_string(animal.id()));
    count("kill");
    // A life drawn as 0 means the corpse stays until something purges or destroys it.
    Debris::create(*this, {.life = static_cast<int>(worldInt(0, 90)),
                           .driven = world(0.85),
                           .unpausable = world(0.2),
                           .pieces = static_cast<int>(worldInt(0, 4)),
                           .takesPieces = world(0.5),
                           .purges = world(0.1)});
}

void Monkey::levelPass(const tessomar::EnterFrame& e) {
    // Touch delivery is over for this frame. Without the reset, a gesture that started in the
    // frame pass could be matched with the last touch and slip through the check.
    touch_ = {};
    const pb::Frame frame{e.time, e.dt, gamePaused_};
    if (detector_ && detector_->alive()) detector_->enterFrame(frame);
    // Walks a copy that holds a share of each animal, so one destroyed by an earlier animal's
    // frame stays valid to ask; alive() then skips it.
    for (auto animals = animals_; auto& a : animals)
        if (a->alive()) a->enterFrame(frame);
    levelDice();
}

// Rolls once per frame for what may happen in the level. The draws come from the platform's
// generator in a fixed order, so an added, removed or moved world() call makes an existing seed or
// recording play out differently.
void Monkey::levelDice() {
    // The dead leave first, so the limit below counts the living and the draws of an index hit
    // living animals.
    std::erase_if(animals_, [](const auto& a) { return !a->alive(); });
    if (static_cast<int>(animals_.size()) < kMaxAnimals && world(0.08)) spawn();
    if (!animals_.empty() && world(0.015)) {
        auto a =
            animals_[static_cast<std::size_t>(worldInt(0, static_cast<long>(animals_.size()) - 1))];
        note("escape " + std::to_string(a->id()));
        // hp tells a killed animal from a living one: one that is already dead can't escape, so it
        // costs no mistake.
        if (a->hp > 0 && world(0.5))
            tessomar::ctx().bus.send(pb::Mistake{pb::MistakeType::Hidden, false});
        a->destroy();
    }
    for (auto& a : animals_) {
        if (!a->alive()) continue;
        // A killed animal remains as an object for a few frames, three on average, and during that
        // time can still hear its gestures end.
        if (a->hp <= 0 && world(0.3)) a->destroy();
        // The line above may have destroyed the animal, hence the second alive() test before the
        // position is judged.
        const auto& at = a->hitBox.center;
        if (a->alive() && a->flying && (at.x < -40 || at.x > 360 || at.y < -40 || at.y > 240)) {
            // A flyer that left the screen escaped.
            note("flew off " + std::to_string(a->id()));
            if (a->hp > 0) tessomar::ctx().bus.send(pb::Mistake{pb::MistakeType::Hidden, false});
            a->destroy();
        }
    }
    if (!animals_.empty() && world(0.01)) {
        auto& a =
            animals_[static_cast<std::size_t>(worldInt(0, static_cast<long>(animals_.size()) - 1))];
        a->vulnerable = !a->vulnerable;
    }

    // Averages of about 250 frames of play and 33 frames of pause between presses.
    if (world(gamePaused_ ? 0.03 : 0.004)) setGamePause(!gamePaused_, "the pause button");
    if (world(0.0008)) disableGestures("a boss's finish");
    if (world(0.001)) endLevel("the level stopped");
    if (world(0.004)) purge("the stage was cleared");
    if (world(0.02))
        Debris::create(*this, {.life = static_cast<int>(worldInt(0, 60)),
                               .driven = world(0.8),
                               .pieces = static_cast<int>(worldInt(0, 3)),
                               .purges = world(0.1)});

    // Completes what disableGestures() began: that call sets the countdown and leaves the detector
    // standing, disabled, until here.
    if (endLevelIn_ > 0 && --endLevelIn_ == 0) endLevel("the level ended after disabling");
    // The count goes on during a pause, but the level waits for its end. With a detector present
    // the first test fails and nothing is counted.
    if (!detector_ && --newLevelIn_ <= 0 && !gamePaused_) {
        note("level starts");
        count("level");
        detector_ = pb::GestureDetector::create();
    }
    if (detector_ && detector_->alive()) {
        // The detector's own pause, apart from the game's: it counts down in paused frames too,
        // since the dice are rolled in both.
        if (detectorPausedFor_ > 0 && --detectorPausedFor_ == 0) {
            note("detector resumes");
            detector_->resume();
        } else if (detectorPausedFor_ == 0 && world(0.003)) {
            note("detector pauses");
            // Marked before pause(), so that anything a gesture announces from inside that call is
            // already against the rules.
            cancelAllFromOutside();
            detectorPausedFor_ = static_cast<int>(worldInt(1, 60));
            detector_->pause();
        }
    }

    auto& bus = tessomar::ctx().bus;
    if (world(0.01)) bus.send(pb::Heal{world(0.5)});
    // Steps of up to 12 either way put the rule that health stays within 0 and the maximum to the
    // test at both ends.
    if (player_ && world(0.003)) player_->addHP(static_cast<int>(worldInt(-12, 12)));
    // A dead player comes back after about 20 frames on average, so the rest of a long run isn't
    // spent at zero health.
    if (player_ && player_->health <= 0 && world(0.05)) player_->addHP(player_->maxHealth());
    if (world(0.002))
        bus.send(
            pb::Mistake{world(0.5) ? pb::MistakeType::Machine : pb::MistakeType::Wolf, world(0.2)});
    if (world(0.001)) {
        note("new player");
        // The old player goes before the new one is made, so the two don't answer the same events.
        player_->destroy();
        player_ = pb::Player::create(
            {.mode = world(0.2) ? pb::GameModeId::Speedrun : pb::GameModeId::Arcade,
             .playSound = [](const std::string&) {},
             .say = [](const std::string&) {}});
    }
    if (world(0.005)) misses_->vulnerable = !misses_->vulnerable;
    if (world(0.003)) misses_->gestureMistakesEnabled = !misses_->gestureMistakesEnabled;
    auto& debug = pb::app().config.debug;
    if (world(0.002)) debug.inputLag = !debug.inputLag;
    if (world(0.002)) debug.drawBounds = !debug.drawBounds;
}

void Monkey::setGamePause(bool status, const std::string& why) {
    note(std::string("gamePause ") + (status ? "on" : "off") + " (" + why + ")");
    count("gamePause");
    // Comes before the flag and the event: gestures alive now must say nothing more, not even in
    // answer to the GamePause sent below.
    if (status) cancelAllFromOutside();
    gamePaused_ = status;
    // The game scene freezes every timer with its pause.
    if (status)
        tnt::pauseAllTimers();
    else
        tnt::resumeAllTimers();
    // Sent last, so listeners find the flag and the timers already in the new state.
    tessomar::ctx().bus.send(pb::GamePause{status});
}

void Monkey::disableGestures(const std::string& why) {
    note("disableGestures (" + why + ")");
    count("disableGestures");
    cancelAllFromOutside();
    tessomar::ctx().bus.send(pb::DisableGestures{});
    // A pending end keeps its time; a second call doesn't push it back.
    if (endLevelIn_ == 0) endLevelIn_ = static_cast<int>(worldInt(10, 90));
}

void Monkey::endLevel(const std::string& why) {
    // Between levels there is nothing to end. This also stops a second call that arrives from
    // inside the destroy() below.
    if (!detector_) return;
    note("level ends (" + why + ")");
    cancelAllFromOutside();
    // Emptied before the destruction: that may end gestures whose listeners call endLevel() again,
    // and they must find no detector. The local share keeps the object valid until its own
    // destroy() has returned.
    auto ending = std::move(detector_);
    detector_.reset();
    if (ending->alive()) ending->destroy();
    newLevelIn_ = static_cast<int>(worldInt(1, 30));
    // Both countdowns belong to the level that just ended; left running, they would resume or end
    // the next one.
    detectorPausedFor_ = 0;
    endLevelIn_ = 0;
}

void Monkey::purge(const std::string& why) {
    note("purge (" + why + ")");
    count("purge");
    // Only elements alive before the purge have to be gone after it; one that is thrown in
    // response may stay.
    std::vector<RogueRecord> before;
    for (const auto& r : rogues_)
        if (auto e = r.element.lock(); e && e->alive()) before.push_back(r);
    tessomar::ctx().bus.send(pb::PurgeRogueElements{});
    for (const auto& r : before)
        if (auto e = r.element.lock(); e && e->alive())
            fail("rogue element " + std::to_string(r.id) + " outlived a purge (" + why + ")");
}

// Called from inside gesture callbacks, so the level changes while the caller is still at work.
// DestroySelf destroys the doer, and a caller must not rely on it being alive afterwards.
void Monkey::act(Mischief mischief, tessomar::Object& doer, const std::string& where) {
    note("mischief " + std::string(mischiefName(mischief)) + " by " + std::to_string(doer.id()) +
         " in " + where);
    count("mischief");
    switch (mischief) {
        case Mischief::None:
            break;
        case Mischief::DestroySelf:
            doer.destroy();
            break;
        case Mischief::PauseGame:
            // Done even if a pause is already on, so a repeated GamePause with true is among the
            // things tried.
            setGamePause(true, "from an animal");
            break;
        case Mischief::DisableGestures:
            disableGestures("from an animal");
            break;
        case Mischief::EndLevel:
            endLevel("from an animal");
            break;
        case Mischief::Purge:
            purge("from an animal");
            break;
    }
}

// --- the hand ---------------------------------------------------------------

vec2 Monkey::handPoint() {
    // With animals about, 60 points in 100 land within 12 units of an animal's centre, 32 anywhere
    // on the stage and 8 around its sides.
    if (!animals_.empty() && hand(0.6)) {
        const auto& a =
            animals_[static_cast<std::size_t>(handInt(0, static_cast<long>(animals_.size()) - 1))];
        return a->hitBox.center + vec2{handReal(-12, 12), handReal(-12, 12)};
    }
    if (hand(0.8)) return {handReal(0, 320), handReal(0, 200)};
    // The bars and beyond the screen's edge.
    return {hand(0.5) ? handReal(-80, 10) : handReal(310, 400), handReal(-60, 260)};
}

void Monkey::moveFinger(Finger& f) {
    auto& input = rt_.platform().input();
    using Plan = Finger::Plan;
    vec2 step;
    switch (f.plan) {
        case Plan::Tap:
            // A tremble of at most 1.5 units per axis in three frames of ten; a Hold gets twice
            // that reach.
            if (hand(0.3)) step = {handReal(-1.5, 1.5), handReal(-1.5, 1.5)};
            break;
        case Plan::Hold:
            if (hand(0.4)) step = {handReal(-3, 3), handReal(-3, 3)};
            break;
        case Plan::Swipe:
            // age is already 1 in the first frame, so a stillFor of 0 moves at once and a stillFor
            // of 7 waits until age 8.
            if (f.age > f.stillFor) step = f.velocity;
            break;
        case Plan::Jump:
            // The leap has this one chance. handActs() skips the move in 15 frames of 100, and
            // then the finger lifts where it came down.
            if (f.age == 1) step = f.velocity;
            break;
        case Plan::Scribble:
            step = {handReal(-15, 15), handReal(-15, 15)};
            break;
    }
    // A finger at rest sends no move event.
    if (step.x == 0 && step.y == 0) return;
    // Kept in step with the event, since the lift is reported from this position.
    f.at = f.at + step;
    input.touchMoved(f.id, {f.at.x, f.at.y});
}

void Monkey::aimAtAnotherAnimal(Finger& f) {
    // Mostly at something that takes slices, so one stroke may kill several.
    std::vector<const TestAnimal*> sliceable;
    // Rabbits and bats are picked by type name, so a new kind that takes slices has to be added
    // here to be aimed at.
    for (const auto& a : animals_)
        if (a->type == "rabbit" || a->type == "bat") sliceable.push_back(a.get());
    // The fallback draws from animals_, so the caller must make sure that it isn't empty.
    const TestAnimal* target =
        !sliceable.empty() && hand(0.7)
            ? sliceable[static_cast<std::size_t>(
                  handInt(0, static_cast<long>(sliceable.size()) - 1))]
            : animals_[static_cast<std::size_t>(handInt(0, static_cast<long>(animals_.size()) - 1))]
                  .get();
    const vec2 way = target->hitBox.center - f.at;
    const double length = way.length();
    // Too close to give a direction, and a length of 0 would divide by zero; the finger keeps the
    // random swipe it came with.
    if (length < 1) return;
    const double speed = handReal(6, 30);
    f.velocity = way * (speed / length);
    f.stillFor = hand(0.4) ? static_cast<int>(handInt(7, 14)) : 0;
    // Reaches the target and mostly goes beyond it: 90 units at speed 15 take 6 frames, and 1 to 6
    // more follow. The frames spent standing still are added, as they count towards age.
    f.life = f.stillFor + static_cast<int>(length / speed) + static_cast<int>(handInt(1, 6));
}

void Monkey::handActs() {
    auto& input = rt_.platform().input();
    using Plan = Finger::Plan;
    // New fingers, sometimes several in one frame.
    const int tries = hand(0.05) ? 3 : 1;
    // With one try a finger comes down about every sixth frame; with three, several can land in
    // the same frame.
    for (int i = 0; i < tries; ++i) {
        if (static_cast<int>(fingers_.size()) >= kMaxFingers || !hand(0.18)) continue;
        Finger f;
        f.at = handPoint();
        if (!liftedIds_.empty() && hand(0.08)) {
            f.id = liftedIds_[static_cast<std::size_t>(
                handInt(0, static_cast<long>(liftedIds_.size()) - 1))];
        } else if (!fingers_.empty() && hand(0.1)) {
            // A platform that hands out an id still held down.
            f.id = fingers_[static_cast<std::size_t>(
                                handInt(0, static_cast<long>(fingers_.size()) - 1))]
                       .id;
            // The hand forgets the finger that had this id, so one id is moved by one finger. No
            // lift is sent for it: the platform sees a second Began.
            std::erase_if(fingers_, [&](const Finger& o) { return o.id == f.id; });
        }
        // touchBegan() hands out a fresh id, so an old one has to go through queueTouch(), which
        // takes the id as given.
        if (f.id)
            input.queueTouch(platform::TouchPhase::Began, {f.at.x, f.at.y}, f.id);
        else
            f.id = input.touchBegan({f.at.x, f.at.y});
        // Shares one draw among the plans: 35 in 100 are taps, 20 holds, 30 swipes, 8 jumps and 7
        // scribbles.
        const double r = handReal(0, 1);
        if (r < 0.35) {
            f.plan = Plan::Tap, f.life = static_cast<int>(handInt(1, 30));
        } else if (r < 0.55) {
            f.plan = Plan::Hold, f.life = static_cast<int>(handInt(25, 120));
        } else if (r < 0.85) {
            const double angle = handReal(0, 2 * std::numbers::pi), speed = handReal(2, 40);
            f.plan = Plan::Swipe, f.life = static_cast<int>(handInt(2, 25));
            f.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
            // Replaces the random velocity and life set above, so it has to come after them.
            if (animals_.size() > 1 && hand(0.4)) aimAtAnotherAnimal(f);
        } else if (r < 0.93) {
            const double angle = handReal(0, 2 * std::numbers::pi), length = handReal(30, 220);
            f.plan = Plan::Jump, f.life = static_cast<int>(handInt(1, 4));
            f.velocity = {std::cos(angle) * length, std::sin(angle) * length};
        } else {
            f.plan = Plan::Scribble, f.life = static_cast<int>(handInt(5, 80));
        }
        fingers_.push_back(f);
    }
    for (auto it = fingers_.begin(); it != fingers_.end();) {
        auto& f = *it;
        // Runs for a finger in its first frame too, so a new one can move or lift in the frame in
        // which it came down.
        ++f.age;
        if (hand(0.85)) moveFinger(f);
        const bool cancelled = hand(0.003);
        if (f.age < f.life && !cancelled) {
            ++it;
            continue;
        }
        // A touch may be cut short in mid-life, and 4 in 100 of those that reach their end are
        // cancelled instead of lifted.
        if (cancelled || hand(0.04))
            input.touchCancelled(f.id);
        else
            input.touchEnded(f.id, {f.at.x, f.at.y});
        // The id is saved before the erase, after which f refers to nothing.
        liftedIds_.push_back(f.id);
        it = fingers_.erase(it);
    }
    if (!liftedIds_.empty() && hand(0.003)) {
        // A late event of a finger long gone.
        const auto id = liftedIds_[static_cast<std::size_t>(
            handInt(0, static_cast<long>(liftedIds_.size()) - 1))];
        // Skipped when a finger has the id again: the event would then be a real move or lift and
        // not a late one.
        if (std::none_of(fingers_.begin(), fingers_.end(),
                         [&](const Finger& f) { return f.id == id; }))
            input.queueTouch(hand(0.5) ? platform::TouchPhase::Moved : platform::TouchPhase::Ended,
                             {handReal(0, 320), handReal(0, 200)}, id);
    }
    // Suspend and resume alternate through suspended_; a suspension lasts about 20 frames on
    // average.
    if (!suspended_ && hand(0.003)) {
        rt_.platform().postSystemEvent(platform::SystemEventType::ApplicationSuspend);
        suspended_ = true;
    } else if (suspended_ && hand(0.05)) {
        rt_.platform().postSystemEvent(platform::SystemEventType::ApplicationResume);
        suspended_ = false;
    }
    if (hand(0.003)) input.pressKey(platform::Key::Back);
}

// --- the rules --------------------------------------------------------------

std::string Monkey::where() const {
    return "monkey seed " + std::to_string(run_.seed) + ", frame " + std::to_string(frame_);
}

void Monkey::touchSeen(const platform::DisplayEvent& e) {
    note("touch " + std::string(platform::nameOf(e.phase)) + " " + std::to_string(e.id) + " " +
         num(e.x) + "," + num(e.y));
    // Kept for the checks made while this touch is delivered: a gesture has to start on its own
    // Began, and a late miss is allowed on its own Ended.
    touch_ = {e.id, e.phase};
    // Looked up before the detector has handled the touch, so this is the gesture from before it.
    auto old = detector_ && detector_->alive() ? detector_->gesture(e.id) : nullptr;
    if (e.phase == platform::TouchPhase::Began) {
        // The detector ends the gesture that still holds this id.
        if (old) cancelledFromOutside(old);
        fingersDown_.insert(e.id);
    } else if (e.phase == platform::TouchPhase::Ended ||
               e.phase == platform::TouchPhase::Cancelled) {
        // A plain Ended leaves the gesture unmarked, because at the lift it is still judged and
        // may announce a tap, swipe or miss.
        if (e.phase == platform::TouchPhase::Cancelled && old) cancelledFromOutside(old);
        fingersDown_.erase(e.id);
    }
}

void Monkey::cancelledFromOutside(const std::shared_ptr<Gesture>& g) {
    if (g && g->alive()) cancelledFromOutside_.insert(g->id());
}

void Monkey::cancelAllFromOutside() {
    // Goes by the monkey's records and not by the detector, which may already be on its way out.
    for (const auto& [id, record] : gestures_)
        if (auto g = record.gesture.lock(); g && g->alive()) cancelledFromOutside_.insert(id);
}

// The total has to equal the sum over the types: one tap and two swipe hits need a hitCount() of
// 3. Checked at the start, at announcements, at the end and after each frame, so a wrong count is
// caught close to where it arose.
void Monkey::checkCounts(const Gesture& g, const std::string& when) {
    int sum = 0;
    for (auto type : kHitTypes) {
        if (g.hits(type) < 0)
            fail(gestureName(g) + " has " + std::to_string(g.hits(type)) + " " +
                 pb::hitTypeName(type) + " hits " + when);
        sum += g.hits(type);
    }
    if (g.hitCount() < 0 || g.hitCount() != sum || g.killsCount() < 0)
        fail(gestureName(g) + " counts " + std::to_string(g.hitCount()) + " hits and " +
             std::to_string(g.killsCount()) + " kills, its types add up to " + std::to_string(sum) +
             " " + when);
}

void Monkey::checkAnnouncement(const Gesture& g, const std::string& what) {
    if (!g.alive()) fail(what + " announced by a destroyed gesture");
    const auto name = gestureName(g);
    if (!gestures_.count(g.id())) fail(name + " announced a " + what + " without having started");
    // A cancellation from outside allows no exception. One the gesture made itself is judged next,
    // where one case is let through.
    if (cancelledFromOutside_.count(g.id()))
        fail(name + " announced a " + what + " after its touch was cancelled or the game paused");
    if (g.cancelled()) {
        // Only a swipe its own rules called a stray jump at the release is still judged.
        const bool strayAtRelease = what == "miss" && touch_.id == g.eventId() &&
                                    touch_.phase == platform::TouchPhase::Ended &&
                                    g.swipeAnnounced();
        if (!strayAtRelease) fail(name + " announced a " + what + " after it was cancelled");
    }
    if (auto d = g.parent(); !d || !d->alive() || !d->enabled() || d->paused() || d->gamePaused())
        fail(name + " announced a " + what + " while its detector takes no gestures");
    checkCounts(g, "at a " + what);
}

void Monkey::heardContinued(std::uint64_t listener, const Gesture& g) {
    auto it = gestures_.find(g.id());
    // A gesture without a record passes here; heardEnded() is the one that insists on a record.
    if (it != gestures_.end() && it->second.ended.count(listener))
        fail(gestureName(g) + ": listener " + std::to_string(listener) +
             " heard gestureContinued after gestureEnded");
    if (cancelledFromOutside_.count(g.id()))
        fail(gestureName(g) + " went on after its touch was cancelled or the game paused");
}

void Monkey::heardEnded(std::uint64_t listener, const Gesture& g) {
    note(gestureName(g) + " ended for " + std::to_string(listener));
    count("gestureEnded");
    auto it = gestures_.find(g.id());
    if (it == gestures_.end()) fail(gestureName(g) + " ended without having started");
    // insert() reports false when the listener is already in the set, which means a second end for
    // the same one. Different listeners may each hear the end once.
    if (!it->second.ended.insert(listener).second)
        fail(gestureName(g) + ": listener " + std::to_string(listener) +
             " heard gestureEnded twice");
    checkCounts(g, "at its end");
}

void Monkey::checkFrame() {
    for (auto it = gestures_.begin(); it != gestures_.end();) {
        auto g = it->second.gesture.lock();
        // The mark in cancelledFromOutside_ goes along with the record, so neither collection
        // grows with the length of the run.
        if (!g || !g->alive()) {
            cancelledFromOutside_.erase(it->first);
            it = gestures_.erase(it);
            continue;
        }
        const auto name = gestureName(*g);
        checkCounts(*g, "after the frame");
        auto d = g->parent();
        // The detector has to find this same object under its touch id. After an id is reused, the
        // older gesture fails here if it is still alive.
        if (!d || !d->alive() || d->gesture(g->eventId()) != g)
            fail(name + " is alive but no detector holds it");
        if (cancelledFromOutside_.count(it->first))
            fail(name + " is still held after its touch was cancelled or the game paused");
        // Goes by the touches the platform delivered, so a lift that is still queued doesn't count
        // yet.
        if (!fingersDown_.count(g->eventId()))
            fail(name + " is still held after its finger lifted");
        ++it;
    }
    if (detector_ && detector_->alive()) {
        const bool off = !detector_->enabled() || detector_->paused() || detector_->gamePaused();
        // While the detector is disabled or paused, or the game is, it must hold no gesture at
        // all, not even one left from before.
        if (off && detector_->gestureCount() != 0)
            fail(std::to_string(detector_->gestureCount()) +
                 " gestures held while the detector takes none");
        if (fingersDown_.empty() && detector_->gestureCount() != 0)
            fail(std::to_string(detector_->gestureCount()) +
                 " gestures held after every finger lifted");
    }
    if (player_ && (player_->health < 0 || player_->health > player_->maxHealth()))
        fail("player health " + std::to_string(player_->health));

    std::size_t live = 0;
    for (auto it = rogues_.begin(); it != rogues_.end();) {
        auto e = it->element.lock();
        const bool alive = e && e->alive();
        // Compares both ways: an element alive but untracked would miss its frames and purges, a
        // destroyed one still tracked would linger in the list.
        if (alive != tracker_->tracks(it->id))
            fail("rogue element " + std::to_string(it->id) +
                 (alive ? " is alive but not tracked" : " is tracked but destroyed"));
        if (!alive) {
            it = rogues_.erase(it);
            continue;
        }
        ++live;
        ++it;
    }
    // Catches what the loop can't see: a tracked element that was never announced to the monkey.
    if (tracker_->size() != live)
        fail("the rogue tracker holds " + std::to_string(tracker_->size()) + " elements, " +
             std::to_string(live) + " are alive");
}

void Monkey::takeConsole() {
    // Notes are written during the step and the console is read after it, so within a frame the
    // log lines follow the notes.
    for (auto& line : rt_.takeLines()) trace_.push_back("log " + line);
}

MonkeyResult Monkey::go() {
    MonkeyResult result;
    auto& platform = rt_.platform();
    try {
        for (int i = 0; i < run_.frames; ++i) {
            // Read before the step, so that a failure inside it names the frame being played.
            frame_ = platform.frameCount();
            // Input first: the touches queued here are what the following step delivers.
            if (!handRests()) handActs();
            platform.step();
            takeConsole();
            checkFrame();
        }
    } catch (const tessomar::SoftError& e) {
        result.failure = where() + ": soft error: " + e.what();
    } catch (const std::exception& e) {
        result.failure = where() + ": " + e.what();
    }
    // Needed again after the loop: if step() or checkFrame() threw, lines printed last may still
    // be waiting, and they tell most about the failure.
    takeConsole();
    // Moves the trace out, so go() works once per Monkey.
    result.trace = std::move(trace_);
    result.counts = counts_;
    return result;
}

}  // namespace

// go() catches what happens during play; this catch is for the constructor, such as a replay that
// can't be read or a Main that fails to start. Such a result has a failure text but an empty trace
// and no counts.
MonkeyResult runMonkey(const MonkeyRun& run) {
    try {
        Monkey monkey(run);
        return monkey.go();
    } catch (const std::exception& e) {
        MonkeyResult result;
        result.failure = "monkey seed " + std::to_string(run.seed) + ", set-up: " + e.what();
        return result;
    }
}

}  // namespace pbtest
