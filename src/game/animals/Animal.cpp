/*
 * Carries an animal through its phases, starting from the sprite and flags that init sets up. show
 * places it at its spawn point's origin pose and starts the slide to the target; hide starts the
 * slide back, and die frees the point and registers the animal as a rogue element. The end of a
 * sprite animation moves a dying animal on to fading. Bus events are sent while the animal still
 * stands, and since a listener may destroy it, these methods hold a shared pointer to it and ask
 * alive() before going on.
 */
#include "game/animals/Animal.h"
#include "game/animals/AnimalSprites.h"

#include "App.h"
#include "config/Game.h"
#include "game/SpawnPoint.h"
#include "game/animals/AnimalEvents.h"
#include "sfx/Glitch.h"
#include "tessomar/Context.h"
#include "tessomar/Sound.h"
#include "utils/GameUtils.h"

// An animal's life: made waiting, shown, hidden, dead, destroyed. Its frame
// (clocks and slide) is in AnimalMotion.cpp, its look in AnimalLook.cpp.

namespace pb {

namespace {

constexpr double kGhostOpacity = 0.5;

}  // namespace

void Animal::init(const AnimalOptions& o) {
    group = own(platform::Group::create());
    phase = AnimalPhase::Waiting;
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

    // An option wins over the class field, and the type fills in when both are empty. The handheld
    // prefix is added last, so the kind lookup below still sees the plain name: "wolf" is looked
    // up as "wolf" and drawn as "lcd_wolf".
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

    own(animalSprite, tessomar::Sprite::create(
                          {.spriteSet = spriteSet,
                           .animation = idleAnimation,
                           .display = {.group = group.get(), .anchor = anchor, .visible = false}}));
    animalSprites::dress(*animalSprite, *group, o, attachment, glitch);
    if (glitch) own(glitch);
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

void Animal::show(const AnimalShowOptions& o) {
    auto& fw = tessomar::ctx();
    phase = AnimalPhase::Showing;
    if (flying) {
        if (o.position) position = *o.position;
        updateColor(std::nullopt);
        app().groups[Layer::Birds].insert(group);
    } else if (auto point = o.spawnPoint) {
        // The origin pose is applied before the group joins the point's, so the animal is not
        // drawn elsewhere first. A shadow skips the tint and stays black.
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
    // A ground animal starts closed to gestures and is opened by its slide; a flying one can be
    // hit at once.
    vulnerable = flying;
    time = realTime = idleTime = 0;
    // A faster animal is more likely to get the long delay, and its ordinary delay is shorter. At
    // speed 2 the threshold is 0.1, and a draw between 0.75 and 1.5 is halved to between 0.375 and
    // 0.75.
    if (!boss && fw.platform.random() < 0.05 * speed)
        autoHitDelay = 60;
    else
        autoHitDelay = fw.utils.extractValue(tessomar::Range(0.75, 1.5)) / speed;
    if (animalSprite) animalSprite->show();
    if (glitch) glitch->start();
    // The handheld look does not slide into view: it is put at the target pose straight away.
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

void Animal::hide(bool force) {
    // The dead stay dead; only a kind that revives on purpose overrides this.
    if (phase == AnimalPhase::Dying || phase == AnimalPhase::Fading) return;
    if (phase == AnimalPhase::Waiting) {
        // A boss that was never shown has no poses to slide between.
        if (!boss) destroy();
        return;
    }
    if (lcdHandheld) {
        const auto keep = sharedSelf<Animal>();
        // Set before the event goes out, so a listener that calls hide again returns at the top.
        phase = AnimalPhase::Dying;
        tessomar::ctx().bus.send(
            AnimalHidden{keep, spawnPoint.lock(), escapePosition(), std::nullopt});
        if (alive()) destroy();
        return;
    }
    if (phase == AnimalPhase::Hiding && !force) return;
    if (autoKillOnHide) {
        const auto keep = sharedSelf<Animal>();
        // Rounded up so that a fraction of health still gets its hit: 2.5 gives at most 3. The
        // fixed count also ends the loop for a kind whose autoHit takes no health, as the empty
        // base version does.
        const int hits = static_cast<int>(std::ceil(hp));
        for (int i = 0; i < hits && alive() && hp > 0; ++i) autoHit();
        return;
    }
    phase = AnimalPhase::Hiding;
    if (!flying && spawnPosition) {
        // The way back starts from where the animal stands now, which may be halfway out. With
        // force, an animal already hiding starts its slide again from there.
        Pose from;
        from.position = position;
        from.rotation = rotation;
        from.scale = scale;
        from.tint = spawnPosition->target.tint;
        initializeMovement(from, spawnPosition->origin);
    }
}

void Animal::die(const AnimalDieOptions& o) {
    const auto keep = sharedSelf<Animal>();
    auto& fw = tessomar::ctx();
    fw.bus.send(AnimalDead{keep});
    if (!alive()) return;
    // Cleared here, so a later onDestroy does not call stopHit for a hit that death has already
    // ended.
    beingHit = false;
    vulnerable = false;  // a dead animal is out of reach
    phase = AnimalPhase::Dying;
    // The point may hold another animal by now, so it is freed only if it still holds this one.
    // The reset below keeps onDestroy from freeing it a second time.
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

// Any animation that ends while the animal is dying counts, whatever its name. A boss stays in the
// dying phase, and a handheld animal goes at once without fading.
void Animal::tessomarSprite(const tessomar::DisplayEvent& e) {
    if (e.spritePhase != platform::SpritePhase::Ended || phase != AnimalPhase::Dying || boss)
        return;
    if (lcdHandheld) {
        destroy();
        return;
    }
    phase = AnimalPhase::Fading;
}

void Animal::setHealth(double health) {
    hp = maxHp = health;
}

// Both flags change together: with vulnerable alone cleared, the slide could open the animal
// again.
void Animal::setVulnerable(bool flag) {
    vulnerable = flag;
    invulnerable = !flag;
}

void Animal::onDestroy() {
    const auto keep = sharedSelf<Animal>();  // the point lets go of it below
    auto& fw = tessomar::ctx();
    fw.bus.send(AnimalDestroyed{keep});
    if (auto point = spawnPoint.lock(); point && point->animal.get() == this)
        point->free({.dead = false, .noCooldown = true});
    spawnPoint.reset();
    if (isRogue) withdrawAsRogue();
    if (beingHit) stopHit();
    // The base goes last, because the steps above still need the animal whole.
    AnimalInterface::onDestroy();
}

}  // namespace pb
