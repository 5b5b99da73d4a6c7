/*
 * Gives the effects shared access to the app's layers, sound panning, random source and particle
 * emitters. These are free functions without state of their own; bossSplatters() is a preset for
 * burst().
 */
#include "sfx/EffectUtils.h"

#include "App.h"
#include "config/Game.h"
#include "config/Particles.h"
#include "config/Paths.h"
#include "platform/Assets.h"
#include "tessomar/Context.h"
#include "tessomar/Sound.h"
#include "utils/GameUtils.h"

namespace pb::effects {

platform::Group& layer(Layer layer) {
    return app().groups[layer];
}

void playPanned(const std::string& key, const tessomar::vec2& position) {
    // The pan is computed once, so the sound does not follow a source that moves.
    tessomar::Sound::create(key, {.pan = app().gameUtils.computePan(position)});
}

long randomInt(long low, long high) {
    return tessomar::ctx().platform.randomInt(low, high);
}

double randomReal(double low, double high) {
    // A draw of 0.25 between 20 and 40 gives 25.
    return low + (high - low) * tessomar::ctx().platform.random();
}

double livingAnimalBlood() {
    return app().config.game.flowerAnimal.particleQuantity;
}

void burst(const BurstOptions& o) {
    tessomar::ParticleEmitter::create({.name = o.name,
                                       .position = o.position,
                                       .rotation = o.rotation,
                                       .particles = o.particles,
                                       .group = &layer(o.layer),
                                       .autoDestroy = true,
                                       .oneShotEmission = o.oneShot});
}

void bossSplatters(const tessomar::vec2& position) {
    burst({.name = "bossSplatters",
           .layer = Layer::Splatter,
           .position = position,
           .particles = {{"bossBloodSplatter", {.rate = 200, .duration = 0.1}}},
           .oneShot = true});
}

std::string maskFile(const std::string& name) {
    return (platform::assetRoot() / app().config.paths.maskPath(name)).string();
}

// The listener holds the effect weakly: an effect that owns its sprite would otherwise be kept
// alive by that sprite's listener.
void endWithAnimation(tessomar::Sprite& sprite, std::weak_ptr<tessomar::Object> effect) {
    sprite.addEventListener("tessomarSprite", [effect](tessomar::DisplayEvent& e) {
        if (e.spritePhase != platform::SpritePhase::Ended) return false;
        // The effect may have ended before its animation, for example at a purge, so both its
        // existence and its state are tested.
        if (auto owner = effect.lock(); owner && owner->alive()) owner->destroy();
        return false;
    });
}

}  // namespace pb::effects
