/*
 * Lets a held finger or an automatic hit wear the animal down through one path: holdAt() checks
 * the place, takeDamage() counts the time, and runFx() starts the chainsaw after the warm-up. A
 * new finger enters through the gesture event and is then followed as a listener. `fxStarted`
 * decides what a release means: before the chainsaw the touch is handed back to the gesture, and
 * after it the touch is spent.
 */
#include "game/animals/Tortoise.h"

#include "App.h"
#include "game/GameEvents.h"
#include "game/Gesture.h"
#include "sfx/ChainsawHit.h"
#include "sfx/TortoiseExplode.h"
#include "tessomar/Context.h"

namespace pb {

namespace {

// Frame times summed up fall a hair short of the round figure they make.
constexpr double kTimeSlack = 1e-9;

}  // namespace

std::shared_ptr<Tortoise> Tortoise::create(const AnimalOptions& options) {
    auto self = make<Tortoise>();
    self->type = "tortoise";
    self->init(options);
    return self;
}

void Tortoise::init(const AnimalOptions& options) {
    RectangleAnimal::init(options);
    auto& bus = tessomar::ctx().bus;
    own(bus.on<GestureStarted>(callback(&Tortoise::gestureStarted)));
    own(bus.on<TapDetected>(callback(&Tortoise::tapDetected)));
    // Ends the hold without release(), so the game's end hands nothing back to the gesture.
    own(bus.on<GameOver>(callback<Tortoise>([](Tortoise& t, const GameOver&) { t.stopHit(); })));
}

// --- the hold ----------------------------------------------------------------------

void Tortoise::gestureStarted(const GestureStarted& event) {
    auto& g = *event.gesture;
    // While one hold runs, `beingHit` turns away further fingers, so `gesture` names a single
    // holder.
    if (hp <= 0 || beingHit || !vulnerable || !collide(g.firstPoint())) return;
    gesture = event.gesture;
    g.addHit(HitType::Push);
    g.addListener(sharedSelf<Tortoise>());
    startHit();
    takeDamage(g.deltaDuration());
}

void Tortoise::startHit() {
    // holdAt() calls this every frame of a hold. Without this return the warm-up would be set back
    // to 0 each time and the chainsaw would never start.
    if (beingHit || !vulnerable) return;
    beingHit = true;
    fxStarted = false;
    fxTime = 0;
}

void Tortoise::gestureContinued(Gesture& g) {
    holdAt(g.lastPoint(), g.deltaDuration(), &g);
}

void Tortoise::holdAt(const tessomar::vec2& point, double dt, Gesture* g) {
    if (hp <= 0 && !boss) return;
    const auto keep = sharedSelf<Tortoise>();
    if (collide(point) && vulnerable) {
        startHit();
        takeDamage(dt);
        // The damage may just have killed it, so both the animal and its chainsaw are checked
        // again.
        if (alive() && fxStarted && chainsaw && chainsaw->alive())
            chainsaw->updatePosition(point, *this);
    } else if (beingHit) {
        // Slid off: this finger is done with it, even if it comes back.
        if (g) g->removeListener(*this);
        stopHit();
    }
}

void Tortoise::runFx(double seconds) {
    fxTime += seconds;
    // The warm-up is dropped when the health is already used up.
    if ((fxTime + kTimeSlack < kWarmUp && hp > 0) || fxStarted) return;
    fxStarted = true;
    if (animalSprite) animalSprite->play(hitAnimation);
    own(chainsaw, ChainsawHit::create({.animalType = type, .lcdHandheld = lcdHandheld}));
    chainsaw->start({.position = getPosition(), .rotation = group->rotation});
}

void Tortoise::takeDamage(double seconds) {
    const bool wasOff = !fxStarted;
    runFx(seconds);
    // Warm-up frames cost nothing, but the frame that completes it counts in full: with frames of
    // 0.05 seconds, the second reaches 0.1 and takes 0.05 health.
    if (!fxStarted) return;
    hp -= seconds;
    if (hp > 0) return;
    // Never in the frame its chainsaw starts: the warm-up is part of every kill.
    if (wasOff) {
        // A sliver is left for the next frame to take: a health of 0.03 hit by a starting frame of
        // 0.05 becomes 0.01 instead of a kill.
        hp = 0.01;
        return;
    }
    // Must precede die(), whose stopHit() clears `autoChainsaw`. An automatic kill is not credited
    // to a finger.
    if (auto g = gesture.lock(); g && !autoChainsaw) g->addKill();
    if (!lcdHandheld) soundSet = "tortoise";
    die();
}

void Tortoise::stopHit() {
    if (!beingHit) return;
    beingHit = false;
    autoChainsaw = false;
    // The hit animation and the chainsaw start together in runFx(), so without a chainsaw there is
    // no animation to undo. `fxStarted` stays as it is until the next startHit().
    if (chainsaw) {
        chainsaw.clear();
        if (phase != AnimalPhase::Dying && animalSprite) animalSprite->play(idleAnimation);
    }
}

// --- taps and the release ------------------------------------------------------------

void Tortoise::tapDetected(const TapDetected& event) {
    auto& g = *event.gesture;
    // A touch that release() gave back must not be claimed again when its tap is judged anew.
    if (hp > 0 && g.id() != ignoredGestureId && collide(g.firstPoint()))
        g.registerTap(sharedSelf<Tortoise>(), kTapPriority);
}

void Tortoise::hit(Gesture& g) {
    // Swallowed for now: the release gives it back unless the chainsaw ran.
    // Only the finger it follows has a release here; of any other nothing is kept.
    g.addHit(HitType::Tap);
    if (auto followed = gesture.lock(); followed && followed.get() == &g) tapCaught = g.id();
}

void Tortoise::gestureEnded(Gesture& g) {
    release(g);
}

void Tortoise::release(Gesture& g) {
    const auto keep = sharedSelf<Tortoise>();
    // A live animal and no chainsaw means the hold came to nothing, so each claim made on the
    // gesture is taken back.
    if (hp > 0 && !fxStarted) {
        // Set before the resets below, so the tap is already refused when the gesture judges
        // itself again.
        ignoredGestureId = g.id();
        if (tapCaught == g.id()) {
            g.removeHit(HitType::Tap);
            g.resetTap();
        }
        g.removeHit(HitType::Push);
        g.resetType();
    }
    if (!alive()) return;
    stopHit();
    tapCaught = 0;
}

// --- death and the rest ----------------------------------------------------------------

void Tortoise::die(const AnimalDieOptions& options) {
    if (!lcdHandheld) TortoiseExplode::create({.position = position});
    // Stops the chainsaw and clears the hold before the base begins the death.
    stopHit();
    detach();
    if (spriteSet == "rabbit") soundSet = "rabbit_push";
    RectangleAnimal::die(options);
}

void Tortoise::autoHit() {
    if (autoChainsaw) return;
    // The flag outlasts a refused startHit(): while the animal cannot be hurt, enterFrame() keeps
    // trying, and the hold begins once it can.
    autoChainsaw = true;
    startHit();
}

void Tortoise::enterFrame(const Frame& frame) {
    const auto keep = sharedSelf<Tortoise>();
    RectangleAnimal::enterFrame(frame);
    if (!alive() || frame.paused || !autoChainsaw) return;
    // Stands in for a finger resting on the animal's own position, with no gesture to leave or to
    // credit.
    holdAt(position, frame.dt, nullptr);
}

}  // namespace pb
