/*
 * Counts taps as single points of health and picks what follows the last one from `boss`,
 * `killable`, `noFinish` and the phase. A tap is claimed in tapDetected() and comes back through
 * hit() to strike(), which calls beaten() at zero health. From there it dies, grows angry and
 * retreats on a timer in enterFrame(), or flies until land() opens the final round. The hit sound
 * belongs to no single animal, so stopping it for one stops it for all.
 */
#include "game/animals/Wildboar.h"

#include <algorithm>
#include <cmath>

#include "App.h"
#include "ShellEvents.h"
#include "config/Game.h"
#include "game/GameEvents.h"
#include "game/Gesture.h"
#include "game/animals/AnimalEvents.h"
#include "sfx/EffectUtils.h"
#include "sfx/HammerHit.h"
#include "tessomar/Context.h"
#include "tessomar/Sound.h"
#include "tnt/Tnt.h"
#include "utils/GameUtils.h"

namespace pb {

namespace {

constexpr BossFlight::Path kPath{
    .x = 175, .landingY = 151, .fallSpin = 280, .shadowPosition = {175, 164}};
constexpr double kShadowFadeDelay = 500, kShadowFade = 200;  // ms

// One drill sound for every wildboar being hit.
std::weak_ptr<tessomar::Sound>& sharedHitSound() {
    // Held weakly: the pointer expires with the sound, and that alone tells strike() to create a
    // new one.
    static std::weak_ptr<tessomar::Sound> sound;
    return sound;
}

}  // namespace

Wildboar::Wildboar() : flight(kPath) {}

std::shared_ptr<Wildboar> Wildboar::create(const AnimalOptions& options) {
    auto self = make<Wildboar>();
    self->type = "wildboar";
    self->init(options);
    return self;
}

void Wildboar::init(const AnimalOptions& options) {
    RectangleAnimal::init(options);
    noFinish = options.get("noFinish", false);
    flight.makeShadow(*this, deadBossGroup);
    auto& bus = tessomar::ctx().bus;
    own(bus.on<TapDetected>(callback(&Wildboar::tapDetected)));
    own(bus.on<GamePause>(callback(&Wildboar::gamePause)));
}

int Wildboar::hitStage(double hp, double maxHp) {
    // Written as a negation so that a maximum that is not a number is caught along with zero and
    // below.
    if (!(maxHp > 0)) return kHitStages;
    // Over the health lost, with a margin: 20 of 30 left is exactly stage 2.
    const double lost = std::max(0.0, maxHp - hp) * kHitStages / maxHp;
    // With 21 of 30 left, 0.9 is lost, which gives stage 1. With none left, 3 + 1 is clamped to 3.
    // The margin lifts a quotient that rounding left just under a whole number.
    return std::clamp(static_cast<int>(std::floor(lost + 1e-9)) + 1, 1, kHitStages);
}

void Wildboar::stopHitSound() {
    if (auto sound = sharedHitSound().lock(); sound && sound->alive()) sound->stop();
    // Forgotten at once, so the next strike starts a new sound even if the stopped one still
    // exists for a while.
    sharedHitSound().reset();
}

bool Wildboar::hitSoundPlaying() {
    return !sharedHitSound().expired();
}

void Wildboar::show(const AnimalShowOptions& options) {
    // Undoes what an angry retreat left behind, as the same animal can be shown again.
    if (animalSprite) animalSprite->detach("sweat");
    doNotUpdateHitBox = false;
    RectangleAnimal::show(options);
}

// Every tap on it is its own, hurt or not: never a miss.
void Wildboar::tapDetected(const TapDetected& event) {
    auto& gesture = *event.gesture;
    // Waiting off stage, it leaves taps on its place to others.
    if (phase == AnimalPhase::Waiting || !collide(gesture.firstPoint())) return;
    gesture.addHit(HitType::Tap);
    gesture.registerTap(sharedSelf<Wildboar>(), kTapPriority);
}

void Wildboar::strike(Gesture* gesture) {
    // The tap was credited before this point, so one that cannot hurt simply ends here.
    if (!alive() || !vulnerable || hp <= 0) return;
    const auto keep = sharedSelf<Wildboar>();
    hp -= 1;
    beingHit = true;
    // The health is lowered first, so the stage shows the damage with this tap included.
    hitAnimation = "hit" + std::to_string(hitStage(hp, maxHp));
    idleAnimation = "injured";
    if (animalSprite) animalSprite->play(hitAnimation);
    // A running sound is left alone, so it keeps the pan of the strike that began it.
    if (sharedHitSound().expired())
        sharedHitSound() = tessomar::Sound::create(
            "wildboar_hit", {.pan = app().gameUtils.computePan(getPosition())});
    const tessomar::vec2 at = gesture ? gesture->firstPoint() : getPosition();
    // Remembered before beaten(), so the effect below reports this strike whatever the outcome
    // does to the animal.
    const bool dead = hp <= 0;
    if (dead) beaten();
    HammerHit::create({.position = at, .dead = dead, .particleQuantity = kHammerQuantity});
}

void Wildboar::beaten() {
    tessomar::ctx().utils.print("[Boss] Boss hit enough");
    // Refuses further strikes at once, so the outcome below cannot be started twice by rapid taps.
    vulnerable = false;
    doNotUpdateHitBox = true;
    stopHitSound();
    auto& bus = tessomar::ctx().bus;
    const double pan = app().gameUtils.computePan(getPosition());
    if (!boss) {
        die();
    } else if (!killable) {
        phase = AnimalPhase::Angry;
        // `beingHit` is cleared where the animal lives on. The branches that die leave it set, and
        // tessomarSprite() relies on `vulnerable` not to return those to idle.
        beingHit = false;
        delay = 0;
        if (animalSprite) {
            animalSprite->play("angry");
            animalSprite->attach("sweat");
        }
        tessomar::Sound::create("wildboar_angry", {.pan = pan});
    } else if (noFinish) {
        die();
    } else if (phase != AnimalPhase::Finish) {
        beingHit = false;
        flight.start(*this);
        if (animalSprite) animalSprite->play("flying");
        tessomar::Sound::create("wildboar_angry", {.pan = pan});
        bus.send(BossFinishing{sharedSelf<Wildboar>()});
    } else {
        if (flight.shadow)
            own(tnt::newTransition(
                flight.shadow->getDisplayGroup(),
                {.time = kShadowFade, .properties = {{"alpha", 0}}, .delay = kShadowFadeDelay}));
        effects::bossSplatters(position);
        die();
    }
}

void Wildboar::land() {
    // This phase sends the next beating to the last branch of beaten(), so the flight happens once
    // and then it dies.
    phase = AnimalPhase::Finish;
    if (animalSprite) animalSprite->play("injured");
    updateGroup();
    updateHitBox();
    vulnerable = true;
    // Fills up the health that the first beating used up; without it strike() would refuse the
    // final taps.
    setHealth(kFinishHealth);
    tessomar::Sound::create("wildboar_stomp", {.pan = app().gameUtils.computePan(getPosition())});
    tessomar::ctx().bus.send(SetGestureMistakesEnabled{.status = false});
}

void Wildboar::enterFrame(const Frame& frame) {
    if (!alive()) return;
    const auto keep = sharedSelf<Wildboar>();
    if (!frame.paused) {
        if (phase == AnimalPhase::Angry) {
            delay += frame.dt;
            if (delay >= kAngryTime) {
                // A limit, not a fixed speed: a boar that is already slower stays so.
                speed = std::min(speed, app().config.game.wildboar.maxHurtHidingSpeed);
                hide();
                if (!alive()) return;
            }
        } else if (phase == AnimalPhase::Flying || phase == AnimalPhase::Falling) {
            // step() moves the animal and returns true when it has come down, which is the moment
            // to open the final round.
            if (flight.step(*this, frame.dt)) land();
        }
    }
    RectangleAnimal::enterFrame(frame);
}

void Wildboar::tessomarSprite(const tessomar::DisplayEvent& event) {
    // The sound lasts until a hit animation ends. The test on `vulnerable` keeps the end of an
    // angry, flying or dying animation from bringing back the idle one.
    if (event.spritePhase == platform::SpritePhase::Ended && beingHit && vulnerable) {
        beingHit = false;
        if (animalSprite) animalSprite->play(idleAnimation);
        stopHitSound();
    }
    RectangleAnimal::tessomarSprite(event);
}

void Wildboar::gamePause(const GamePause&) {
    // Unlike an animation's end, a pause silences it in the middle of a hit; the next strike
    // starts it again.
    stopHitSound();
}

void Wildboar::onDestroy() {
    stopHitSound();
    RectangleAnimal::onDestroy();
}

}  // namespace pb
