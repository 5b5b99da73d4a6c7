/*
 * Plays simple ground animals and flyers against the game's gesture and spawning code and writes
 * what happens to them into a trace. An animal hears gestures on the bus and claims them by
 * priority; hit() and the other gesture callbacks then change its health and the gesture's record.
 * Once shown, it also moves through its phases in enterFrame() and announces death or escape on
 * the bus before it is destroyed. testKinds() registers such animals by name for a spawner, while
 * GestureStage makes them directly and drives a detector and its animals from the frame event.
 */
#include "TestAnimals.h"

#include <cmath>

#include "game/SpawnPoint.h"
#include "game/TapHitBox.h"
#include "game/animals/AnimalEvents.h"
#include "scenes/ShellEvents.h"
#include "tessomar/Context.h"

namespace pbtest {

using pb::Gesture;
using pb::HitType;

// Names a gesture in the trace by its event id, so id 3 reads t3.
std::string fingerOf(const Gesture& gesture) {
    return "t" + std::to_string(gesture.eventId());
}

namespace {

// Works only for a gesture already owned by a shared_ptr; shared_from_this() throws otherwise.
std::shared_ptr<Gesture> shared(Gesture& gesture) {
    return std::static_pointer_cast<Gesture>(gesture.shared_from_this());
}

}  // namespace

// --- the animals ------------------------------------------------------------

void TestAnimal::setUp(const Options& options) {
    options_ = options;
    hp = options.health;
    vulnerable = options.vulnerable;
    type = options.type;
    hitBox = tessomar::obb(options.position, options.width, options.height);
    // The handlers hold the animal weakly because it stores their subscriptions itself; a strong
    // pointer here would be a cycle that keeps it alive.
    std::weak_ptr<TestAnimal> weak = self();
    auto& bus = tessomar::ctx().bus;
    subscriptions_.push_back(bus.on<pb::TapDetected>([weak](const pb::TapDetected& e) {
        if (auto a = weak.lock()) a->tapDetected(*e.gesture);
    }));
    subscriptions_.push_back(bus.on<pb::SwipeDetected>([weak](const pb::SwipeDetected& e) {
        if (auto a = weak.lock()) a->swipeDetected(*e.gesture);
    }));
    subscriptions_.push_back(bus.on<pb::GestureStarted>([weak](const pb::GestureStarted& e) {
        if (auto a = weak.lock()) a->gestureStarted(*e.gesture);
    }));
}

std::shared_ptr<TestAnimal> TestAnimal::self() {
    return sharedSelf<TestAnimal>();
}

void TestAnimal::note(const std::string& line) {
    // Without a trace the line is dropped, so tests that don't compare one can leave it out.
    if (options_.trace) options_.trace->push_back(options_.name + " " + line);
}

// Only registers a claim; the effect comes later, when hit() is called.
void TestAnimal::tapDetected(Gesture& gesture) {
    if (!claimable() || !options_.tapPriority) return;
    // After a failed hold, gestureEnded() gives the tap back and remembers the gesture. The next
    // announcement of that tap is passed over once, so this animal doesn't claim again what it has
    // just given up.
    if (ignoredTap_.lock().get() == &gesture) {
        ignoredTap_.reset();
        return;
    }
    if (hitBox.containsPoint(gesture.firstPoint()))
        gesture.registerTap(self(), *options_.tapPriority);
}

void TestAnimal::swipeDetected(Gesture& gesture) {
    if (!claimable() || !options_.swipePriority) return;
    // Tests the straight line from first to last point, so a swipe counts even if both ends lie
    // outside the box.
    const auto cut = hitBox.collideLine(gesture.firstPoint(), gesture.lastPoint());
    if (cut.collides) gesture.registerSwipe(self(), *options_.swipePriority, cut);
}

// A hold counts as a hit from the moment the finger lands. Listening to the gesture is what brings
// the later continued and ended calls, where the hold succeeds or is taken back.
void TestAnimal::gestureStarted(Gesture& gesture) {
    if (!claimable() || !options_.holds || !hitBox.containsPoint(gesture.firstPoint())) return;
    gesture.addHit(*options_.holds);
    gesture.addListener(self());
    held_ = shared(gesture);
    heldFrames_ = 0;
    holdSucceeded_ = false;
    countedTap_ = false;
}

void TestAnimal::hit(Gesture& gesture) {
    // An animal with a mistakePriority loses no health here; touching it leads to a mistake or to
    // a claim for one.
    if (options_.mistakePriority) {
        // Touching it is the mistake; it only says so if nothing else was hit.
        if (options_.mistakeAtOnce && !gesture.hasHitsForType(HitType::Big)) {
            mistakeHit(gesture);
        } else {
            note("claims mistake " + fingerOf(gesture));
            gesture.registerPotentialMistake(self(), *options_.mistakePriority);
        }
        return;
    }
    note("hit " + fingerOf(gesture));
    // Decided by the options, not by the gesture: an animal with a swipePriority records a Swipe
    // hit however it was touched.
    const bool sliced = options_.swipePriority.has_value();
    gesture.addHit(sliced ? HitType::Swipe : HitType::Tap);
    // Only a tap on the gesture it holds is given back with the hold.
    if (!sliced && held_.lock().get() == &gesture) countedTap_ = true;
    if (options_.holds) return;  // a tap only wakes a holder up
    // With health 2 the first hit leaves 1 and the second kills. The gesture gets its kill before
    // die() announces the death, so listeners already find it counted.
    if (--hp <= 0) {
        gesture.addKill();
        die();
    }
}

void TestAnimal::mistakeHit(Gesture& gesture) {
    note("mistake " + fingerOf(gesture));
    auto& bus = tessomar::ctx().bus;
    if (options_.consequence == Consequence::CounteredSlice) {
        gesture.addHit(HitType::Swipe);  // so the gesture reports no miss of its own
        bus.send(pb::GestureMissed{shared(gesture), true});
    } else {
        gesture.addHit(HitType::Tap);
        // The kind of mistake is parsed from the animal's type, so a type used with this
        // consequence should name a MistakeType. Consequences other than these two only record the
        // tap.
        if (options_.consequence == Consequence::Mistake)
            bus.send(pb::Mistake{platform::parseName<pb::MistakeType>(type, "test animal"), false});
    }
}

// Counts calls while its own gesture lasts: with holdFramesToKill at 3 the third call kills. A
// value of 0 or less means holding never kills.
void TestAnimal::gestureContinued(Gesture& gesture) {
    if (held_.lock().get() != &gesture || holdSucceeded_ || hp <= 0) return;
    ++heldFrames_;
    if (options_.holdFramesToKill <= 0 || heldFrames_ < options_.holdFramesToKill) return;
    // Set before the kill, so gestureEnded() leaves the hold's hit in place.
    holdSucceeded_ = true;
    note("held " + fingerOf(gesture));
    hp = 0;
    gesture.addKill();
    die();
}

// The call is counted and noted even for a gesture this animal doesn't hold; only a held one is
// undone below.
void TestAnimal::gestureEnded(Gesture& gesture) {
    ++endedCalls;
    note("ended " + fingerOf(gesture));
    if (held_.lock().get() != &gesture || holdSucceeded_) return;
    // Let go without success: the gesture is judged as if it had never held it.
    gesture.removeHit(*options_.holds);
    // Gives back only a tap counted on the held gesture itself; a tap by another finger stays
    // counted.
    if (options_.givesBackTap && countedTap_) {
        gesture.removeHit(HitType::Tap);
        gesture.resetTap();
        ignoredTap_ = held_;
    }
    gesture.resetType();
}

// Made straight away by a test, an animal stands where it was put; shown by a
// spawner, a ground animal slides out of its spawn point, idles, slides back
// and escapes, and a flyer crosses the sky and leaves by the top.
void TestAnimal::show(const pb::AnimalShowOptions& options) {
    shown_ = true;
    time = 0;
    idleTime_ = 0;
    // A speed of zero or below would never finish the slide, so it becomes 1.
    speed_ = options.speed > 0 ? options.speed : 1;
    maxIdleTime_ = options.maxIdleTime;
    if (options.position) hitBox.center = *options.position;
    if (options.spawnPoint && !flying) {
        const auto& poses = options.spawnPoint->getPosition(type);
        // The pose depends on the animal's type; the slide runs from origin to target, and
        // escaping runs the same way back.
        from_ = poses.origin.position;
        to_ = poses.target.position;
        hitBox.center = from_;
        spawnPoint = options.spawnPoint;
        options.spawnPoint->reserve(self());
        progress_ = 0;
        phase = pb::AnimalPhase::Showing;
    } else {
        phase = pb::AnimalPhase::Idle;
    }
    position = hitBox.center;
    note("shown");
}

void TestAnimal::hide(bool force) {
    // An animal still waiting was never out, so it goes without an AnimalHidden event. A boss is
    // exempt because it also waits between appearances.
    if (phase == pb::AnimalPhase::Waiting && !boss) {
        note("hidden");
        destroy();
        return;
    }
    if (!shown_) {  // a gesture test's animal just goes
        note("hidden");
        destroy();
        return;
    }
    if (phase == pb::AnimalPhase::Dying || (phase == pb::AnimalPhase::Hiding && !force)) return;
    // The slide back starts from the current progress_, so an animal only half out returns from
    // there.
    phase = pb::AnimalPhase::Hiding;
}

void TestAnimal::enterFrame(const pb::Frame& frame) {
    if (!shown_ || frame.paused) return;
    time += frame.dt;
    if (phase == pb::AnimalPhase::Showing) {
        // progress_ runs from 0 at the origin to 1 at the target. At speed 2 the slide takes half
        // a second, 30 frames at 60 per second.
        progress_ = std::min(1.0, progress_ + speed_ * frame.dt);
        // The animal can be hit once past 30% of the way out, but on the way back only until it
        // drops below 70%.
        if (progress_ > 0.3 && hp > 0) vulnerable = true;
        if (progress_ >= 1) phase = pb::AnimalPhase::Idle;
    } else if (phase == pb::AnimalPhase::Idle) {
        idleTime_ += frame.dt;
        if (idleTime_ >= maxIdleTime_ && !options_.doNotHide) hide();
    } else if (phase == pb::AnimalPhase::Hiding) {
        progress_ = std::max(0.0, progress_ - speed_ * frame.dt);
        if (progress_ < 0.7) vulnerable = false;
        // Returns at once, since escaped() may have destroyed the animal and there is nothing left
        // to place.
        if (progress_ <= 0) return escaped();
    } else if (phase == pb::AnimalPhase::Dying) {
        bodyTime_ -= frame.dt;
        if (bodyTime_ <= 0) return destroy();
    }
    hitBox.center = from_ + (to_ - from_) * progress_;
    position = hitBox.center;
}

void TestAnimal::escaped() {
    auto point = spawnPoint.lock();
    auto& bus = tessomar::ctx().bus;
    // A boss isn't destroyed: it goes back to Waiting, and whoever hears BossHidden can send it
    // out again.
    if (boss) {
        note("retreated");
        phase = pb::AnimalPhase::Waiting;
        bus.send(pb::BossHidden{self(), point, to_});
        return;
    }
    note("escaped");
    // Set before the event goes out, so a listener that calls hide() on the animal has no effect.
    phase = pb::AnimalPhase::Dying;
    bus.send(pb::AnimalHidden{self(), point, to_, std::nullopt});
    destroy();
}

void TestAnimal::die(const pb::AnimalDieOptions&) {
    note("dead");
    phase = pb::AnimalPhase::Dying;
    vulnerable = false;
    // Sent while the animal still has its spawn point, so listeners can look it up.
    tessomar::ctx().bus.send(pb::AnimalDead{self()});
    // The point is freed only if it still holds this animal; it may have been given to another
    // since.
    if (auto point = spawnPoint.lock(); point && point->animal.get() == this)
        point->free({.dead = true});
    if (shown_ && !flying) {
        // The body lies a moment, driven by the tracker, then goes.
        bodyTime_ = 0.25;
        // Remembered so that onDestroy() withdraws only an animal that was registered.
        rogue_ = true;
        registerAsRogue();
    }
}

void TestAnimal::onDestroy() {
    // Sent for each destroyed animal, whether it died, escaped or was removed, and before its
    // links are cut.
    tessomar::ctx().bus.send(pb::AnimalDestroyed{self()});
    if (auto point = spawnPoint.lock(); point && point->animal.get() == this)
        point->free({.noCooldown = true});
    if (rogue_) withdrawAsRogue();
    subscriptions_.clear();
    AnimalInterface::onDestroy();
}

std::shared_ptr<TestGroundAnimal> TestGroundAnimal::create(const Options& options) {
    // Creation takes two steps because setUp() calls self(), which needs an owning shared_ptr and
    // so can't run in the constructor.
    auto self = make<TestGroundAnimal>();
    self->setUp(options);
    return self;
}

std::shared_ptr<TestFlyer> TestFlyer::create(const FlyerOptions& options) {
    auto self = make<TestFlyer>();
    self->setUpFlyer(options);
    return self;
}

void TestFlyer::setUpFlyer(const FlyerOptions& options) {
    flying = true;
    velocity_ = options.velocity;
    deadBoxDuration_ = options.deadBoxDuration;
    setUp(options.animal);
}

void TestFlyer::enterFrame(const pb::Frame& frame) {
    if (frame.paused || hp <= 0) return;
    // A flyer drifts even before it is shown, so a gesture test can have a moving target without a
    // spawner.
    hitBox.center += velocity_ * frame.dt;
    position = hitBox.center;
    if (!shown_) return;
    time += frame.dt;
    // Time counts from show(), flight included, because a flyer has no separate idle phase.
    if (phase != pb::AnimalPhase::Hiding && time >= maxIdleTime_ && !options_.doNotHide) hide();
    const auto& at = hitBox.center;
    // The limits lie beyond the visible sky. At -60 per second, a flyer at x = 320 needs a little
    // over 6.3 seconds to pass -60.
    if (at.y < -40 || at.x < -60 || at.x > 380) {
        note("escaped");
        tessomar::ctx().bus.send(pb::AnimalHidden{self(), nullptr, {at.x, 26}, 180});
        destroy();
    }
}

void TestFlyer::hide(bool force) {
    if (phase == pb::AnimalPhase::Waiting || !shown_) return TestAnimal::hide(force);
    phase = pb::AnimalPhase::Hiding;
    // Turns the flyer straight up: from y = 80 it passes the upper limit of -40 after about a
    // second, and enterFrame() reports the escape.
    velocity_ = {0, -120};
}

void TestFlyer::die(const pb::AnimalDieOptions& options) {
    TestAnimal::die(options);
    const bool gone = shown_;
    // A dead flyer leaves a tap box of its own size and place for a while, with a priority of its
    // own, so a tap landing just after the kill still meets something.
    pb::TapHitBox::create({.position = hitBox.center,
                           .width = hitBox.getWidth(),
                           .height = hitBox.getHeight(),
                           .rotation = hitBox.rotation,
                           .priority = pb::TapHitBox::kDeadBirdPriority,
                           .duration = deadBoxDuration_});
    if (gone) destroy();  // a flyer's body falls away as debris of its own
}

// --- the kinds --------------------------------------------------------------

pb::AnimalKinds testKinds(Trace* trace) {
    // The kinds keep this pointer and hand it to each animal they make, so the trace must outlive
    // them.
    auto options = [trace](const pb::AnimalOptions& o) {
        TestAnimal::Options a;
        a.name = o.type;
        a.type = o.type;
        // Rounds up, so health 1.2 takes two hits and a small positive value never becomes 0.
        a.health = static_cast<int>(std::ceil(o.health));
        a.vulnerable = false;  // a ground animal opens once it is out
        a.doNotHide = o.doNotHide;
        a.trace = trace;
        if (o.type == "fox") a.tapPriority = claims::kFox;
        if (o.type == "wolf") a.tapPriority = claims::kWolf;
        if (o.type == "rabbit") a.swipePriority = claims::kRabbit;
        if (o.type == "porcupine") {
            a.tapPriority = claims::kPorcupine;
            // The mistakePriority sends any touch of a porcupine down the mistake branch of hit(),
            // so it is never hurt by a tap or swipe.
            a.swipePriority = a.mistakePriority = claims::kPorcupineSwipe;
            a.consequence = Consequence::Mistake;
        }
        return a;
    };
    auto ground = [options](const pb::AnimalOptions& o) -> std::shared_ptr<pb::AnimalInterface> {
        auto a = TestGroundAnimal::create(options(o));
        a->points = o.points.value_or(0);
        a->boss = o.boss;
        a->canEscape = o.type == "porcupine";
        a->canDie = o.get("canDie", false);
        return a;
    };
    auto flyer = [options](const pb::AnimalOptions& o) -> std::shared_ptr<pb::AnimalInterface> {
        auto a = options(o);
        // Undoes the closed start set above, since a flyer has no slide during which it would
        // open.
        a.vulnerable = true;
        if (o.type == "bird") a.tapPriority = claims::kBird;
        if (o.type == "bat") a.swipePriority = claims::kBat;
        auto f = TestFlyer::create({.animal = a, .velocity = {o.get("velocityX", -60.0), 0}});
        f->points = o.points.value_or(0);
        return f;
    };
    pb::AnimalKinds kinds;
    for (const char* kind : {"fox", "wolf", "rabbit", "porcupine"}) kinds.add(kind, ground);
    for (const char* kind : {"bird", "bat"}) kinds.add(kind, flyer);
    return kinds;
}

// --- the stage --------------------------------------------------------------

GestureStage::GestureStage(platform::DeviceProfile device)
    : rt(TestRuntime::Options{.device = std::move(device)}) {
    detector = pb::GestureDetector::create();
    auto& bus = rt.fw().bus;
    subscriptions_.push_back(bus.on<tessomar::EnterFrame>([this](const tessomar::EnterFrame& e) {
        const pb::Frame frame{e.time, e.dt, paused};
        // The detector goes first, so gestures are judged against where the animals stood at the
        // end of the previous frame.
        if (detector->alive()) detector->enterFrame(frame);
        for (auto& a : animals)
            if (a->alive()) a->enterFrame(frame);
    }));
    subscriptions_.push_back(bus.on<pb::GestureStarted>([this](const pb::GestureStarted& e) {
        trace.push_back(fingerOf(*e.gesture) + " started");
    }));
    subscriptions_.push_back(bus.on<pb::TapDetected>([this](const pb::TapDetected& e) {
        trace.push_back(fingerOf(*e.gesture) + " tap f" + std::to_string(e.gesture->frameCount()));
    }));
    subscriptions_.push_back(bus.on<pb::SwipeDetected>([this](const pb::SwipeDetected& e) {
        const auto& g = *e.gesture;
        // A swipe is announced while the finger still moves as well as when it is settled; the
        // trace tells the two apart, as in "t1 swipe partial f4 a45".
        const bool final = g.type() == pb::GestureType::Swipe && g.swipeAnnounced();
        trace.push_back(fingerOf(g) + " swipe " + (final ? "final" : "partial") + " f" +
                        std::to_string(g.frameCount()) + " a" +
                        std::to_string(std::lround(g.angle())));
    }));
    subscriptions_.push_back(bus.on<pb::GestureMissed>([this](const pb::GestureMissed& e) {
        trace.push_back(fingerOf(*e.gesture) + " missed " +
                        std::string(platform::nameOf(e.gesture->type())) +
                        (e.noDamage ? " noDamage" : ""));
    }));
    subscriptions_.push_back(bus.on<pb::Mistake>([this](const pb::Mistake& e) {
        trace.push_back("mistake " + std::string(platform::nameOf(e.type)) +
                        (e.noDamage ? " noDamage" : ""));
    }));
    subscriptions_.push_back(bus.on<pb::UnlockBadge>(
        [this](const pb::UnlockBadge& e) { trace.push_back("badge " + e.id); }));
    rt.frames(1);  // the first frame only starts the clock
    rt.takeLines();
}

std::shared_ptr<TestGroundAnimal> GestureStage::ground(TestAnimal::Options options) {
    // Replaces any trace the caller set, so the stage's animals and its own event lines share one
    // ordered record.
    options.trace = &trace;
    auto a = TestGroundAnimal::create(options);
    animals.push_back(a);
    return a;
}

std::shared_ptr<TestFlyer> GestureStage::flyer(TestFlyer::FlyerOptions options) {
    options.animal.trace = &trace;
    auto a = TestFlyer::create(options);
    animals.push_back(a);
    return a;
}

// The returned id identifies the finger in move(), up() and cancel().
std::uint64_t GestureStage::down(double x, double y) {
    return rt.platform().input().touchBegan({x, y});
}

void GestureStage::move(std::uint64_t finger, double x, double y) {
    rt.platform().input().touchMoved(finger, {x, y});
}

void GestureStage::up(std::uint64_t finger, double x, double y) {
    rt.platform().input().touchEnded(finger, {x, y});
}

void GestureStage::cancel(std::uint64_t finger) {
    rt.platform().input().touchCancelled(finger);
}

void GestureStage::pause(bool status) {
    // The flag reaches the animals through the next frame, the event reaches listeners now;
    // setting the flag first keeps both in agreement.
    paused = status;
    rt.fw().bus.send(pb::GamePause{status});
}

Trace GestureStage::take() {
    auto out = std::move(trace);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly before the next
    // lines are added.
    trace.clear();
    return out;
}

std::vector<std::string> GestureStage::lines(const std::string& tag) {
    return takeTagged(rt, console_, tag);
}

}  // namespace pbtest
