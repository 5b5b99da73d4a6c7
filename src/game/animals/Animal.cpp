#include "game/animals/Animal.h"

#include <algorithm>
#include <cmath>

#include "App.h"
#include "game/SpawnPoint.h"
#include "game/animals/AnimalEvents.h"
#include "sfx/DestroyedFlower.h"
#include "sfx/Glitch.h"
#include "tessomar/Context.h"
#include "tessomar/Sound.h"

namespace pb {

namespace {

constexpr double kFadeDuration = 0.25;
constexpr double kGhostOpacity = 0.5;
constexpr double kLaterAutoHits = 0.15;
const tessomar::vec2 kGlitchOffset{0, -15};
const tessomar::Colour kWhite{255, 255, 255, 255};

double lerp(double from, double to, double p) {
    return from + (to - from) * p;
}

tessomar::Colour lerp(const tessomar::Colour& from, const tessomar::Colour& to, double p) {
    return {lerp(from.r, to.r, p), lerp(from.g, to.g, p), lerp(from.b, to.b, p),
            lerp(from.alpha(), to.alpha(), p)};
}

}  // namespace

// --- creation ------------------------------------------------------------------

void Animal::init(const AnimalOptions& o) {
    group = platform::Group::create();
    phase = "waiting";
    hp = maxHp = o.health;
    points = o.points.value_or(0);
    boss = o.boss;
    deadBossGroup = o.deadBossGroup;
    doNotHide = o.doNotHide;
    noAutoHit = o.noAutoHit;
    autoHide = o.autoHide;
    autoKillOnHide = o.autoKillOnHide;
    lcdHandheld = o.lcdHandheld;
    invulnerable = o.invulnerable;
    quietSpawn = o.quietSpawn;
    killable = !boss;

    if (o.spriteSet) spriteSet = *o.spriteSet;
    if (spriteSet.empty()) spriteSet = type;
    if (o.soundSet) soundSet = *o.soundSet;
    if (soundSet.empty()) soundSet = type;
    // The anchor is the plain set's; the handheld look only swaps the art.
    std::optional<tessomar::Anchor> anchor;
    if (const AnimalKind* kind = app().config.game.kind(spriteSet); kind && kind->anchor)
        anchor = kind->anchor->display();
    if (lcdHandheld) {
        spriteSet = "lcd_" + spriteSet;
        soundSet = "lcd_" + soundSet;
    }

    animalSprite = tessomar::Sprite::create(
        {.spriteSet = spriteSet,
         .animation = idleAnimation,
         .display = {.group = group.get(), .anchor = anchor, .visible = false}});
    if (o.attachment) {
        animalSprite->attach(*o.attachment);
        attachment = o.attachment;
    }
    if (o.glitch) {
        glitch = Glitch::create({.group = group.get(), .position = kGlitchOffset});
        glitch->stop();
    }
    if (o.ghost) {
        opacity = kGhostOpacity;
        animalSprite->setOpacity(opacity);
    }
    if (o.shadow) {
        isShadow = true;
        color = {0, 0, 0, 255};
        animalSprite->setColor(color);
    }
    spriteListener_ = animalSprite->addEventListener(
        "tessomarSprite", callback<Animal>([](Animal& a, tessomar::DisplayEvent& e) {
            a.tessomarSprite(e);
            return false;
        }));
}

// --- showing ---------------------------------------------------------------------

void Animal::show(const AnimalShowOptions& o) {
    auto& fw = tessomar::ctx();
    phase = "showing";
    if (flying) {
        if (o.position) position = *o.position;
        updateColor(std::nullopt);
        app().groups[Layer::Birds].insert(group);
    } else if (auto point = o.spawnPoint) {
        spawnPoint = point;
        spawnPosition = point->getPosition(type);
        const Pose& from = spawnPosition->origin;
        rotation = from.rotation;
        scale = from.scale;
        position = from.position;
        if (!isShadow) updateColor(from.tint);
        updateGroup();
        initializeMovement(spawnPosition->origin, spawnPosition->target);
        point->group->insert(group);
        point->reserve(sharedSelf<AnimalInterface>());
    }
    maxIdleTime = o.maxIdleTime;
    speed = o.speed;
    notBlockable = boss;
    vulnerable = flying;
    time = realTime = idleTime = 0;
    if (!boss && fw.platform.random() < 0.05 * speed)
        autoHitDelay = 60;
    else
        autoHitDelay = fw.utils.extractValue(tessomar::Range(0.75, 1.5)) / speed;
    if (animalSprite) animalSprite->show();
    if (glitch) glitch->start();
    if (lcdHandheld && spawnPosition) {
        const Pose& to = spawnPosition->target;
        position = to.position;
        rotation = to.rotation;
        scale = to.scale;
        updateGroup();
    }
    if (!quietSpawn) {
        if (lcdHandheld) {
            tessomar::Sound::create("lcd_animal_spawn");
        } else {
            tessomar::Sound::Options s{.pan = app().gameUtils.computePan(getPosition())};
            if (pitch) s.pitch = *pitch;
            tessomar::Sound::create(soundSet + "_spawn", s);
        }
    }
}

void Animal::initializeMovement(const Pose& from, const Pose& to) {
    origin = from;
    target = to;
    movement = to.position - from.position;
    maxDot = movement.dot(movement);
}

// --- hiding ----------------------------------------------------------------------

void Animal::hide(bool force) {
    // The dead stay dead; only a kind that revives on purpose overrides this.
    if (phase == "dying" || phase == "fading") return;
    if (phase == "waiting") {
        // A boss that was never shown has no poses to slide between.
        if (!boss) destroy();
        return;
    }
    if (lcdHandheld) {
        const auto keep = sharedSelf<Animal>();
        phase = "dying";
        tessomar::ctx().bus.send(
            AnimalHidden{keep, spawnPoint.lock(), escapePosition(), std::nullopt});
        if (alive()) destroy();
        return;
    }
    if (phase == "hiding" && !force) return;
    if (autoKillOnHide) {
        const auto keep = sharedSelf<Animal>();
        const int hits = static_cast<int>(std::ceil(hp));
        for (int i = 0; i < hits && alive() && hp > 0; ++i) autoHit();
        return;
    }
    phase = "hiding";
    if (!flying && spawnPosition) {
        Pose from;
        from.position = position;
        from.rotation = rotation;
        from.scale = scale;
        from.tint = spawnPosition->target.tint;
        initializeMovement(from, spawnPosition->origin);
    }
}

// --- the frame ---------------------------------------------------------------------

void Animal::enterFrame(const Frame& frame) {
    if (frame.paused || !alive()) return;
    const auto keep = sharedSelf<Animal>();  // it may destroy itself on the way
    const double dt = frame.dt;
    if (!beingHit || notBlockable) {
        if (phase != "waiting" && !blockTime) time += dt;
        if (phase == "idle") {
            if (!blockTime) idleTime += dt;
            if (idleTime >= maxIdleTime && !app().config.debug.noEscape && !doNotHide) hide();
        } else if ((phase == "showing" || phase == "hiding") && !flying) {
            slide(dt);
        } else if (phase == "fading") {
            fade(dt);
        }
        if (!alive()) return;
    }
    if (app().config.debug.autoHit && !noAutoHit && hp > 0) {
        realTime += dt;
        if (realTime >= autoHitDelay) {
            autoHitDelay += kLaterAutoHits;
            autoHit();
            if (!alive()) return;
        }
    }
    if (remanentTimer > 0) {
        remanentTimer -= dt;
        if (remanentTimer <= 0) {
            remanentTimer = 0;
            onRemanentTimerOut();
        }
    }
}

// No square root: the remaining way projected on the slide, over its squared length.
void Animal::slide(double dt) {
    position += movement * (speed * dt);
    const tessomar::vec2 to = target.position;
    const double r = (to - position).dot(movement);
    double p = 1;
    if (r > 0 && maxDot > 0) {
        p = 1 - r / maxDot;
        rotation = lerp(origin.rotation, target.rotation, p);
        scale = lerp(origin.scale, target.scale, p);
        if (origin.tint && !isShadow)
            updateColor(lerp(*origin.tint, target.tint.value_or(kWhite), p));
    } else {
        position = to;
        rotation = target.rotation;
        scale = target.scale;
        if (!isShadow) updateColor(target.tint);
    }
    const double threshold = app().config.game.animals.invulnerableProgress;
    if (phase == "showing") {
        if (p > threshold && !invulnerable) vulnerable = true;
    } else if (vulnerable && p > 1 - threshold) {
        vulnerable = false;
    }
    updateGroup();
    if (!doNotUpdateHitBox) updateHitBox();
    if (p < 1) return;
    if (phase == "showing") {
        phase = "idle";
        notBlockable = false;
        if (autoHide) hide();
    } else if (boss) {
        bossReturn();
    } else {
        escaped();
    }
}

void Animal::escaped() {
    if (escapesWhenBack()) {
        const auto keep = sharedSelf<Animal>();
        phase = "dying";
        if (!quietSpawn) tessomar::Sound::create("animal_hidden");
        tessomar::ctx().bus.send(
            AnimalHidden{keep, spawnPoint.lock(), escapePosition(), std::nullopt});
    }
    if (alive()) destroy();
}

void Animal::bossReturn() {
    phase = "waiting";
    if (animalSprite) {
        animalSprite->play(idleAnimation);
        animalSprite->hide();
    }
    tessomar::ctx().bus.send(BossHidden{sharedSelf<Animal>(), spawnPoint.lock(), escapePosition()});
    if (alive()) onBossHidden();
}

tessomar::vec2 Animal::escapePosition() const {
    return spawnPosition ? spawnPosition->target.position : position;
}

void Animal::fade(double dt) {
    group->alpha = std::max(0.0, group->alpha - dt / kFadeDuration);
    if (group->alpha <= 0) destroy();
}

// --- death -------------------------------------------------------------------------

void Animal::die(const AnimalDieOptions& o) {
    const auto keep = sharedSelf<Animal>();
    auto& fw = tessomar::ctx();
    fw.bus.send(AnimalDead{keep});
    if (!alive()) return;
    beingHit = false;
    vulnerable = false;  // a dead animal is out of reach
    phase = "dying";
    if (auto point = spawnPoint.lock(); point && point->animal.get() == this)
        point->free({.dead = true});
    spawnPoint.reset();
    if (!o.noAnimation && animalSprite) animalSprite->play("dead");
    playPanned("_death");
    if (remanent) remanentTimer = app().config.game.animals.remanentDuration;
    if (!o.noRogue && !isRogue) {
        isRogue = true;
        registerAsRogue();
    }
}

void Animal::tessomarSprite(const tessomar::DisplayEvent& e) {
    if (e.spritePhase != platform::SpritePhase::Ended || phase != "dying" || boss) return;
    if (lcdHandheld) {
        destroy();
        return;
    }
    phase = "fading";
}

// --- the rest ------------------------------------------------------------------------

tessomar::vec2 Animal::getPosition() const {
    if (animalSprite && animalSprite->alive()) return animalSprite->getWorldCoordinates();
    return position;
}

void Animal::setHealth(double health) {
    hp = maxHp = health;
}

void Animal::setVulnerable(bool flag) {
    vulnerable = flag;
    invulnerable = !flag;
}

void Animal::detach() {
    if (!attachment || !animalSprite) return;
    if (const auto flower = animalSprite->getAttachment(*attachment))
        DestroyedFlower::create({.position = flower->getWorldCoordinates()});
    animalSprite->detach(*attachment);
    attachment.reset();
}

void Animal::updateGroup() {
    group->x = position.x;
    group->y = position.y;
    group->rotation = rotation;
    group->xScale = group->yScale = scale;
    if (animalSprite) animalSprite->setColor(color);
}

void Animal::updateColor(const std::optional<tessomar::Colour>& colour) {
    color = colour.value_or(kWhite);
    if (!color.a) color.a = 255;
    if (brightness) {
        color.r *= *brightness;
        color.g *= *brightness;
        color.b *= *brightness;
    }
}

std::shared_ptr<tessomar::Sprite> Animal::releaseSprite() {
    auto sprite = std::move(animalSprite);
    animalSprite.reset();
    if (sprite && spriteListener_ && sprite->alive())
        sprite->removeEventListener("tessomarSprite", spriteListener_);
    spriteListener_ = 0;
    return sprite;
}

void Animal::playPanned(const std::string& suffix) const {
    tessomar::Sound::create(soundSet + suffix, {.pan = app().gameUtils.computePan(getPosition())});
}

void Animal::onDestroy() {
    const auto keep = sharedSelf<Animal>();  // the point lets go of it below
    auto& fw = tessomar::ctx();
    fw.bus.send(AnimalDestroyed{keep});
    if (auto point = spawnPoint.lock(); point && point->animal.get() == this)
        point->free({.dead = false, .noCooldown = true});
    spawnPoint.reset();
    if (isRogue) withdrawAsRogue();
    if (animalSprite && spriteListener_) {
        if (animalSprite->alive())
            animalSprite->removeEventListener("tessomarSprite", spriteListener_);
        spriteListener_ = 0;
    }
    if (beingHit) stopHit();
    if (glitch && glitch->alive()) glitch->destroy();
    glitch.reset();
    if (animalSprite && animalSprite->alive()) animalSprite->destroy();
    animalSprite.reset();
    if (group) group->removeSelf();
    AnimalInterface::onDestroy();
}

}  // namespace pb
