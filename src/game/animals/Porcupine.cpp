/*
 * Runs the animal that punishes whoever hits it, in three forms: the ordinary one laughs and
 * hides, one that can die is killed without a mistake, and a stuffed decoy poses as another kind.
 * `init` settles the form and the costume, and taps and swipes are then claimed through the
 * gesture. A claim that succeeds reaches `hit`, which punishes at once for a winged one and
 * otherwise registers a potential mistake. `mistakeHit` carries out the punishment, while
 * `enterFrame` times the decoy's exit and moves the winged ones. `wingedAlive_` is shared by all
 * porcupines and keeps a second winged hat from being drawn.
 */
#include "game/animals/Porcupine.h"

#include "App.h"
#include "game/GameEvents.h"
#include "game/Gesture.h"
#include "game/animals/AnimalEvents.h"
#include "game/animals/AnimalKinds.h"
#include "sfx/GestureMistake.h"
#include "sfx/HammerHit.h"
#include "sfx/Impact.h"
#include "sfx/Nope.h"
#include "sfx/Slice.h"
#include "sfx/Stroke.h"
#include "tessomar/Context.h"
#include "tessomar/Sound.h"

namespace pb {

namespace {

const tessomar::Range kDecoyPitch{0.7, 0.75};
constexpr double kDecoyBrightness = 0.8;

const std::string& pick(const std::vector<std::string>& list) {
    // The list must not be empty, or the upper bound would be -1; both callers check this first.
    const auto i = tessomar::ctx().platform.randomInt(0, static_cast<long>(list.size()) - 1);
    return list[static_cast<std::size_t>(i)];
}

}  // namespace

std::shared_ptr<Porcupine> Porcupine::create(const AnimalOptions& options) {
    auto self = make<Porcupine>();
    self->type = "porcupine";
    self->init(options);
    return self;
}

void Porcupine::init(const AnimalOptions& options) {
    auto& fw = tessomar::ctx();
    stuffedAnimal = options.get("stuffedAnimal", false);
    // A decoy cannot die, even when the options ask for both.
    canDie = !stuffedAnimal && options.get("canDie", false);
    canEscape = true;
    doNotSendMistake = options.get("doNotSendMistake", false);
    hatProbability = options.get("hatProbability", 1.0);
    // Entries that are not strings are skipped silently, and null counts as an empty list; any
    // other type is reported.
    const auto list = options.get("costumes", nlohmann::json::array());
    if (list.is_array()) {
        for (const auto& c : list)
            if (c.is_string()) costumes.push_back(c.get<std::string>());
    } else if (!list.is_null()) {
        fw.utils.softError("[Porcupine] costumes must be a list of kind names, not " + list.dump());
    }
    if (stuffedAnimal) {
        // Dressed as another kind before the box is made: its set, sounds, box and anchor.
        costume = costumes.empty() ? "fox" : pick(costumes);
        spriteSet = costume;
        soundSet = costume;
        hitBoxName = costume;
        pitch = kDecoyPitch;
        brightness = kDecoyBrightness;
    }
    RectangleAnimal::init(options);
    if (stuffedAnimal) {
        // The decoy's parts are attached to the sprite, so this has to follow the base set-up that
        // makes it.
        dressAsDecoy();
    } else if (!costumes.empty() && fw.platform.random() <= hatProbability) {
        costume = drawHat(costumes);
        if (!costume.empty()) putOnHat(costume);
    }
    if (options.get("flower", false) &&
        fw.platform.random() < app().config.game.porcupine.flowerProbability && animalSprite)
        animalSprite->attach("flower");  // decoration: it never drops
    auto& bus = fw.bus;
    own(bus.on<TapDetected>(callback(&Porcupine::tapDetected)));
    own(bus.on<SwipeDetected>(callback(&Porcupine::swipeDetected)));
}

std::string Porcupine::drawHat(const std::vector<std::string>& list) {
    // One draw among what may be worn, so a list of birds alone cannot loop.
    std::vector<std::string> allowed;
    // With a winged one alive, a list of one winged and one plain kind leaves only the plain one.
    // If nothing is left, the empty result means no hat.
    const auto& kinds = AnimalKinds::game();
    for (const auto& kind : list)
        if (!kinds.traits(kind).hat.wings || wingedAlive_ == 0) allowed.push_back(kind);
    return allowed.empty() ? std::string() : pick(allowed);
}

void Porcupine::dressAsDecoy() {
    if (!animalSprite) return;
    // Stuffed: it never moves a muscle.
    animalSprite->setFrame(1);
    animalSprite->pause();
    animalSprite->attach("fake_eyes");
    const auto& hat = AnimalKinds::game().traits(costume).hat;
    if (hat.arrow) stickArrow();
    if (!hat.decoyExtra.empty()) animalSprite->attach(hat.decoyExtra);
}

void Porcupine::stickArrow() {
    if (auto arrow = animalSprite->attach("arrow"))
        arrow->setRotation(static_cast<double>(tessomar::ctx().platform.randomInt(1, 360)));
}

void Porcupine::putOnHat(const std::string& kind) {
    if (!animalSprite) return;
    animalSprite->attach(kind + "_hat");
    const auto& hat = AnimalKinds::game().traits(kind).hat;
    for (const auto& extra : hat.extras) animalSprite->attach(extra);
    if (hat.arrow) stickArrow();
    if (hat.wings) {
        // `flying` and the count change together, because `onDestroy` relies on `flying` to know
        // whether to take one off again.
        flying = true;
        ++wingedAlive_;
    }
}

// --- coming out ------------------------------------------------------------------

void Porcupine::show(const AnimalShowOptions& options) {
    RectangleAnimal::show(options);
    const auto& tuning = app().config.game.porcupine;
    if (!flying) {
        // One on the ground stays for its own share of the time given: with a ratio of 0.5, 4 s
        // become 2 s.
        maxIdleTime = options.maxIdleTime * tuning.idleTimeRatio;
        return;
    }
    // Straight across to the other side, at a height of its own.
    const auto& start = tuning.startingPosition;
    // One starting left of the screen heads for the right bound, any other for the left one. The
    // height is drawn from the range of the starting heights.
    const double goalX = position.x < 0 ? start.x.high : start.x.low;
    const double goalY =
        start.y.low + (start.y.high - start.y.low) * tessomar::ctx().platform.random();
    tessomar::vec2 way = tessomar::vec2{goalX, goalY} - position;
    const double length = way.length();
    // Reduced to length 1 so that only the speeds set the pace: (300, 400) becomes (0.6, 0.8). A
    // zero way is left alone, as it cannot be divided by its length.
    if (length > 0) way = way / length;
    velocity = way * (speed * tuning.speed);
    rotation = velocity.x >= 0 ? tuning.maxFlyingRotation : -tuning.maxFlyingRotation;
    // The group and the box still have the rotation from before the flight was set.
    updateGroup();
    updateHitBox();
}

// --- claims ------------------------------------------------------------------------

void Porcupine::tapDetected(const TapDetected& event) {
    auto& gesture = *event.gesture;
    // The winged one claims with a priority of its own, as it flies in front of the others.
    if (hp > 0 && vulnerable && collide(gesture.firstPoint()))
        gesture.registerTap(sharedSelf<Porcupine>(), flying ? kFlyingTapPriority : kTapPriority);
}

void Porcupine::swipeDetected(const SwipeDetected& event) {
    auto& gesture = *event.gesture;
    if (hp <= 0 || !vulnerable) return;
    // Only the straight line between the first and the last point is tested, not the path the
    // finger took between them.
    const auto collision = hitBox.collideLine(gesture.firstPoint(), gesture.lastPoint());
    if (collision.collides)
        gesture.registerSwipe(sharedSelf<Porcupine>(), kSwipePriority, collision);
}

void Porcupine::hit(Gesture& gesture) {
    // A winged one is in front of everything: nothing else can take the gesture.
    if (flying && !gesture.hasHitsForType(HitType::Big))
        mistakeHit(gesture);
    else
        gesture.registerPotentialMistake(sharedSelf<Porcupine>(), kSwipePriority);
}

// --- the punishment ------------------------------------------------------------------

void Porcupine::mistakeHit(Gesture& gesture) {
    const auto keep = sharedSelf<Porcupine>();
    auto& fw = tessomar::ctx();
    fw.utils.print("[Mistake] Porcupine #" + std::to_string(id()) + " hit");
    if (hp <= 0) return;
    // Spent at once, even for one that does not die: the claims above need health, so each
    // porcupine is punished at most once.
    hp = 0;
    const GestureType kind = gesture.type();
    // Counted as its own kind of hit, so the gesture is no miss.
    gesture.addHit(kind == GestureType::Swipe  ? HitType::Swipe
                   : kind == GestureType::Push ? HitType::Push
                                               : HitType::Tap);
    bool punish = true;
    if (stuffedAnimal) {
        // The decoy stays where it is until `enterFrame` has counted this down, and then hides.
        nopeTimer = app().config.game.porcupine.nopeTimer;
        Nope::create({.position = getPosition(), .rotation = rotation});
    } else if (canDie) {
        HammerHit::create({.position = getPosition(), .dead = true});
        // A kill like any other: the spawner, the scorer and the gesture's badges count it.
        gesture.addKill();
        die();
        punish = false;
    } else {
        if (animalSprite) animalSprite->play("hit");
        // `beingHit` marks the laugh as running; its end in `tessomarSprite` starts the hiding.
        beingHit = true;
        phase = AnimalPhase::Hiding;
        tessomar::Sound::create("porcupine_laugh",
                                {.pan = app().gameUtils.computePan(getPosition())});
    }
    // The gesture's own effect follows in all three forms, even after a kill; `keep` holds the
    // object for it.
    if (kind == GestureType::Swipe) {
        Slice::create({.gesture = Stroke::of(gesture)});
    } else if (kind == GestureType::Push) {
        tessomar::Sound::create("chainsaw_miss",
                                {.pan = app().gameUtils.computePan(getPosition())});
    } else {
        Impact::create({.position = gesture.firstPoint()});
    }
    // Checked again, because the effects and the announcements before may have ended it.
    if (punish && alive()) punished();
}

void Porcupine::punished() {
    GestureMistake::create({.position = getPosition(), .lcdHandheld = lcdHandheld});
    // The option silences only the event; the visible mark of the mistake appears all the same.
    if (!doNotSendMistake) tessomar::ctx().bus.send(Mistake{.type = MistakeType::Porcupine});
}

void Porcupine::tessomarSprite(const tessomar::DisplayEvent& event) {
    if (event.spritePhase == platform::SpritePhase::Ended && beingHit) {
        // Cleared before `hide`, so the end of a later animation is not taken for the end of the
        // laugh.
        beingHit = false;
        // The laugh is over: back from where it stands (a winged one flies on).
        hide(true);
        if (!alive()) return;
    }
    RectangleAnimal::tessomarSprite(event);
}

// --- the frame -------------------------------------------------------------------------

bool Porcupine::flewAway() const {
    const auto& x = app().config.game.porcupine.startingPosition.x;
    // Strictly outside: one that starts exactly on a bound has not left. The far goal lies on the
    // other bound, and since the speed does not change there, it flies past it and is caught.
    return position.x < x.low || position.x > x.high;
}

void Porcupine::enterFrame(const Frame& frame) {
    if (frame.paused || !alive()) return;
    const auto keep = sharedSelf<Porcupine>();
    if (nopeTimer > 0) {
        nopeTimer -= frame.dt;
        if (nopeTimer <= 0) {
            // Back to zero before hiding, so the countdown ends only once.
            nopeTimer = 0;
            hide();
            if (!alive()) return;
        }
    }
    // The flight goes on during the laugh and after the hit, since it does not depend on health.
    if (flying) {
        position += velocity * frame.dt;
        updateGroup();
        updateHitBox();
        // A dead one drifts on while it fades; the others leave by the far side.
        if ((hp > 0 || !canDie) && flewAway()) {
            // An escape is announced like that of the other flyers, but without a marker rotation.
            // The return keeps the base's frame from running on a destroyed object.
            phase = AnimalPhase::Dying;
            tessomar::ctx().bus.send(AnimalHidden{keep, nullptr, position, std::nullopt});
            if (alive()) destroy();
            return;
        }
    }
    RectangleAnimal::enterFrame(frame);
}

void Porcupine::onDestroy() {
    // Balances the count from `putOnHat` however the winged one ended, so that a later porcupine
    // may wear wings again.
    if (flying) --wingedAlive_;
    RectangleAnimal::onDestroy();
}

}  // namespace pb
