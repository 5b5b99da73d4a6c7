#include "game/animals/Bear.h"

#include <array>

#include "App.h"
#include "config/Game.h"
#include "game/animals/AnimalEvents.h"
#include "sfx/Bees.h"
#include "sfx/EffectUtils.h"
#include "sfx/HammerHit.h"
#include "tessomar/Chunk.h"
#include "tessomar/Context.h"
#include "tessomar/ParticleEmitter.h"
#include "tessomar/Sound.h"
#include "utils/GameUtils.h"

namespace pb {

namespace {

using tessomar::vec2;

constexpr BossFlight::Path kPath{
    .x = 160, .landingY = 115, .fallSpin = 320, .shadowPosition = {159, 125}};

// The broken helmet's throw: turned by the bear's rotation, spun toward its lean.
const vec2 kHelmetVelocity{0, -75};
const vec2 kHelmetFall{0, 200};
constexpr double kHelmetSpin = 180;

const vec2 kBeatenBees{0, -25};
const vec2 kDeadBees{0, -15};
const vec2 kHead{0, 12};
const vec2 kSplattersAt{160, 150};

struct BloodSpot {
    vec2 offset;
    double direction;
};
const std::array<BloodSpot, 3> kBloodSpots = {BloodSpot{{2.5, -10}, 0}, BloodSpot{{14.5, 11}, 120},
                                              BloodSpot{{-15.5, 9.75}, -110}};

std::shared_ptr<const tessomar::Timeline> deathTimeline() {
    static const auto timeline = tessomar::makeTimeline({
        {.action = "hideBees", .at = 0},
        {.action = "hideShadow", .from = 0, .to = 0.5},
        {.action = "startBleeding", .at = 0.5},
        {.action = "stopBleeding", .at = 2},
        {.action = "startBleeding", .at = 2.75},
        {.action = "stopBleeding", .at = 3.5},
        {.action = "startBleeding", .at = 4},
        {.action = "stopBleeding", .at = 4.4},
        {.action = "earlyFade", .at = 5},
        {.action = "fade", .at = 10},
    });
    return timeline;
}

}  // namespace

Bear::Bear() : flight(kPath) {}

std::shared_ptr<Bear> Bear::create(const AnimalOptions& options) {
    auto self = make<Bear>();
    self->type = "bear";
    self->init(options);
    return self;
}

void Bear::init(const AnimalOptions& options) {
    RectangleAnimal::init(options);
    noFinish = options.get("noFinish", false);
    // The bear badge makes the box taller.
    hitBoxOffset.height *= options.get("hitBoxSize", 1.0);
    hitBox = tessomar::obb(position, hitBoxOffset.width, hitBoxOffset.height);
    updateHitBox();
    flight.makeShadow(*this, deadBossGroup);
    // A bear made with its helmet (the speedrun's shogun); levels set theirs per wave.
    if (const auto helmet = options.get<std::string>("helmet", ""); !helmet.empty())
        setHelmet(helmet);
}

const tessomar::ActionTable& Bear::actions() const {
    static const tessomar::ActionTable table({
        {"hideBees", &Bear::hideBees},
        {"hideShadow", &Bear::hideShadow},
        {"startBleeding", &Bear::startBleeding},
        {"stopBleeding", &Bear::stopBleeding},
        {"earlyFade", &Bear::earlyFade},
        {"fade", &Bear::fade},
    });
    return table;
}

void Bear::setHelmet(const std::string& name) {
    if (!animalSprite) return;
    if (!helmetName.empty()) animalSprite->detach(helmetName);
    helmetName = "helmet_" + name;
    helmetAttachment = animalSprite->attach(helmetName);
    if (helmetAttachment) helmetAttachment->play("complete");
}

void Bear::setBees(vec2 offset) {
    own(bees, [&] { return Bees::create({.group = group.get(), .offset = offset}); });
}

void Bear::dropBees() {
    bees.clear();
}

void Bear::show(const AnimalShowOptions& options) {
    if (animalSprite) animalSprite->detach("sweat");
    dropBees();
    RectangleAnimal::show(options);
}

void Bear::onBossHidden() {
    dropBees();
}

void Bear::hide(bool force) {
    if (hp > 0) {
        if (animalSprite) animalSprite->play("laugh");
        tessomar::Sound::create("bear_laugh", {.pan = app().gameUtils.computePan(getPosition())});
    } else {
        tessomar::Sound::create("bear_hide", {.pan = app().gameUtils.computePan(getPosition())});
    }
    speed = app().config.game.bear.hidingSpeed;
    RectangleAnimal::hide(force);
}

void Bear::hit() {
    if (!alive() || hp <= 0) return;
    if (phase == AnimalPhase::Dying || phase == AnimalPhase::Exploding ||
        phase == AnimalPhase::Fading)
        return;
    const auto keep = sharedSelf<Bear>();
    HammerHit::create({.position = getPosition(), .dead = false});
    tessomar::Sound::create("bear_hit", {.pan = app().gameUtils.computePan(getPosition())});
    hp -= 1;
    // On its feet at the centre it plays no hit: nothing would end one.
    if (phase == AnimalPhase::Stomping) {
        if (hp <= 0) die();
        return;
    }
    beingHit = hp > 0;
    if (animalSprite) animalSprite->play("hit");
    if (hp > 0) {
        if (helmetAttachment) helmetAttachment->play("damaged");
        return;
    }
    beaten();
}

void Bear::throwHelmet() {
    if (helmetName.empty() || !animalSprite) return;
    const vec2 at = helmetAttachment ? helmetAttachment->getWorldCoordinates() : getPosition();
    auto helmet = tessomar::Sprite::create(
        {.spriteSet = helmetName,
         .animation = "destroyed",
         .display = {
             .group = &app().groups[Layer::Attachments], .position = at, .rotation = rotation}});
    tessomar::Chunk::create({.target = std::static_pointer_cast<platform::DisplayObject>(
                                 helmet->getDisplayGroup().shared_from_this()),
                             .associatedObject = helmet,
                             .startVelocity = kHelmetVelocity.rotate(rotation),
                             .acceleration = kHelmetFall,
                             .rotation = rotation < 0 ? -kHelmetSpin : kHelmetSpin});
    animalSprite->detach(helmetName);
    helmetAttachment.reset();
    helmetName.clear();
}

void Bear::beaten() {
    tessomar::ctx().utils.print("[Boss] Boss hit enough");
    throwHelmet();
    if (!killable) {
        vulnerable = false;
        beingHit = false;
        if (animalSprite) {
            animalSprite->play("hide");
            animalSprite->attach("sweat");
        }
        hide(true);
        if (alive()) setBees(kBeatenBees);
    } else if (noFinish || !boss) {
        die();
    } else {
        beingHit = false;
        flight.start(*this);
        if (animalSprite) animalSprite->play("fly");
        tessomar::ctx().bus.send(BossFinishing{sharedSelf<Bear>()});
    }
}

void Bear::land() {
    if (animalSprite) animalSprite->play("stomp");
    phase = AnimalPhase::Stomping;
    updateGroup();
    updateHitBox();
    tessomar::Sound::create("bear_stomp");
    tessomar::ctx().bus.send(BossStomp{});
}

void Bear::die(const AnimalDieOptions& options) {
    const auto keep = sharedSelf<Bear>();
    setBees(kDeadBees);
    RectangleAnimal::die(options);
}

void Bear::enterFrame(const Frame& frame) {
    if (!alive()) return;
    const auto keep = sharedSelf<Bear>();
    if (explosionTimeline && !frame.paused) explosionTimeline->enterFrame(frame.dt);
    if (!alive()) return;
    if (bees) {
        bees->enterFrame(frame);
        if (color != kUntinted) bees->setColor(color);
    }
    if (!frame.paused && (phase == AnimalPhase::Flying || phase == AnimalPhase::Falling) &&
        flight.step(*this, frame.dt))
        land();
    RectangleAnimal::enterFrame(frame);
}

// --- the death --------------------------------------------------------------------

void Bear::bloodSpots() {
    auto& layers = app().groups;
    const vec2 at = animalSprite ? animalSprite->getWorldCoordinates() : getPosition();
    for (const auto& spot : kBloodSpots) {
        const vec2 p = at + spot.offset.rotate(rotation);
        effects::burst({.name = "bearSpot",
                        .layer = Layer::Blood,
                        .position = p,
                        .rotation = spot.direction + rotation,
                        .particles = {{"bearBloodGeyser", {.rate = 60, .duration = 0.5}}},
                        .oneShot = true});
        effects::burst({.name = "bearSpotSplatters",
                        .layer = Layer::Splatter,
                        .position = p,
                        .particles = {{"bloodSplatter", {.rate = 25, .duration = 0.1}}},
                        .oneShot = true});
    }
    (void)layers;
    tessomar::Sound::create("bear_explode");
}

void Bear::explode() {
    phase = AnimalPhase::Exploding;
    if (animalSprite) animalSprite->play("explode");
    auto& layers = app().groups;
    const vec2 head = position + kHead.rotate(rotation);
    effects::burst({.name = "bearHead",
                    .layer = Layer::Blood,
                    .position = head,
                    .particles = {{"blood", {.rate = 200, .duration = 0.25}},
                                  {"organs", {.rate = 16, .duration = 0.25}}},
                    .oneShot = true});
    bearBloodGeyserEmitter =
        own(tessomar::ParticleEmitter::create({.name = "bearBloodGeyser",
                                               .position = head,
                                               .rotation = rotation,
                                               .particles = {{"bearBloodGeyser", {.rate = 150}}},
                                               .group = &layers[Layer::Blood],
                                               .autoStart = false}));
    bearSplatters =
        own(tessomar::ParticleEmitter::create({.name = "bearSplatters",
                                               .position = kSplattersAt,
                                               .particles = {{"bearBloodSplatter", {.rate = 25}}},
                                               .group = &layers[Layer::Splatter],
                                               .autoStart = false}));
    if (flight.shadow) shadowFadeFrom_ = flight.shadow->opacity;
    own(explosionTimeline, tessomar::TimelinePlayer::create(
                               {.timeline = deathTimeline(), .target = sharedSelf<Bear>()}));
    explosionTimeline->play();
}

void Bear::tessomarSprite(const tessomar::DisplayEvent& event) {
    using platform::SpritePhase;
    const bool dying = phase == AnimalPhase::Dying;
    const bool deadAnimation = animalSprite && animalSprite->animation == "dead";
    if (event.spritePhase == SpritePhase::Next && dying && deadAnimation &&
        event.frame == kBloodSpotFrame)
        bloodSpots();
    if (event.spritePhase == SpritePhase::Ended) {
        if (beingHit) {
            beingHit = false;
            if (vulnerable && animalSprite) animalSprite->play(idleAnimation);
        }
        if (dying && deadAnimation) explode();
    }
    RectangleAnimal::tessomarSprite(event);
}

void Bear::hideBees(const tessomar::TimelineCall&) {
    dropBees();
}

void Bear::hideShadow(const tessomar::TimelineCall& call) {
    if (flight.shadow) flight.shadow->setOpacity(shadowFadeFrom_ * (1 - call.progress.value_or(1)));
}

void Bear::startBleeding(const tessomar::TimelineCall&) {
    if (bearBloodGeyserEmitter) bearBloodGeyserEmitter->start();
    if (bearSplatters) bearSplatters->start();
}

void Bear::stopBleeding(const tessomar::TimelineCall&) {
    if (bearBloodGeyserEmitter) bearBloodGeyserEmitter->stop();
    if (bearSplatters) bearSplatters->stop();
}

void Bear::earlyFade(const tessomar::TimelineCall&) {
    if (!boss) phase = AnimalPhase::Fading;
}

void Bear::fade(const tessomar::TimelineCall&) {
    phase = AnimalPhase::Fading;
}

}  // namespace pb
