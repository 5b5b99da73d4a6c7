#include "game/animals/ArmadilloOverheatVersion.h"

#include <algorithm>

#include "App.h"
#include "ShellEvents.h"
#include "hud/Thermometer.h"
#include "sfx/ArmadilloOverheat.h"
#include "sfx/EffectUtils.h"
#include "tessomar/Chunk.h"
#include "tessomar/Context.h"
#include "tessomar/Sound.h"
#include "utils/GameUtils.h"

namespace pb {

namespace {

constexpr double kLaughDuration = 1;
constexpr int kHeadFrame = 7;
const tessomar::vec2 kHeadOffset{-11, -4.5};
constexpr double kHeadTilt = -30;
const tessomar::vec2 kHeadVelocity{-50, -150};
const tessomar::vec2 kHeadAcceleration{0, 150};
constexpr double kHeadSpin = -360;
const tessomar::vec2 kGeyserOffset{1.5, 7.5};

const ArmadilloHeatTuning& tuning() {
    return app().config.game.armadillo_heat;
}

}  // namespace

std::shared_ptr<ArmadilloOverheatVersion> ArmadilloOverheatVersion::create(
    const AnimalOptions& options) {
    auto self = make<ArmadilloOverheatVersion>();
    self->type = "armadillo";
    self->spriteSet = "armadillo_heat";
    self->init(options);
    return self;
}

void ArmadilloOverheatVersion::init(const AnimalOptions& options) {
    Tortoise::init(options);
    own(tessomar::ctx().bus.on<GamePause>(callback<ArmadilloOverheatVersion>(
        [](ArmadilloOverheatVersion& a, const GamePause&) { a.stopLaugh(); })));
    thermometer = own(Thermometer::create({.size = ThermometerSize::Big}));
}

// --- the hold ----------------------------------------------------------------------

void ArmadilloOverheatVersion::startHit() {
    if (beingHit || !vulnerable) return;
    saveHp = hp;
    if (thermometer) thermometer->show();
    Tortoise::startHit();
}

void ArmadilloOverheatVersion::takeDamage(double seconds) {
    if (!vulnerable) return;
    hp -= seconds;
    runFx(seconds);
    hitTime += seconds;
    overheat(seconds);
    if (overheatCounter + 1e-9 < tuning().overheat) return;
    phase = AnimalPhase::Laughing;
    ArmadilloOverheat::create({.position = getPosition()});
    laughSound = tessomar::Sound::create("armadillo_laugh",
                                         {.pan = app().gameUtils.computePan(getPosition())});
    vulnerable = false;
    hp = saveHp;
    laughTimer = kLaughDuration;
    stopHit();
    if (animalSprite) animalSprite->play("laugh");
}

void ArmadilloOverheatVersion::overheat(double seconds) {
    const double most = tuning().overheat;
    overheatCounter = std::clamp(overheatCounter + seconds, 0.0, most);
    const double share = most > 0 ? overheatCounter / most : 1;
    if (share + 1e-9 >= tuning().steamThreshold && animalSprite) {
        animalSprite->attach("steam");
        animalSprite->attach("sweat");
    }
    if (thermometer) thermometer->overheat(share);
}

void ArmadilloOverheatVersion::stopHit() {
    if (!beingHit) return;
    const auto keep = sharedSelf<ArmadilloOverheatVersion>();
    idleAnimation = "injured";
    Tortoise::stopHit();
    overheatCounter = 0;
    if (animalSprite) {
        animalSprite->detach("steam");
        animalSprite->detach("sweat");
    }
    if (thermometer) thermometer->hide();
    if (phase == AnimalPhase::Laughing || phase == AnimalPhase::Dying) return;
    if (hp <= 0) {
        if (!killable) {
            vulnerable = false;
            speed = std::min(speed, tuning().maxHurtHidingSpeed);
            hide();
            if (animalSprite) animalSprite->play("hide");
        } else {
            soundSet = "tortoise";
            die();
        }
    } else if (hitTime + 1e-9 >= tuning().minHitsToHide) {
        startLaughing();
    }
}

void ArmadilloOverheatVersion::startLaughing() {
    phase = AnimalPhase::Laughing;
    if (animalSprite) animalSprite->play("laugh");
    vulnerable = false;
    laughTimer = kLaughDuration;
}

void ArmadilloOverheatVersion::gestureEnded(Gesture& gesture) {
    if (phase == AnimalPhase::Laughing)
        stopHit();
    else
        Tortoise::gestureEnded(gesture);
}

// --- the frame, showing and hiding --------------------------------------------------

void ArmadilloOverheatVersion::enterFrame(const Frame& frame) {
    const auto keep = sharedSelf<ArmadilloOverheatVersion>();
    if (!frame.paused && phase == AnimalPhase::Laughing && laughTimer > 0) {
        laughTimer -= frame.dt;
        if (laughTimer <= 0) {
            laughTimer = 0;
            speed = std::min(speed, tuning().maxHurtHidingSpeed);
            hide();
        }
    }
    if (alive()) Tortoise::enterFrame(frame);
}

void ArmadilloOverheatVersion::show(const AnimalShowOptions& options) {
    if (animalSprite) animalSprite->detach("sweat");
    hitTime = 0;
    if (animalSprite) animalSprite->play(idleAnimation);
    Tortoise::show(options);
}

void ArmadilloOverheatVersion::hide(bool force) {
    if (animalSprite) animalSprite->attach("sweat");
    Tortoise::hide(force);
}

void ArmadilloOverheatVersion::stopLaugh() {
    if (laughSound && laughSound->alive()) laughSound->stop();
    laughSound.reset();
}

// --- death ----------------------------------------------------------------------------

void ArmadilloOverheatVersion::tessomarSprite(const tessomar::DisplayEvent& event) {
    if (phase == AnimalPhase::Dying && event.spritePhase == platform::SpritePhase::Next &&
        event.frame == kHeadFrame) {
        auto& layers = app().groups;
        auto head = tessomar::Sprite::create(
            {.spriteSet = "armadillo_heat",
             .animation = "head",
             .display = {.group = &layers[Layer::DeadAnimals],
                         .position = position + kHeadOffset.rotate(rotation),
                         .rotation = rotation + kHeadTilt}});
        tessomar::Chunk::create({.target = std::static_pointer_cast<platform::DisplayObject>(
                                     head->getDisplayObject().shared_from_this()),
                                 .associatedObject = head,
                                 .startVelocity = kHeadVelocity.rotate(rotation),
                                 .acceleration = kHeadAcceleration.rotate(rotation),
                                 .rotation = kHeadSpin});
        effects::burst({.name = "armadilloExplosion",
                        .position = position,
                        .particles = {{"blood", {.rate = 200, .duration = 0.1}},
                                      {"organs", {.rate = 40, .duration = 0.1}}}});
        effects::burst({.name = "armadilloBloodGeyser",
                        .position = position + kGeyserOffset.rotate(rotation),
                        .rotation = rotation,
                        .particles = {{"armadilloBloodGeyser", {.rate = 150, .duration = 1}}}});
    }
    Tortoise::tessomarSprite(event);
}

void ArmadilloOverheatVersion::onDestroy() {
    stopLaugh();
    Tortoise::onDestroy();
}

}  // namespace pb
